/*
 * Checks how user variables are written to a byte stream and read back. The table starts with four
 * bytes, the last of which is the count; each record then holds the name length, the name, the
 * group, a type byte with 4 added for an auto-placed variable, and the address. Loading replaces
 * the user variables, keeps the module's own 15, and reports both the names it left out and
 * whether the data ended early.
 */
#include "plov/ByteStream.h"
#include "plov/PlovVOXParmListZek.h"
#include "plov/PlovVarTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;
using vx::TByteStream;
using vx::TPlovVarTable;

Bytes Saved(const TPlovVarTable& table)
{
    TByteStream stream;
    table.SaveVariables(stream);
    return stream.Bytes();
}

vx::SVarLoadResult Load(TPlovVarTable& table, const Bytes& bytes)
{
    TByteStream stream(bytes);
    return table.LoadVariables(stream);
}

// Café (16-bit signed, group 7, auto-placed at 44), Limit (32-bit at 100), Flag (8-bit, auto at 46).
const Bytes UserTable = {
    0x01, 0x00, 0x00, 0x03,
    0x04, 'C', 'a', 'f', 0xE9, 0x07, 0x06, 44,
    0x05, 'L', 'i', 'm', 'i', 't', 0x00, 0x03, 100,
    0x04, 'F', 'l', 'a', 'g', 0x00, 0x04, 46,
};
// Where each variable's record ends.
const std::size_t RecordEnds[] = {12, 21, 29};

TEST(PlovVarTableFile, SystemVariablesAreNotWritten)
{
    // The 15 variables of the module are present, yet the count is 0.
    EXPECT_EQ(Saved(TPlovVarTable()), (Bytes{0x01, 0x00, 0x00, 0x00}));
}

TEST(PlovVarTableFile, UserVariablesRoundTripByteForByte)
{
    TPlovVarTable table;
    // Address 0 together with auto-placement lets the table choose. It takes 44, the first address
    // after the module's variables at 32 to 43; the variable fills two bytes, so Flag lands at 46.
    ASSERT_EQ(table.AddVariable("Caf\xE9", 2, 7, 0, false, true, 3), "");
    ASSERT_EQ(table.AddAt("Limit", 3, 0, 100), "");
    ASSERT_EQ(table.AddAuto("Flag", 0, 0), "");
    ASSERT_EQ(Saved(table), UserTable);

    TPlovVarTable loaded;
    ASSERT_EQ(loaded.AddAuto("Dropped by the load", 0, 0), "");
    const vx::SVarLoadResult result = Load(loaded, UserTable);
    EXPECT_FALSE(result.Truncated);
    EXPECT_TRUE(result.LeftOut.empty());
    EXPECT_EQ(result.LeftOutMessage(), "");
    // 15 variables of the module and 3 from the file; the one added before the load is gone.
    ASSERT_EQ(loaded.Count(), 18);
    EXPECT_EQ(loaded.FindVariable("Dropped by the load"), nullptr);
    const vx::SVarElem* cafe = loaded.FindVariable("Caf\xE9");
    ASSERT_NE(cafe, nullptr);
    EXPECT_EQ(cafe->Type, 2);
    EXPECT_EQ(cafe->Group, 7);
    EXPECT_EQ(cafe->Address, 44);
    EXPECT_TRUE(cafe->AutoPlaced);
    EXPECT_FALSE(cafe->System);
    // The record has no field for the access, so this value comes from the load and not from the
    // file.
    EXPECT_EQ(cafe->Access, 3);
    EXPECT_FALSE(loaded.FindVariable("Limit")->AutoPlaced);
    EXPECT_EQ(Saved(loaded), UserTable);
}

TEST(PlovVarTableFile, ReadsFromThePositionAndStopsAfterTheTable)
{
    Bytes framed = {0xAA, 0xBB};
    framed.insert(framed.end(), UserTable.begin(), UserTable.end());
    framed.push_back(0xCC);
    TByteStream stream(framed);
    ASSERT_TRUE(stream.Seek(2));
    TPlovVarTable table;
    EXPECT_FALSE(table.LoadVariables(stream).Truncated);
    EXPECT_EQ(table.Count(), 18);
    // Reading ends after the last counted record, with the byte 0xCC still unread.
    EXPECT_EQ(stream.Position(), framed.size() - 1);
}

