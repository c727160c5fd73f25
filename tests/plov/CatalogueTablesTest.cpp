/*
 * Pins the fixed register and unit tables: which pair a motor family number selects, how many rows
 * each table has, and what selected rows hold. It also checks the mapping from data types to size
 * classes and byte widths. The tests read constant tables and share no state, so their order does
 * not matter. Most walk a local array of cases and stream the case's key into the failure message,
 * so that a failing row can be found.
 */
#include "plov/CatalogueTables.h"
#include "plov/NameText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CatalogueTables, EachFamilyGetsItsTablesWithTheirRowCounts)
{
    struct SCase {
        int Family;
        const char* Registers;
        std::size_t RegisterRows;
        const char* Units;
        std::size_t UnitRows;
    };
    const SCase cases[] = {
        {0, "A", 110, "U0", 16},     {1, "C", 147, "U1", 17},     {17, "D", 132, "U17", 17},
        {6, "B", 146, "U8000", 17},  {94, "B", 146, "U8000", 17}, {14, "B", 146, "U8192", 17},
        {22, "B", 146, "U8192", 17}, {38, "B", 146, "U8192", 17}, {46, "B", 146, "U8192", 17},
        {54, "B", 146, "U8192", 17}, {70, "B", 146, "U8192", 17}, {78, "B", 146, "U8192", 17},
        {86, "B", 146, "U8192", 17}, {102, "B", 146, "U8192", 17}, {110, "B", 146, "U8192", 17},
        {118, "B", 146, "U8192", 17}, {126, "B", 146, "U8192", 17},
    };
    for (const SCase& c : cases) {
        const vx::SCatalogueTables* tables = vx::CatalogueTablesOfFamily(c.Family);
        // A null result ends the test here, because the checks below dereference the pointer.
        ASSERT_NE(tables, nullptr) << c.Family;
        EXPECT_STREQ(tables->RegisterTableName, c.Registers) << c.Family;
        EXPECT_EQ(tables->Registers.size(), c.RegisterRows) << c.Family;
        EXPECT_STREQ(tables->UnitTableName, c.Units) << c.Family;
        EXPECT_EQ(tables->Units.size(), c.UnitRows) << c.Family;
    }
    // Near misses that must find nothing. 30 has the low three bits of 22 and 38 (30 = 3 * 8 + 6),
    // so a lookup by remainder would wrongly accept it; 142 is 128 + 14 and 65536 is 0 in its low
    // 16 bits, so masking or narrowing the number would find the tables of 14 or 0.
    for (int family : {-1, 2, 5, 7, 15, 30, 93, 95, 127, 142, 65536})
        EXPECT_EQ(vx::CatalogueTablesOfFamily(family), nullptr) << family;
}

// FindByName compares both names of every row: a long name that repeats another row's long or
// short name would hide that row.
TEST(CatalogueTables, LongNamesAreDistinctAndNoneIsAnotherRowsShortName)
{
    struct STable {
        const char* Name;
        std::span<const vx::CatalogueRow> Rows;
    };
    const STable tables[] = {{"A", vx::RegisterTableA()}, {"B", vx::RegisterTableB()},
                             {"C", vx::RegisterTableC()}, {"D", vx::RegisterTableD()}};
    for (const STable& table : tables) {
        for (std::size_t i = 0; i < table.Rows.size(); ++i) {
            const vx::CatalogueRow& row = table.Rows[i];
            EXPECT_NE(std::string(row.LongName), "") << table.Name << " row " << i;
            // Both orders of a pair are visited, because the second check is one-sided: row i's
            // long name against row j's short name says nothing about the reverse.
            for (std::size_t j = 0; j < table.Rows.size(); ++j) {
                // A row is not compared with itself: its long name may equal its own short name
                // without hiding another row.
                if (i == j)
                    continue;
                EXPECT_FALSE(vx::EqualsIgnoringCase(row.LongName, table.Rows[j].LongName))
                    << table.Name << " rows " << i << " and " << j << ": " << row.LongName;
                EXPECT_FALSE(vx::EqualsIgnoringCase(row.LongName, table.Rows[j].ShortName))
                    << table.Name << " row " << i << " long name is row " << j << "'s short name: " << row.LongName;
            }
        }
    }
}

