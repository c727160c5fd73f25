/*
 * Tests the element list of a graphic program and how the jump targets kept in the cells follow
 * the rows when elements are inserted or deleted. The table-driven part fills a program, lays out
 * its lanes, applies one change and compares elements, targets, lanes and the size of the lane
 * table. A change only marks the lanes dirty and the later reads bring them up to date, so the
 * dirty flag is checked before those reads and the lane table after them. Separate tests cover who
 * owns the cells, remarks, the binary program and register names.
 */
#include "plov/CommandTable.h"
#include "plov/GraphicProgram.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace {

using vx::CGraphicProgram;

constexpr std::uint8_t Jump = 1;   // unconditional jump
constexpr std::uint8_t Wait = 8;   // a command without a jump
constexpr std::uint8_t Output = 6;

struct SRow {
    std::uint16_t Index;
    std::uint8_t CommandId;
    // -1 leaves the cells at zero in Fill; in an expected row it means that GetJumpInfo must
    // return false.
    int Target = -1;  // for jumping commands
    int Lane = -1;    // expected lane; only checked in the expectations
};

void Fill(CGraphicProgram& program, const std::vector<SRow>& rows)
{
    for (const SRow& row : rows) {
        vx::TElementCells cells{};
        // The target is written whatever the command is, so a case can put 65535 into the cells of
        // a command without a jump and show that it is not taken for a target.
        if (row.Target >= 0)
            vx::WriteJumpTarget(cells, static_cast<std::uint16_t>(row.Target));
        program.SetElement(row.Index, row.CommandId, cells);
    }
}

struct SProgramCase {
    const char* Name;
    std::vector<SRow> Before;
    std::function<bool(CGraphicProgram&)> Change;  // none: the program is only read; true for changes without a result
    // What Change returns, and also whether the lanes are dirty afterwards: a refused insertion
    // alters nothing and leaves them clean.
    bool Result;
    std::vector<SRow> After;   // every element, in order
    int LaneCount;
    // One more than the highest row in use, by an element or by a jump target. Elements at 0 and 1
    // with a jump to 9 give 10, and an empty program gives 1.
    int LaneRows;              // rows of the lane table
};

// Converts to an empty std::function, which the test takes as no change.
const std::nullptr_t Nothing = nullptr;

// Deleting row 1 turns target 2 into 1, and inserting there turns it into 3; a target equal to the
// deleted row stays and so names the row that moves up into it. An insertion that would push an
// element or a target past 65535, the highest row, is refused as a whole. Of nested jumps the
// inner one gets lane 1 and the outer one lane 2. Jumps that share a row, as 0 to 2 and 2 to 4 do,
// need different lanes.
const SProgramCase ProgramCases[] = {
    {"empty program", {}, Nothing, true, {}, 0, 1},
    {"second SetElement at one index replaces the command", {{4, Wait}},
     [](CGraphicProgram& p) { p.SetElement(4, Output); return true; }, true, {{4, Output}}, 0, 5},
    {"delete closes the gap and moves a later target up",
     {{0, Jump, 2}, {1, Wait}, {2, Wait}},
     [](CGraphicProgram& p) { p.DeleteElementAt(1); return true; }, true,
     {{0, Jump, 1, 1}, {1, Wait}}, 1, 2},
    {"insert opens a gap and moves a later target down",
     {{0, Jump, 2}, {1, Wait}, {2, Wait}},
     [](CGraphicProgram& p) { return p.InsertElementAt(1); }, true,
     {{0, Jump, 3, 1}, {2, Wait}, {3, Wait}}, 1, 4},
    {"a jump to the deleted row keeps its number",
     {{0, Jump, 1}, {1, Wait}, {2, Wait}},
     [](CGraphicProgram& p) { p.DeleteElementAt(1); return true; }, true,
     {{0, Jump, 1, 1}, {1, Wait}}, 1, 2},
    {"a nested forward jump takes the inner lane",
     {{0, Jump, 3}, {1, Jump, 2}, {2, Wait}, {3, Wait}}, Nothing, true,
     {{0, Jump, 3, 2}, {1, Jump, 2, 1}, {2, Wait}, {3, Wait}}, 2, 4},
    {"a jump to its own row", {{0, Wait}, {1, Jump, 1}, {2, Wait}}, Nothing, true,
     {{0, Wait}, {1, Jump, 1, 1}, {2, Wait}}, 1, 3},
    {"a nested backward jump takes the inner lane",
     {{0, Wait}, {1, Wait}, {2, Wait}, {3, Wait}, {4, Jump, 2}, {5, Jump, 1}}, Nothing, true,
     {{0, Wait}, {1, Wait}, {2, Wait}, {3, Wait}, {4, Jump, 2, 1}, {5, Jump, 1, 2}}, 2, 6},
    {"forward jumps touching at one row",
     {{0, Jump, 2}, {1, Wait}, {2, Jump, 4}, {3, Wait}, {4, Wait}}, Nothing, true,
     {{0, Jump, 2, 1}, {1, Wait}, {2, Jump, 4, 2}, {3, Wait}, {4, Wait}}, 2, 5},
    {"a target past the last element lengthens the lane table", {{0, Jump, 9}, {1, Wait}}, Nothing, true,
     {{0, Jump, 9, 1}, {1, Wait}}, 1, 10},
    {"insert refused with an element at the last row", {{0, Wait}, {65535, Wait}},
     [](CGraphicProgram& p) { return p.InsertElementAt(0); }, false, {{0, Wait}, {65535, Wait}}, 0, 65536},
    {"insert refused with a jump to the last row", {{3, Jump, 65535}, {7, Wait}},
     [](CGraphicProgram& p) { return p.InsertElementAt(5); }, false,
     {{3, Jump, 65535, 1}, {7, Wait}}, 1, 65536},
    {"the first cells of a command without a jump are no target", {{0, Wait, 65535}, {1, Wait}},
     [](CGraphicProgram& p) { return p.InsertElementAt(1); }, true, {{0, Wait}, {2, Wait}}, 0, 3},
    {"insert moves row 65534 to the last row", {{0, Wait}, {65534, Jump, 65534}},
     [](CGraphicProgram& p) { return p.InsertElementAt(1); }, true,
     {{0, Wait}, {65535, Jump, 65535, 1}}, 1, 65536},
};

