// The cyclic register tables, their list positions, the byte order of the block's words and
// the advice boxes of the word selectors.
#include "modules/CyclicRegisters.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vx::CyclicInputIndex;
using vx::CyclicOutputIndex;

// A family either has a full table, with "0 - No Selection" first and three module registers last,
// or none at all. The numbers in the cases are the expected list lengths, and 0 stands for a
// family without a table.
TEST(CyclicRegisterTables, RowsPerFamilyGroupEndInTheModuleRegisters)
{
    struct TCase {
        int Family;
        std::size_t Rows;
    };
    for (const TCase& c : {TCase{0, 101}, TCase{6, 88}, TCase{14, 88}, TCase{126, 88}, TCase{17, 132}, TCase{1, 0},
                           TCase{2, 0}}) {
        SCOPED_TRACE(c.Family);
        const auto reads = vx::CyclicRegisterList(c.Family, true);
        EXPECT_EQ(reads.size(), c.Rows);
        // The read and the write list are the same, so an item position found for one selector
        // also fits the other. The Access value of 3 checked for each row below agrees with this.
        EXPECT_EQ(vx::CyclicRegisterList(c.Family, false), reads);
        if (c.Rows == 0) {
            // Without a table, other registers than 0 give -1. A caller must check for that before
            // using the result as an item position. The continue also keeps the code below from
            // stepping back from the end of an empty list.
            EXPECT_EQ(CyclicInputIndex(c.Family, 35), -1);
            EXPECT_EQ(CyclicOutputIndex(c.Family, 983040), -1);
            continue;
        }
        EXPECT_EQ(reads.front(), "0 - No Selection");
        const std::vector<std::string> tail(reads.end() - 3, reads.end());
        EXPECT_EQ(tail, (std::vector<std::string>{"458752 - Module Outputs", "3080192 - Module Inputs",
                                                  "983040 - General command"}));
        // Positions count from 0 and "No Selection" is one of them, so the last item of the 101
        // rows of family 0 is item 100.
        EXPECT_EQ(CyclicOutputIndex(c.Family, 983040), static_cast<int>(c.Rows) - 1);
        for (const vx::TCyclicRegister& row : vx::CyclicRegisterTable(c.Family))
            EXPECT_EQ(row.Access, 3) << row.Register;
    }
    // Family 1 has no table, but register 0 is always item 0.
    EXPECT_EQ(CyclicInputIndex(1, 0), 0);
    EXPECT_EQ(CyclicOutputIndex(1, 0), 0);
}

TEST(CyclicRegisterTables, PositionsOfKnownRegisters)
{
    struct TCase {
        int Family, Register, Index;
        const char* Item;
    };
    // The same register sits at different places: 35 is item 26 for family 0 and item 29 for
    // family 6, so a position is valid only together with its family. The blanks at the end of the
    // texts for 135 and 136 belong to the items and must be kept for the comparison.
    const TCase cases[] = {
        {0, 0, 0, "0 - No Selection"},        {0, 35, 26, "35 - Error status"},  {0, 10, 8, "10 - Actual position"},
        {0, 458752, 98, "458752 - Module Outputs"}, {0, 983040, 100, "983040 - General command"},
        {6, 35, 29, "35 - Error status"},     {6, 10, 9, "10 - Actual position"}, {6, 36, 30, "36 - Control bits"},
        {6, 458752, 85, "458752 - Module Outputs"}, {6, 983040, 87, "983040 - General command"},
        {17, 983040, 131, "983040 - General command"},
        {17, 135, 108, "135 - Input mask for digital inputs "},
        {17, 136, 109, "136 - ms time of stable inputs before set "},
        {0, 63, 46, "63 - Position Reg 8"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Family) + "/" + std::to_string(c.Register));
        EXPECT_EQ(CyclicInputIndex(c.Family, c.Register), c.Index);
        EXPECT_EQ(CyclicOutputIndex(c.Family, c.Register), c.Index);
        const auto items = vx::CyclicRegisterList(c.Family, true);
        // Stops the test before an index beyond the list is used. A result of -1 cannot slip
        // through, as the checks above compare it with the expected position.
        ASSERT_LT(static_cast<std::size_t>(c.Index), items.size());
        EXPECT_EQ(items[static_cast<std::size_t>(c.Index)], c.Item);
    }
    // Registers that no list holds.
    for (int reg : {4, 255, 999, -1, 0x2F0001})
        EXPECT_EQ(CyclicInputIndex(0, reg), -1) << reg;
}

