// Editing rows through the row buttons, their keys and their menu: jump targets, the pending
// target choice, the clipboard, scrolling and the markers that say the program changed.
#include "EditingFixture.h"

#include <QScrollBar>

#include <string>
#include <vector>

namespace vxtest {
namespace {

// Adds to the editing fixture a program whose jumps have targets before, on and after row 3, and a
// way to read several targets at once.
class RowEditing : public EditingTest {
protected:
    // Jumps at 10, 11 and 12 to 2, 3 and 7; remarks on the other rows up to 40.
    void ThreeJumps()
    {
        AddJump(10, 2);
        AddJump(11, 3);
        AddJump(12, 7);
        FillRemarks(40);
        // These two texts show which row went away and where its neighbour ended up.
        Program().SetRemark(3, "three");
        Program().SetRemark(4, "four");
        Editor->Redraw();
    }
    std::vector<int> Targets(std::vector<std::uint16_t> rows)
    {
        std::vector<int> targets;
        for (std::uint16_t row : rows) {
            // A target is only meaningful on a jump, so each row is first checked to hold command
            // 1.
            EXPECT_EQ(CommandAt(row), 1) << row;
            targets.push_back(TargetAt(row));
        }
        return targets;
    }
};

TEST_F(RowEditing, AJumpAddedOnRow5PointsAtItselfUntilRow9IsClicked)
{
    FillRemarks(4);
    // The click on the empty row asks for a command, and this step answers with 1, the jump. The
    // list being empty afterwards shows that the answer was used.
    Steps = {Choose(1)};
    ClickRow(5);
    EXPECT_TRUE(Steps.empty());
    EXPECT_EQ(CommandAt(5), 1);
    EXPECT_EQ(TargetAt(5), 5);
    // The new jump starts with its own row as target and leaves the editor waiting: JumpSource
    // holds the row until another row is clicked.
    EXPECT_TRUE(Editor->JumpCursorOn());
    EXPECT_EQ(Editor->JumpSource(), 5);
    EXPECT_TRUE(Editor->ProgramModified());

    // The flag is cleared here so that only the click on row 9 can set it again.
    Editor->State().SetModified(false);
    ClickRow(9);
    EXPECT_EQ(TargetAt(5), 9);
    EXPECT_EQ(Editor->JumpSource(), -1);
    EXPECT_FALSE(Editor->JumpCursorOn());
    EXPECT_EQ(Editor->RowButton(0)->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(Editor->ProgramModified()) << "the chosen target is a change";
    EXPECT_EQ(Editor->State().ExpectedChecksum(), -1);
    EXPECT_EQ(CommandAt(9), 0xFF) << "the click chose a target and added nothing";
    EXPECT_TRUE(Shown.size() == 1u);
}

TEST_F(RowEditing, InsertRemoveAndClearMoveRowsAndTargetsAsTheProgramDoes)
{
    struct Case {
        const char* Item;
        std::vector<std::uint16_t> JumpRows;
        std::vector<int> Targets;
        std::uint16_t RemarkFourAt;
    };
    // All three act on row 3. Insert moves the jumps from 10 to 11 and so on, and raises the
    // targets 3 and 7 to 4 and 8 while 2 stays. Remove lowers 7 to 6 but keeps 3, which now names
    // the row that moved up. Clear empties the row and moves nothing.
    const Case cases[] = {
        {"&Insert", {11, 12, 13}, {2, 4, 8}, 5},
        {"Re&move", {9, 10, 11}, {2, 3, 6}, 3},
        {"&Clear", {10, 11, 12}, {2, 3, 7}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Item);
        ThreeJumps();
        MenuItem(3, c.Item);
        EXPECT_EQ(Targets(c.JumpRows), c.Targets);
        EXPECT_EQ(Program().GetRemark(c.RemarkFourAt), "four");
        if (std::string(c.Item) == "&Clear")
            EXPECT_EQ(CommandAt(3), 0xFF) << "the row is empty and the jump to it stays";
        else
            EXPECT_NE(Program().GetRemark(3), "three");
        // Taking the last element each time empties the program for the next case without
        // renumbering the rows still to be removed.
        while (!Program().IsEmpty())
            Program().RemoveElement(Program().Elements().back().Index);
    }
}

TEST_F(RowEditing, DeletingTheRowAboveThePendingJumpKeepsItsChoice)
{
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "Delete key" : "Remove");
        FillRemarks(12);
        AddJump(6, 6);
        MenuItem(6, "Edit &Jump");
        ASSERT_EQ(Editor->JumpSource(), 6);
        if (byKey)
            Key(5, Qt::Key_Delete);
        else
            MenuItem(5, "Re&move");
        // The pending jump moved from row 6 to row 5, and the source has to follow it. Otherwise
        // the click on row 8 would set the target of the wrong row.
        EXPECT_EQ(Editor->JumpSource(), 5);
        EXPECT_TRUE(Editor->JumpCursorOn());
        ClickRow(8);
        EXPECT_EQ(CommandAt(5), 1);
        EXPECT_EQ(TargetAt(5), 8);
        EXPECT_EQ(Editor->JumpSource(), -1);
    }
}

TEST_F(RowEditing, RemovingOrClearingThePendingRowEndsTheChoice)
{
    for (const char* item : {"Re&move", "&Clear"}) {
        SCOPED_TRACE(item);
        FillRemarks(12);
        AddJump(6, 2);
        MenuItem(6, "Edit &Jump");
        MenuItem(6, item);
        // The jump that waited for a target is gone, so the choice ends and does not pass to the
        // row that takes its place.
        EXPECT_EQ(Editor->JumpSource(), -1);
        EXPECT_FALSE(Editor->JumpCursorOn());
    }
}

TEST_F(RowEditing, ANewProgramOrAResetEndsTheChoice)
{
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "new");
        // Each round sets the mode itself and so does not depend on what the command of the
        // previous round left behind.
        Program().SetProgramMode(vx::pmRelativeAbsolute);
        Editor->FormResize();
        AddJump(2, 0);
        MenuItem(2, "Edit &Jump");
        ASSERT_EQ(Editor->JumpSource(), 2);
        if (reset)
            Editor->ResetProgram();
        else
            Editor->DoProgramCommand(vx::pcNew);
        EXPECT_EQ(Editor->JumpSource(), -1);
        EXPECT_FALSE(Editor->JumpCursorOn());
    }
}