// GoogleTest finds this overload through the type's namespace and prints the case's name instead
// of its raw bytes.
void PrintTo(const SProgramCase& c, std::ostream* os)
{
    *os << c.Name;
}

class ProgramCaseTest : public testing::TestWithParam<SProgramCase> {};

TEST_P(ProgramCaseTest, LeavesTheElementsTargetsAndLanes)
{
    const SProgramCase& c = GetParam();
    CGraphicProgram program;
    Fill(program, c.Before);
    // Clears the dirty flag that filling sets, so a flag seen after Change comes from Change
    // alone.
    program.RebuildJumpLanes();

    if (c.Change) {
        EXPECT_EQ(c.Change(program), c.Result);
        // A refused change leaves the lanes as they were laid out.
        EXPECT_EQ(program.LanesDirty(), c.Result);
    }

    // A wrong size must stop the test, because the loop below uses positions in After to index
    // Elements().
    ASSERT_EQ(program.Elements().size(), c.After.size());
    EXPECT_EQ(program.IsEmpty(), c.After.empty());
    // GetLastIndex gives 0 for an empty program and also for one with a single element at row 0,
    // hence the separate check of IsEmpty.
    EXPECT_EQ(program.GetLastIndex(), c.After.empty() ? 0 : c.After.back().Index);
    for (std::size_t i = 0; i < c.After.size(); ++i) {
        const SRow& row = c.After[i];
        EXPECT_EQ(program.Elements()[i].Index, row.Index) << "element " << i;
        EXPECT_EQ(program.Elements()[i].CommandId, row.CommandId) << "element " << i;
        std::uint16_t target = 0;
        std::uint16_t lane = 0;
        // Asked by row and not by position: after an insertion at row 1, the second element is at
        // row 2.
        ASSERT_EQ(program.GetJumpInfo(row.Index, target, lane), row.Target >= 0) << "row " << row.Index;
        if (row.Target >= 0) {
            EXPECT_EQ(target, row.Target) << "row " << row.Index;
            EXPECT_EQ(lane, row.Lane) << "row " << row.Index;
        }
    }
    std::uint16_t target = 0;
    std::uint16_t lane = 0;
    if (c.After.empty()) {
        EXPECT_FALSE(program.GetJumpInfo(0, target, lane));
    }
    // RebuildJumpLanes was not called after the change, so the reads above must have laid the
    // lanes out again; the counts below are then those of the changed program.
    EXPECT_FALSE(program.LanesDirty());
    EXPECT_EQ(program.JumpLines().GetLaneCount(), c.LaneCount);
    EXPECT_EQ(program.JumpLines().RowCount(), c.LaneRows);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramCaseTest, testing::ValuesIn(ProgramCases),
                         [](const testing::TestParamInfo<SProgramCase>& info) {
                             // GoogleTest takes only letters, digits and underscores in a test
                             // name and wants each name once. Case names that differ only in
                             // blanks or punctuation would therefore clash.
                             std::string name;
                             for (const char* p = info.param.Name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });


// Cells that count up from first, so a shifted copy or one taken from another element does not
// compare equal.
vx::TElementCells Pattern(std::uint8_t first)
{
    vx::TElementCells cells{};
    for (std::size_t i = 0; i < cells.size(); ++i)
        cells[i] = static_cast<std::uint8_t>(first + i);
    return cells;
}

// Copies the lent cells, so the result stays valid when the program changes later. The result of
// GetElement is not passed on; a remark, which has no cells, gives an empty vector.
std::vector<std::uint8_t> CellsOf(const CGraphicProgram& program, std::uint16_t index, std::uint8_t& id)
{
    std::span<const std::uint8_t> cells;
    program.GetElement(index, id, cells);
    return {cells.begin(), cells.end()};
}

TEST(GraphicProgram, KeepsTheCellsItIsGivenAndLendsOrCopiesThem)
{
    CGraphicProgram program;
    program.SetElement(2, Wait, Pattern(10));
    program.SetElement(2, Output, Pattern(100));
    std::uint8_t id = 0;
    const vx::TElementCells second = Pattern(100);
    EXPECT_EQ(CellsOf(program, 2, id), std::vector<std::uint8_t>(second.begin(), second.end()));
    EXPECT_EQ(id, Output);

    // The lent cells are the program's own: passing them back changes only the command.
    std::span<const std::uint8_t> lent;
    ASSERT_TRUE(program.GetElement(2, id, lent));
    // Source and destination are the same memory here, so SetElement must not clear the element
    // before it has read the cells.
    program.SetElement(2, Wait, lent);
    EXPECT_EQ(CellsOf(program, 2, id), std::vector<std::uint8_t>(second.begin(), second.end()));
    EXPECT_EQ(id, Wait);

    // A copy is the caller's.
    vx::TElementCells copy{};
    ASSERT_TRUE(program.CopyElementCells(2, id, copy));
    EXPECT_EQ(copy, second);
    copy[0] = 0xEE;
    EXPECT_EQ(CellsOf(program, 2, id)[0], second[0]);

    // Fewer cells than an element has: the rest start at 0.
    const std::uint8_t three[] = {7, 8, 9};
    program.SetElement(5, Wait, three);
    std::vector<std::uint8_t> expected(vx::ElementCellCount, 0);
    expected[0] = 7, expected[1] = 8, expected[2] = 9;
    EXPECT_EQ(CellsOf(program, 5, id), expected);
}

TEST(GraphicProgram, CopiesCellsOfAnotherElementThatTheInsertionMoves)
{
    CGraphicProgram program;
    // Row 999 is there to expose a late read. With 999 and 1000 at positions 0 and 1, inserting
    // row 0 moves 999 to position 1, where the lent cells of 1000 were. Reading them after the
    // move would give Pattern(200) instead of Pattern(1).
    program.SetElement(999, Wait, Pattern(200));
    program.SetElement(1000, Wait, Pattern(1));
    // Each new row lands before both, so the lent cells' place is moved (or reallocated) by it.
    for (std::uint16_t i = 0; i < 200; ++i) {
        std::uint8_t id = 0;
        std::span<const std::uint8_t> source;
        // Borrowed again in each round, because the insertion of the round before has moved the
        // element.
        ASSERT_TRUE(program.GetElement(1000, id, source));
        program.SetElement(i, Output, source);
    }
    const vx::TElementCells expected = Pattern(1);
    for (std::uint16_t i = 0; i < 200; ++i)
        EXPECT_EQ(program.Elements()[i].Cells, expected) << "row " << i;
    // Position 200, right after the 200 new rows, is row 999, which must have kept its own cells.
    EXPECT_EQ(program.Elements()[200].Cells, Pattern(200));
}

TEST(GraphicProgram, HoldsRemarksAsTextAndCommandsWithoutCells)
{
    CGraphicProgram program;
    program.SetRemark(3, "check the brake");
    std::uint8_t id = 0;
    std::span<const std::uint8_t> cells;
    EXPECT_TRUE(program.GetElement(3, id, cells));
    EXPECT_EQ(id, vx::RemarkCommandId);
    EXPECT_TRUE(cells.empty());
    EXPECT_EQ(program.GetRemark(3), "check the brake");
    // Filled beforehand to show that a failed copy leaves the caller's cells as they were, while
    // the ID is still reported.
    vx::TElementCells copy = Pattern(1);
    EXPECT_FALSE(program.CopyElementCells(3, id, copy));
    EXPECT_EQ(id, vx::RemarkCommandId);
    EXPECT_EQ(copy, Pattern(1));

    // A command over the remark drops the text.
    program.SetElement(3, Wait, Pattern(4));
    EXPECT_EQ(program.GetRemark(3), "");
    // The reverse direction: a remark over a command takes the row and drops the command's cells.
    program.SetRemark(3, "again");
    EXPECT_EQ(program.GetRemark(3), "again");
    EXPECT_EQ(CellsOf(program, 3, id), std::vector<std::uint8_t>());

    // Not a remark, a missing row, a command the table does not name.
    EXPECT_EQ(program.GetRemark(4), "");
    EXPECT_FALSE(program.GetElement(4, id, cells));
    EXPECT_EQ(id, 0);
    EXPECT_FALSE(program.CopyElementCells(4, id, copy));
    EXPECT_EQ(id, 0);
    // 40 is past the 19 commands of the table. Such an element is stored and its ID reads back,
    // but it lends no cells and is no jump.
    program.SetElement(6, 40, Pattern(1));
    EXPECT_TRUE(program.GetElement(6, id, cells));
    EXPECT_EQ(id, 40);
    EXPECT_TRUE(cells.empty());
    EXPECT_FALSE(program.CopyElementCells(6, id, copy));
    std::uint16_t target = 0;
    std::uint16_t lane = 0;
    EXPECT_FALSE(program.GetJumpInfo(6, target, lane));
}

TEST(GraphicProgram, RemovesOnlyTheNamedElementAndMarksTheLanes)
{
    CGraphicProgram program;
    EXPECT_FALSE(program.LanesDirty());
    Fill(program, {{0, Jump, 4}, {2, Wait}, {4, Wait}});
    program.RebuildJumpLanes();
    // Row 1 is vacant, so nothing changes and the lanes need no new layout.
    EXPECT_FALSE(program.RemoveElement(1));
    EXPECT_FALSE(program.LanesDirty());
    // Unlike DeleteElementAt, this leaves a gap: the element at row 4 keeps its number, and so the
    // jump's target stays 4.
    EXPECT_TRUE(program.RemoveElement(2));
    EXPECT_TRUE(program.LanesDirty());
    ASSERT_EQ(program.Elements().size(), 2u);
    EXPECT_EQ(program.Elements()[1].Index, 4);
    std::uint16_t target = 0;
    std::uint16_t lane = 0;
    EXPECT_TRUE(program.GetJumpInfo(0, target, lane));
    EXPECT_EQ(target, 4);

    // Clearing a program the way the editor does.
    while (program.GetLastIndex() != 0)
        program.DeleteElementAt(0);
    program.DeleteElementAt(0);
    EXPECT_TRUE(program.IsEmpty());
}

TEST(GraphicProgram, KeepsABinaryProgramOnlyInBinaryOnlyMode)
{
    CGraphicProgram program;
    EXPECT_EQ(program.GetProgramMode(), vx::pmNone);
    EXPECT_TRUE(program.IsBinaryEmpty());
    Fill(program, {{0, Wait}});

    const std::uint8_t bytes[] = {1, 2, 3};
    program.SetBinaryProgram(bytes, 3, 0x1234);
    EXPECT_EQ(program.GetProgramMode(), vx::pmBinaryOnly);
    EXPECT_FALSE(program.IsBinaryEmpty());
    ASSERT_NE(program.BinaryProgram(), nullptr);
    EXPECT_EQ(program.BinaryProgram()->Bytes(), std::vector<std::uint8_t>({1, 2, 3}));
    EXPECT_EQ(program.BinaryInfo(), 0x1234);
    EXPECT_FALSE(program.IsEmpty()) << "the elements stay";

    // A length of 0 empties the binary program but keeps the mode, so the mode alone does not tell
    // whether there are bytes.
    program.SetBinaryProgram(bytes, 0, 7);
    EXPECT_TRUE(program.IsBinaryEmpty());
    EXPECT_EQ(program.GetProgramMode(), vx::pmBinaryOnly);

    program.SetBinaryProgram(bytes, 2, 7);
    // Switching to another mode discards the bytes, after which BinaryProgram() is null.
    program.SetProgramMode(vx::pmEndlessRelative);
    EXPECT_EQ(program.GetProgramMode(), vx::pmEndlessRelative);
    EXPECT_TRUE(program.IsBinaryEmpty());
    EXPECT_EQ(program.BinaryProgram(), nullptr);
}

TEST(GraphicProgram, NamesRegistersThroughItsCatalogueAndVariables)
{
    CGraphicProgram program;
    program.Catalogue().SetMotorType(0);
    // The catalogue and the variable table each need a pointer to the other, and both links are
    // set before a name is asked for.
    program.Catalogue().SetVarTable(&program.VarTable());
    program.VarTable().SetCatalogue(&program.Catalogue());
    EXPECT_EQ(program.GetRegisterName(2), program.Catalogue().GetRegisterName(2));
    EXPECT_FALSE(program.GetRegisterName(2).empty());
    EXPECT_EQ(program.GetRegisterName(256), "Inputs");
    EXPECT_EQ(program.GetRegisterName(256 + 18), "Tick counter");
}

} // namespace