TEST(CyclicRegisterTables, SwapBytes32ReversesTheBytes)
{
    // 0x70000 has the bytes 00 07 00 00, which reversed read 00 00 07 00, or 0x700. This is
    // register 458752, the module outputs.
    EXPECT_EQ(vx::SwapBytes32(0x70000u), 0x700u);
    EXPECT_EQ(vx::SwapBytes32(0x12345678u), 0x78563412u);
    // Swapping twice must give the value back, so one function serves both directions. 0x80000001
    // has its highest and its lowest bit set, which would show a sign or shift mistake at either
    // end.
    for (std::uint32_t value : {0u, 0x70000u, 0x2F0000u, 0xF0000u, 0xFFFFFFFFu, 0x80000001u})
        EXPECT_EQ(vx::SwapBytes32(vx::SwapBytes32(value)), value);
}

TEST(CyclicWordValue, NumberInFrontOfTheDash)
{
    EXPECT_EQ(vx::CyclicWordValue("35 - Error status"), 35);
    EXPECT_EQ(vx::CyclicWordValue("458752 - Module Outputs"), 458752);
    EXPECT_EQ(vx::CyclicWordValue("0 - No Selection"), 0);
    // Text without a dash, without a number or with a letter before the digits raises an
    // exception. It must not quietly become 0, since 0 is the valid value of "No Selection".
    for (const char* bad : {"", "35", "Error status", "x5 - Error", " - none"})
        EXPECT_THROW(vx::CyclicWordValue(bad), vx::Exception) << bad;
}

// The words are the eight selectors in order, and Word counts from 1, so word 3 is Words[2]. The
// advice depends on the word just changed and its neighbours: a motor register should not follow a
// module register or an empty word.
TEST(CyclicWordAdvice, BoxesInOrder)
{
    // One register of each kind is enough for most cases: 458752 stands for the module registers
    // and 35 for those of the motor.
    const int Module = 458752, Motor = 35;
    struct TCase {
        const char* Name;
        std::array<int, 8> Words;
        int Word;
        bool Read;
        std::vector<std::string> Boxes;
    };
    // The first case changes word 3 to a module register. The box about word 4 comes first and the
    // one about the empty word 2 second, and the vectors compare this order too. The wording
    // varies with the word and the direction, for instance "output" and "Output", so the texts
    // have to match letter by letter.
    const TCase cases[] = {
        {"module read word after a gap", {35, 0, Module, 0, 0, 0, 0, 0}, 3, true,
         {"Please make sure that input word 4 is a module register or set to 'no selection'.",
          "Input word 2 is not allowed to be set to 'No selection'"}},
        {"write word 1 empty before a module word", {0, Module, 0, 0, 0, 0, 0, 0}, 1, false,
         {"Please observe that output words following a '0 - No selection' will not be read from the motor."}},
        {"read word 1 empty before a module word", {0, Module, 0, 0, 0, 0, 0, 0}, 1, true,
         {"Please observe that read words following a '0 - No selection' will not be read from the motor."}},
        {"write word 8 motor after an empty word", {35, 36, 10, 12, 2, 3, 0, Motor}, 8, false,
         {"Please select a module register or '0 - no selection'.",
          "Output word 7 is not allowed to be set to 'No selection'"}},
        {"write word 8 motor after a module word", {35, 36, 10, 12, 2, 3, Module, Motor}, 8, false,
         {"Please select a module register or '0 - no selection'."}},
        {"write word 1 module before a motor word", {Module, Motor, 0, 0, 0, 0, 0, 0}, 1, false,
         {"Please make sure that output word 2 is a module register or set to 'no selection'."}},
        {"write word 3 module before a motor word", {35, 36, Module, Motor, 0, 0, 0, 0}, 3, false,
         {"Please make sure that Output word 4 is a module register or set to 'no selection'."}},
        {"read word 4 motor after a module word", {35, 36, Module, Motor, 0, 0, 0, 0}, 4, true,
         {"Please make sure that input word 4 is a module register or set to 'no selection'."}},
        {"write word 4 motor after an empty word", {35, 36, 0, Motor, 0, 0, 0, 0}, 4, false,
         {"Please make sure that output word 4 is a module register or set to 'no selection'."}},
        {"write word 5 empty before a motor word", {35, 36, 10, 12, 0, 3, 0, 0}, 5, false,
         {"Please observe that write words following a '0 - No selection' will not be read from the motor."}},
        {"motor words in order", {35, 36, 10, 12, 2, 3, Module, 0}, 4, true, {}},
        {"module words last", {35, 36, 10, Module, 3080192, 0, 0, 0}, 5, false, {}},
        // 255 is neither a motor nor a module register.
        {"255 after an empty word", {35, 0, 255, 0, 0, 0, 0, 0}, 3, true, {}},
        {"255 before a motor word", {255, 35, 0, 0, 0, 0, 0, 0}, 1, true, {}},
        {"motor word after 255", {35, 255, 36, 0, 0, 0, 0, 0}, 3, true, {}},
        {"word 8 after 255", {35, 36, 10, 12, 2, 3, 255, 36}, 8, true, {}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(vx::CyclicWordAdvice(c.Words, c.Word, c.Read), c.Boxes) << c.Name;
}

} // namespace