TEST_F(RowEditing, TheClipboardsTargetFollowsTheInsertKeyButNotTheMenu)
{
    struct Case {
        bool Key;
        int Pasted;
    };
    // Inserting at row 4 moves the target row from 10 to 11. The key also updates the copied jump,
    // which then pastes as 11, while the menu item leaves the copy at 10.
    for (const Case c : {Case{true, 11}, Case{false, 10}}) {
        SCOPED_TRACE(c.Key ? "Insert key" : "menu");
        // The previous case ended scrolled to row 10, and the keys below go to visible rows, so
        // the view has to start at the top again.
        Editor->ScrollBarScroll(0);
        FillRemarks(30);
        AddJump(1, 10);
        Key(1, Qt::Key_C, Qt::ControlModifier);
        ASSERT_EQ(Editor->ClipCommand(), 1);
        if (c.Key)
            Key(4, Qt::Key_Insert);
        else
            MenuItem(4, "&Insert");
        EXPECT_EQ(TargetAt(1), 11) << "the program moves its own targets either way";
        Editor->ScrollBarScroll(10);
        // Visible row 10 with row 10 at the top is program row 20. It lies behind the target, so
        // the paste itself does not move the target and the copied value shows unchanged.
        Key(10, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(CommandAt(20), 1);
        EXPECT_EQ(TargetAt(20), c.Pasted);
        while (!Program().IsEmpty())
            Program().RemoveElement(Program().Elements().back().Index);
    }
}

TEST_F(RowEditing, APasteBeforeTheTargetMovesItAndTheClipboardFollows)
{
    FillRemarks(20);
    AddJump(1, 10);
    Key(1, Qt::Key_C, Qt::ControlModifier);
    // Pasting at row 5 pushes the target from 10 to 11 in the original jump, in the pasted one and
    // in the copy on the clipboard. The second paste, at row 3, makes it 12 and moves the first
    // pasted jump from row 5 to row 6.
    Key(5, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(TargetAt(5), 11);
    EXPECT_EQ(TargetAt(1), 11);
    EXPECT_EQ(vx::ReadJumpTarget(Editor->ClipCells()), 11);
    Key(3, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(TargetAt(3), 12);
    EXPECT_EQ(TargetAt(6), 12);
}

TEST_F(RowEditing, CopyingAnotherRowReplacesTheClipboard)
{
    Program().SetRemark(0, "note");
    Program().SetElement(1, 8, SCellWriter().Value(100).Cells);
    Editor->Redraw();
    Key(0, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(Editor->ClipCommand(), 9);
    EXPECT_EQ(Editor->ClipRemark(), "note");
    MenuItem(1, "C&opy");
    EXPECT_EQ(Editor->ClipCommand(), 8);
    // The remark's text is kept apart from the cells, so copying a row without one has to clear
    // the old text too.
    EXPECT_EQ(Editor->ClipRemark(), "");
    EXPECT_EQ(HexText(Editor->ClipCells()), HexText(CellsAt(1)));
    // Copying an empty row empties it.
    Key(5, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Editor->ClipCommand(), 0);
}

TEST_F(RowEditing, CutAndPasteMoveARowThroughTheClipboard)
{
    Program().SetRemark(0, "a");
    Program().SetRemark(1, "b");
    Program().SetRemark(2, "c");
    Editor->Redraw();
    // The rows go from a, b, c to b, c after the cut, then to b, c, a after the paste behind the
    // last row. Shift+Delete takes out c and Ctrl+X takes out b, which leaves a alone at row 0.
    MenuItem(0, "C&ut");
    EXPECT_EQ(Program().GetRemark(0), "b");
    EXPECT_EQ(Editor->ClipRemark(), "a");
    MenuItem(2, "&Paste");
    EXPECT_EQ(Program().GetRemark(2), "a");
    Key(1, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(Editor->ClipRemark(), "c");
    Key(0, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Editor->ClipRemark(), "b");
    EXPECT_EQ(Program().GetRemark(0), "a");
    EXPECT_EQ(Program().GetLastIndex(), 0);
}

TEST_F(RowEditing, PageKeysMoveByTheRowCountAndStopAtTheLastIndex)
{
    FillRemarks(40);
    Editor->Redraw();
    // The positions below are worked out for 15 visible rows.
    ASSERT_EQ(Editor->RowCount(), 15);
    struct Step {
        Qt::Key Key;
        int Top;
    };
    // A page down from 30 would reach 45 but stops at 40, and a page up from there gives 25. From
    // 0, a page up stays at 0.
    const Step steps[] = {{Qt::Key_PageDown, 15}, {Qt::Key_PageDown, 30}, {Qt::Key_PageDown, 40},
                          {Qt::Key_PageUp, 25},   {Qt::Key_Home, 0},      {Qt::Key_PageUp, 0},
                          {Qt::Key_End, 40}};
    for (const Step& step : steps) {
        Key(0, step.Key);
        EXPECT_EQ(Editor->TopIndex(), step.Top);
        EXPECT_EQ(Editor->ScrollBar()->value(), step.Top);
    }
    // Row numbers are displayed from 1, so index 40 reads 41.
    EXPECT_EQ(Editor->RowNumberLabel(0)->text(), "41:");
}

TEST_F(RowEditing, EveryEditOfRowsOrTargetsMarksTheProgramUntransferred)
{
    struct Case {
        const char* Name;
        std::function<void()> Edit;
    };
    // The edits are kept as functions so that each can run on a program that has just been marked
    // as transferred.
    const Case cases[] = {
        {"Insert from the menu", [this] { MenuItem(2, "&Insert"); }},
        {"Insert key", [this] { Key(2, Qt::Key_Insert); }},
        {"Delete key", [this] { Key(2, Qt::Key_Delete); }},
        {"Cut", [this] { MenuItem(2, "C&ut"); }},
        {"Paste", [this] { Key(2, Qt::Key_V, Qt::ControlModifier); }},
        {"Remove", [this] { MenuItem(2, "Re&move"); }},
        {"Clear", [this] { MenuItem(2, "&Clear"); }},
        {"target click", [this] {
             MenuItem(4, "Edit &Jump");
             ClickRow(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        while (!Program().IsEmpty())
            Program().RemoveElement(Program().Elements().back().Index);
        FillRemarks(3);
        AddJump(4, 0);
        // The clipboard is filled before the program is marked as transferred, so that the paste
        // has a row to insert.
        Editor->CopyToClip(0);
        AsTransferred();
        // Without this check of the starting state, the ones after the edit could pass although
        // the edit did nothing.
        ASSERT_TRUE(ShowsTransferred());
        c.Edit();
        EXPECT_TRUE(Editor->ProgramModified());
        EXPECT_EQ(Editor->State().ExpectedChecksum(), -1);
        EXPECT_FALSE(Editor->ProgramTransferred());
        ShowStatus();
        EXPECT_FALSE(ShowsTransferred());
        EXPECT_EQ(Editor->TransferedLabel()->text(), "Program not transferred");
    }
}

TEST_F(RowEditing, EditJumpAloneChangesNothing)
{
    FillRemarks(3);
    AddJump(4, 0);
    AsTransferred();
    // Starting the choice writes no target yet. The program only changes when a row is clicked.
    MenuItem(4, "Edit &Jump");
    EXPECT_FALSE(Editor->ProgramModified());
    EXPECT_TRUE(Editor->ProgramTransferred());
}

TEST_F(RowEditing, TheDeleteKeyAtRow0LeavesAClipboardTargetOf0)
{
    FillRemarks(5);
    AddJump(3, 0);
    Key(3, Qt::Key_C, Qt::ControlModifier);
    // Targets after the deleted row go down by one, but 0 has to stay, as one less would wrap to
    // 65535 in 16 bits. The jump itself moves from row 3 to row 2.
    Key(0, Qt::Key_Delete);
    EXPECT_EQ(vx::ReadJumpTarget(Editor->ClipCells()), 0);
    EXPECT_EQ(TargetAt(2), 0);
    // A target after the row moves with it.
    AddJump(4, 4);
    Key(4, Qt::Key_C, Qt::ControlModifier);
    // Deleting row 1 takes both the jump and its target from 4 to 3, in the program and in the
    // copy alike.
    Key(1, Qt::Key_Delete);
    EXPECT_EQ(vx::ReadJumpTarget(Editor->ClipCells()), 3);
    EXPECT_EQ(TargetAt(3), 3);
}

TEST_F(RowEditing, AProgramFullToTheLastRowTakesNoInsertOrPaste)
{
    FillRemarks(5);
    AddJump(2, 4);
    // 0xFFFF is the highest index that 16 bits can hold, so an insert would push this remark off
    // the end. Each action must therefore be refused as a whole, with rows, targets, clipboard and
    // pending choice unchanged.
    Program().SetRemark(0xFFFF, "last");
    Key(2, Qt::Key_C, Qt::ControlModifier);
    MenuItem(2, "Edit &Jump");
    // Cleared after the setup, so that a set flag can only come from one of the actions below.
    Editor->State().SetModified(false);
    for (const auto& action : std::vector<std::function<void()>>{
             [this] { Key(1, Qt::Key_Insert); }, [this] { MenuItem(1, "&Insert"); },
             [this] { Key(1, Qt::Key_V, Qt::ControlModifier); }}) {
        action();
        EXPECT_EQ(TargetAt(2), 4);
        EXPECT_EQ(vx::ReadJumpTarget(Editor->ClipCells()), 4);
        EXPECT_EQ(Editor->JumpSource(), 2);
        EXPECT_EQ(Program().GetRemark(0xFFFF), "last");
        EXPECT_FALSE(Editor->ProgramModified());
    }
}

TEST_F(RowEditing, PasteIsOfferedOnlyWithSomethingOnTheClipboard)
{
    Program().SetRemark(0, "note");
    Editor->Redraw();
    auto pasteEnabled = [this] {
        // The signal opens the menu as a right click on the row would. The state of the item is
        // read while the menu is open, and the menu is hidden again before the next call.
        emit Editor->RowButton(1)->customContextMenuRequested(QPoint(2, 2));
        bool enabled = false;
        for (QAction* item : Editor->PopupMenu()->actions())
            if (item->text() == "&Paste")
                enabled = item->isEnabled();
        Editor->PopupMenu()->hide();
        return enabled;
    };
    EXPECT_FALSE(pasteEnabled());
    Editor->CopyToClip(0);
    EXPECT_TRUE(pasteEnabled());
}

} // namespace
} // namespace vxtest
