/*
 * Checks the lane layout of jumps against a literal reference on random programs, and the bounds
 * of the lane table on a small one made by hand. For each random program the targets are gathered
 * from the elements alone and handed to the reference, while the program rebuilds its own lanes;
 * both must then agree row by row. The seed is fixed, so with the same standard library a trial
 * number stands for the same program in each run.
 */
#include "LiteralJumpLanes.h"
#include "plov/CommandTable.h"
#include "plov/GraphicProgram.h"
#include "plov/GraphicProgramJumpLines.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using vx::CGraphicProgram;

// Random programs of up to 40 rows: some rows empty, some plain, the rest jumping forward,
// backward, to themselves or past the last row.
void FillRandomly(CGraphicProgram& program, std::mt19937& random)
{
    // The four commands that the command table marks as jumping; the list has to follow the table.
    const std::uint8_t jumpingCommands[] = {1, 2, 11, 18};
    const int rows = std::uniform_int_distribution<int>(1, 40)(random);
    for (int row = 0; row < rows; ++row) {
        // Of ten equally likely kinds, 0 leaves the row empty, 1 to 3 give a plain command, 4 a
        // jump to itself, 5 a jump past the last row and 6 to 9 a jump to some row in range, which
        // may be empty.
        const int kind = std::uniform_int_distribution<int>(0, 9)(random);
        if (kind == 0)
            continue;
        vx::TElementCells cells{};
        if (kind <= 3) {
            program.SetElement(static_cast<std::uint16_t>(row), 8, cells);
            continue;
        }
        int target = 0;
        switch (kind) {
        case 4: target = row; break;
        case 5: target = rows + std::uniform_int_distribution<int>(0, 10)(random); break;
        default: target = std::uniform_int_distribution<int>(0, rows - 1)(random); break;
        }
        vx::WriteJumpTarget(cells, static_cast<std::uint16_t>(target));
        program.SetElement(static_cast<std::uint16_t>(row), jumpingCommands[random() % 4], cells);
    }
}

// The lane table's targets, built from the elements without the program's help.
std::vector<int> TargetsOf(const CGraphicProgram& program)
{
    // Targets need rows too: a last element at 5 and a jump to 9 make 10 rows. Rows without a jump
    // stay at -1.
    int rows = program.GetLastIndex() + 1;
    for (const vx::ProgramElement& element : program.Elements()) {
        if (vx::GetHasJump(element.CommandId))
            rows = std::max(rows, vx::ReadJumpTarget(element.Cells) + 1);
    }
    std::vector<int> targets(static_cast<std::size_t>(rows), -1);
    for (const vx::ProgramElement& element : program.Elements()) {
        if (vx::GetHasJump(element.CommandId))
            targets[element.Index] = vx::ReadJumpTarget(element.Cells);
    }
    return targets;
}

TEST(JumpLanes, LayOutRandomProgramsAsTheLiteralAlgorithm)
{
    std::mt19937 random(20261217);
    for (int trial = 0; trial < 4000; ++trial) {
        CGraphicProgram program;
        FillRandomly(program, random);
        const vx::reference::SLiteralLanes expected = vx::reference::LayoutJumpLanesLiterally(TargetsOf(program));

        program.RebuildJumpLanes();
        const auto entries = program.JumpLines().Entries();
        ASSERT_EQ(entries.size(), expected.Entries.size()) << "trial " << trial;
        ASSERT_EQ(program.JumpLines().GetLaneCount(), expected.LaneCount) << "trial " << trial;
        for (std::size_t row = 0; row < entries.size(); ++row) {
            const vx::JumpLaneEntry& want = expected.Entries[row];
            ASSERT_EQ(entries[row].Target, want.Target) << "trial " << trial << " row " << row;
            ASSERT_EQ(entries[row].Lane, want.Lane) << "trial " << trial << " row " << row;
            ASSERT_EQ(entries[row].TopLevel, want.TopLevel) << "trial " << trial << " row " << row;
            ASSERT_EQ(entries[row].BottomLevel, want.BottomLevel) << "trial " << trial << " row " << row;
            if (want.Target != -1) {
                std::uint16_t target = 0;
                std::uint16_t lane = 0;
                ASSERT_TRUE(program.GetJumpInfo(static_cast<std::uint16_t>(row), target, lane));
                ASSERT_EQ(lane, want.Lane) << "trial " << trial << " row " << row;
            }
        }
    }
}

TEST(JumpLanes, ATableReadsBackOnlyItsOwnRows)
{
    vx::CGraphicProgramJumpLines lines;
    lines.Reset(4);
    // Of these five calls only this one counts. Target 4 is one past rows 0 to 3, -1 and 4 are no
    // rows, and -2 is no target, so one lane is left.
    lines.SetJump(0, 3);
    lines.SetJump(1, 4);   // no row 4
    lines.SetJump(-1, 0);
    lines.SetJump(4, 0);
    lines.SetJump(2, -2);
    lines.LayoutJumpLanes();
    EXPECT_EQ(lines.GetLane(0), 1);
    EXPECT_EQ(lines.GetLane(1), -1);
    EXPECT_EQ(lines.GetLane(2), -1);
    EXPECT_EQ(lines.GetLane(4), -1);
    EXPECT_EQ(lines.GetLane(-1), -1);
    EXPECT_EQ(lines.GetLaneCount(), 1);

    // A new table starts clear.
    lines.Reset(2);
    EXPECT_EQ(lines.RowCount(), 2);
    EXPECT_EQ(lines.GetLane(0), -1);
    lines.LayoutJumpLanes();
    EXPECT_EQ(lines.GetLaneCount(), 0);
}

} // namespace