TEST(PlovVarTableFile, VariablesThatCannotBeAddedAreLeftOutAndNamed)
{
    // Type 3 takes four bytes and the last address is 255, so Last just fits at 252 to 255 while
    // Far1 and Far2 run over. Over takes 59 to 62 and overlaps Speed at 60; an auto-placed record
    // that brings its address is checked against the end of the range but not against other
    // variables.
    const Bytes file = {
        0x01, 0x00, 0x00, 0x06,
        0x05, 'S', 'p', 'e', 'e', 'd', 0x00, 0x01, 60,   // kept
        0x05, 'S', 'P', 'E', 'E', 'D', 0x00, 0x00, 70,   // the name is taken
        0x04, 'F', 'a', 'r', '1', 0x00, 0x03, 254,       // 254 to 257
        0x04, 'F', 'a', 'r', '2', 0x00, 0x07, 253,       // auto-placed with its address, 253 to 256
        0x04, 'O', 'v', 'e', 'r', 0x00, 0x07, 59,        // auto-placed with its address: kept unchecked
        0x04, 'L', 'a', 's', 't', 0x00, 0x03, 252,       // kept
    };
    TPlovVarTable table;
    const vx::SVarLoadResult result = Load(table, file);
    EXPECT_FALSE(result.Truncated);
    EXPECT_EQ(result.LeftOut, (std::vector<std::string>{"SPEED", "Far1", "Far2"}));
    EXPECT_EQ(result.LeftOutMessage(), "Variables left out: SPEED, Far1, Far2");
    ASSERT_EQ(table.Count(), 18);
    EXPECT_EQ(table.FindVariable("Speed")->Address, 60);
    EXPECT_EQ(table.FindVariable("Over")->Address, 59);
    EXPECT_EQ(table.FindVariable("Last")->Address, 252);
}

TEST(PlovVarTableFile, NamesOfRegistersAreLeftOutWhenTheCatalogueIsLinked)
{
    vx::CPlovVOXParmListZek catalogue;
    catalogue.SetMotorType(0);
    TPlovVarTable table;
    catalogue.SetVarTable(&table);
    table.SetCatalogue(&catalogue);
    // The name is spelled with a space, yet it counts as the register name P_SOLL.
    const Bytes file = {0x01, 0x00, 0x00, 0x01, 0x06, 'p', ' ', 's', 'o', 'l', 'l', 0x00, 0x04, 0x00};
    EXPECT_EQ(Load(table, file).LeftOut, (std::vector<std::string>{"p soll"}));
    EXPECT_EQ(table.Count(), 15);
}

TEST(PlovVarTableFile, ATableCutShortKeepsItsCompleteVariablesAndSaysSo)
{
    for (std::size_t length = 0; length < UserTable.size(); ++length) {
        const Bytes cut(UserTable.begin(), UserTable.begin() + static_cast<std::ptrdiff_t>(length));
        // A record counts only if its last byte is there. A cut at 20 bytes holds the record
        // ending at 12 but not the one ending at 21, so 16 variables are expected.
        int complete = 0;
        for (std::size_t end : RecordEnds)
            complete += end <= length ? 1 : 0;
        TPlovVarTable table;
        const vx::SVarLoadResult result = Load(table, cut);
        EXPECT_TRUE(result.Truncated) << length;
        EXPECT_TRUE(result.LeftOut.empty()) << length;
        EXPECT_EQ(table.Count(), 15 + complete) << length;
        // Even an empty stream leaves the module's variables in place.
        EXPECT_EQ(table.GetVariable(0)->Name, "Inputs") << length;
    }
}

TEST(PlovVarTableFile, AFileCannotFillTheListPastItsRoom)
{
    // 255 auto-placed variables that bring one address: their places are not checked, so only
    // the room of the list stops them.
    Bytes file = {0x01, 0x00, 0x00, 0xFF};
    for (int i = 0; i < 255; ++i) {
        const std::string name = "n" + std::to_string(i);
        file.push_back(static_cast<std::uint8_t>(name.size()));
        file.insert(file.end(), name.begin(), name.end());
        file.insert(file.end(), {0x00, 0x04, 100});
    }
    TPlovVarTable table;
    const vx::SVarLoadResult result = Load(table, file);
    EXPECT_FALSE(result.Truncated);
    EXPECT_EQ(table.Count(), TPlovVarTable::Capacity);
    // The module's 15 variables leave room for 256 - 15 = 241, so n0 to n240 are kept and the last
    // 14 are named.
    ASSERT_EQ(result.LeftOut.size(), 255u - 241u);
    EXPECT_EQ(result.LeftOut.front(), "n241");
    EXPECT_EQ(result.LeftOut.back(), "n254");
    EXPECT_EQ(table.AddAt("More", 0, 0, 200), "Unable to find room for new variable.");
    EXPECT_EQ(Saved(table)[3], 241);
}

TEST(PlovVarTableFile, WritesNoMoreVariablesThanItsCountCanSay)
{
    // Only a table cleared of its system variables can hold 256 user variables.
    TPlovVarTable table;
    // Clear also removes the module's variables, which frees every address from 0 to 255.
    table.Clear();
    for (int address = 0; address < 256; ++address)
        ASSERT_EQ(table.AddAt("b" + std::to_string(address), 0, 0, address), "") << address;
    const Bytes saved = Saved(table);
    // The count is a single byte, so the 256th variable, b255, is not written.
    EXPECT_EQ(saved[3], 255);
    TPlovVarTable loaded;
    const vx::SVarLoadResult result = Load(loaded, saved);
    EXPECT_FALSE(result.Truncated);
    // 0 to 6, 10 to 21 and 32 to 43 are the module's variables.
    EXPECT_EQ(result.LeftOut.size(), 7u + 12u + 12u);
    EXPECT_EQ(loaded.FindVariable("b254")->Address, 254);
    EXPECT_EQ(loaded.FindVariable("b255"), nullptr);
}

} // namespace