TEST(CatalogueTables, NamesTheRowsAsStored)
{
    struct SCase {
        std::span<const vx::CatalogueRow> Rows;
        std::size_t Index;
        int Register;
        const char* Short;
        const char* Long;
    };
    // Register 151 stands in table A twice, at indexes 11 and 75, with one short name and two long
    // names, so rows are picked by index and not by register. Trailing blanks belong to the stored
    // text. A null Long leaves the long name unchecked.
    const SCase cases[] = {
        {vx::RegisterTableA(), 2, 3, "P_SOLL", "Requested position"},
        {vx::RegisterTableA(), 11, 151, "U_SUPPLY", "Supply voltage"},
        {vx::RegisterTableA(), 75, 151, "U_SUPPLY", "DC Supply voltage"},
        {vx::RegisterTableA(), 79, 156, "Motor addr", nullptr},
        {vx::RegisterTableB(), 90, 105, "VOX00_Type", "VOX00 module type"},
        {vx::RegisterTableB(), 122, 212, "UART0 Setup", "UART for serial Veltrix setup "},
        {vx::RegisterTableB(), 143, 234, "ZEK_SETUP", "Zek PLC setup"},
        {vx::RegisterTableC(), 109, 135, "INPUT_FILT_MASK ", nullptr},
        {vx::RegisterTableC(), 110, 136, "INPUT_FILT_CNT ", nullptr},
        {vx::RegisterTableD(), 108, 135, "INPUT_FILT_MASK ", nullptr},
        {vx::RegisterTableD(), 109, 136, "INPUT_FILT_CNT ", nullptr},
        {vx::RegisterTableD(), 131, 242, "V_HOME_SNEAK", nullptr},
    };
    for (const SCase& c : cases) {
        // std::span does not check its index, so a table that is too short must stop the test
        // before the access.
        ASSERT_LT(c.Index, c.Rows.size());
        const vx::CatalogueRow& row = c.Rows[c.Index];
        EXPECT_EQ(row.Register, c.Register) << c.Short;
        EXPECT_STREQ(row.ShortName, c.Short) << c.Index;
        if (c.Long != nullptr) {
            EXPECT_STREQ(row.LongName, c.Long) << c.Short;
        }
    }
}

TEST(CatalogueTables, DataTypesMapToSizeClasses)
{
    // Indexed by data type, 0 to 8. Class 3 stands at 2, 5 and 6, the same types that the loop
    // below expects to be 32-bit.
    const int sizeClasses[] = {1, 2, 3, 2, 2, 3, 3, 1, 1};
    for (int dataType = 0; dataType < 9; ++dataType)
        EXPECT_EQ(vx::SizeClassOfDataType(dataType), sizeClasses[dataType]) << dataType;
    // A data type of -1 falls back to the unsigned 16-bit class, which agrees with the 32-bit
    // check below giving false for it.
    EXPECT_EQ(vx::SizeClassOfDataType(-1), vx::scUnsigned16);
    for (int dataType = -1; dataType < 9; ++dataType)
        EXPECT_EQ(vx::IsDataType32Bit(dataType), dataType == 2 || dataType == 5 || dataType == 6) << dataType;
    EXPECT_EQ(vx::SizeClassBytes(vx::scUnsigned8), 1);
    EXPECT_EQ(vx::SizeClassBytes(vx::scUnsigned16), 2);
    EXPECT_EQ(vx::SizeClassBytes(vx::scSigned16), 2);
    EXPECT_EQ(vx::SizeClassBytes(vx::scSigned32), 4);
}

} // namespace
