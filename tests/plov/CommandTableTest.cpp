/*
 * Pins the command table by ID, the lookups that answer for any byte, and the byte order in which
 * a jump target lies in an element's cells.
 */
#include "plov/CommandTable.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandTable, HoldsTheNineteenCommandsWithTheirSlotsAndJumps)
{
    struct SRow {
        int Slot;
        int HasJump;
    };
    // By command ID.
    const SRow expected[vx::CommandCount] = {
        {-1, 0}, {4, 1},  {5, 1},  {2, 0},  {13, 0}, {11, 0}, {3, 0},  {12, 0}, {6, 0}, {0, 0},
        {8, 0},  {9, 1},  {1, 0},  {7, 0},  {10, 0}, {14, 0}, {15, 0}, {16, 0}, {17, 1},
    };
    const auto& table = vx::CommandTable();
    // The ID is both the row's position and its CommandId, so the table cannot be reordered
    // without breaking the lookups.
    for (int id = 0; id < vx::CommandCount; ++id) {
        const vx::PlovInfo& row = table[id];
        EXPECT_EQ(row.CommandId, static_cast<std::uint32_t>(id));
        EXPECT_EQ(row.PaletteSlot, expected[id].Slot) << "command " << id;
        EXPECT_EQ(row.HasJump, expected[id].HasJump) << "command " << id;
        EXPECT_EQ(row.CellCount, 50) << "command " << id;
        EXPECT_EQ(row.Enabled, 1) << "command " << id;
        EXPECT_TRUE(row.Name.empty()) << "command " << id;
        EXPECT_EQ(vx::GetCellCount(static_cast<std::uint8_t>(id)), 50) << "command " << id;
        EXPECT_EQ(vx::GetHasJump(static_cast<std::uint8_t>(id)), expected[id].HasJump) << "command " << id;
    }
}

TEST(CommandTable, AnUnknownCommandHasNoCellsAndNoJump)
{
    // 19 is the first ID past the table and 255 the largest a byte holds; both must give 0 instead
    // of an index out of range.
    for (int id : {19, 100, 255}) {
        EXPECT_EQ(vx::GetCellCount(static_cast<std::uint8_t>(id)), 0) << id;
        EXPECT_EQ(vx::GetHasJump(static_cast<std::uint8_t>(id)), 0) << id;
    }
}

TEST(CommandTable, AJumpTargetIsBigEndianInTheFirstTwoCells)
{
    vx::TElementCells cells{};
    // A marker behind the target: WriteJumpTarget may change cells 0 and 1 only.
    cells[2] = 0x77;
    vx::WriteJumpTarget(cells, 0x1234);
    EXPECT_EQ(cells[0], 0x12);
    EXPECT_EQ(cells[1], 0x34);
    EXPECT_EQ(cells[2], 0x77);
    EXPECT_EQ(vx::ReadJumpTarget(cells), 0x1234);
    vx::WriteJumpTarget(cells, 65535);
    EXPECT_EQ(vx::ReadJumpTarget(cells), 65535);
}

} // namespace
