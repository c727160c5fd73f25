// The Vox1500 and Vox3000 table units: one set of rows, patched from the Vox400 rows, behind two
// directories.
#include "PatchedTableKit.h"
#include "TableDump.h"
#include "TellingRowKit.h"
#include "tables/FamilyTables.h"
#include "tables/Vox1500Table.h"
#include "tables/Vox3000Table.h"
#include "tables/Vox400Table.h"
#include "tables/Vox402Table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace vx {
namespace {

using namespace vxtest;

TEST(Vox1500Table, DiffersFromTheVox400RowsInTheFivePatchesAlone)
{
    std::vector<TPatch> patches;
    AddPlainZeroSearches(patches, 23);
    AddOutputSelectorsCellNine(patches);
    AddModeRegisters(patches);
    patches.push_back({plPages, 269, T(2, "Constant Stop distance selection P1-P8 [pulses] ")});
    AddRealAloneCells(patches, 315);
    EXPECT_EQ(patches.size(), 83u);
    ExpectExactlyThesePatches(Vox1500::ParamLists, Vox400::ParamLists, SameRow, patches);
}

TEST(Vox1500Table, DiffersFromTheVox402RowsInZeroSearchStopDistanceCountAndBusVoltage)
{
    std::vector<TPatch> patches;
    AddPlainZeroSearches(patches, 23);
    // Where the Vox402 row keeps the plain searches beyond its count, this row has nothing.
    for (int column = 33; column <= 42; ++column)
        patches.push_back({plPages, 52, R(column, 0.0)});
    patches.push_back({plPages, 269, W(10, 16)});
    patches.push_back({plStatus, 14, W(10, 2000)});
    patches.push_back({plStatus, 14, R(11, 0.8887978142076502)});
    patches.push_back({plStatus, 14, R(12, 0.0)});
    EXPECT_EQ(patches.size(), 24u);
    ExpectExactlyThesePatches(Vox1500::ParamLists, Vox402::ParamLists, SameRow, patches);
}

TEST(Vox1500Vox3000Tables, SixFamiliesReachTwoDirectoriesOverTheSameRows)
{
    const ParamListDirectory* vox1500 = &Vox1500::ParamLists;
    const ParamListDirectory* vox3000 = &Vox3000::ParamLists;
    EXPECT_NE(vox1500, vox3000);
    for (const int family : {22, 102, 110})
        EXPECT_EQ(FamilyParamLists(family), vox1500) << "family " << family;
    for (const int family : {38, 118, 126})
        EXPECT_EQ(FamilyParamLists(family), vox3000) << "family " << family;
    for (int list = plPages; list <= plTest; ++list) {
        const TParamList& a = vox1500->Lists[static_cast<std::size_t>(list)];
        const TParamList& b = vox3000->Lists[static_cast<std::size_t>(list)];
        EXPECT_EQ(a.FirstRow, b.FirstRow) << "list " << list;
        EXPECT_EQ(a.RowCount, b.RowCount) << "list " << list;
    }
    EXPECT_EQ(vox1500->Pages().RowCount, 327);
    EXPECT_EQ(vox1500->Status().RowCount, 39);
    EXPECT_EQ(vox1500->Test().RowCount, 3);
}

// The printed table of a family with its family number taken out of every line.
std::string Vox1500DumpWithoutFamily(int family)
{
    std::ostringstream out;
    EXPECT_EQ(DumpParamLists(out, family, *FamilyParamLists(family)), 369);
    std::string dump = out.str();
    const std::string field = "{\"family\": " + std::to_string(family) + ", ";
    int lines = 0;
    for (std::size_t at = dump.find(field); at != std::string::npos; at = dump.find(field, at + 1), ++lines)
        dump.replace(at, field.size(), "{");
    EXPECT_EQ(lines, 369);
    return dump;
}

// The printed tables of the six families differ in nothing but the family number.
TEST(Vox1500Vox3000Tables, PrintedTablesDifferOnlyInTheFamily)
{
    const std::string first = Vox1500DumpWithoutFamily(22);
    EXPECT_NE(first.find("\"Zero search mode\""), std::string::npos);
    for (const int family : {102, 110, 38, 118, 126}) {
        SCOPED_TRACE("family " + std::to_string(family));
        EXPECT_EQ(Vox1500DumpWithoutFamily(family), first);
    }
}

} // namespace
} // namespace vx
