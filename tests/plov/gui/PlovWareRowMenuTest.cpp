/*
 * Checks the popup menu of the editor's rows and the choice of a jump's target that a right click
 * can start. The fixture puts five kinds of rows at the top of the view; the tests raise the
 * context menu signals directly, then read the menu's items and the editor's jump state. Rows
 * count from the top of the view and elements from the start of the program, so an expected
 * element index is the row plus 2.
 */
#include "CellWriter.h"
#include "EditorFixture.h"

#include <QAction>
#include <QMenu>

#include <map>
#include <string>

namespace vxtest {
namespace {

class RowMenu : public EditorTest {
protected:
    // Rows 2 to 6 of the program, shown from element 2 on: nothing, a command 0, a remark, a
    // jump, a wait.
    RowMenu()
    {
        Program().SetElement(3, 0, vx::TElementCells{});
        Program().SetRemark(4, "note");
        AddJump(5, 0);
        Program().SetElement(6, 8, SCellWriter().Value(100).Cells);
        FillRemarks(1);
        // Together with these the program is longer than the eight visible rows, which leaves room
        // to scroll.
        for (std::uint16_t index = 7; index < 30; ++index)
            Program().SetRemark(index, "r");
        // The layout comes first, then the scroll that brings element 2 into row 0.
        Layout(600, HeightForRows(8));
        Editor->ScrollBarScroll(2);
    }

    std::map<std::string, bool> OpenMenuOn(int row)
    {
        QPushButton* button = Editor->RowButton(row);
        emit button->customContextMenuRequested(QPoint(2, 2));
        QMenu* menu = Editor->PopupMenu();
        EXPECT_TRUE(menu->isVisible());
        // The keys are the item texts with their ampersands. Looking up a text that is not there
        // gives false, the same as a disabled item.
        std::map<std::string, bool> enabled;
        for (QAction* item : menu->actions()) {
            if (!item->isSeparator())
                enabled[item->text().toStdString()] = item->isEnabled();
        }
        menu->hide();
        return enabled;
    }

    void RightClickText(QLabel* label) { emit label->customContextMenuRequested(QPoint(2, 2)); }
};

TEST_F(RowMenu, ItemsFollowWhatTheRowHolds)
{
    // Command stands for Edit, Cut and Copy, Element for Replace and Clear. Command 0 can be
    // replaced or cleared, but there is nothing to edit or copy.
    struct Case {
        int Row;
        const char* Holds;
        bool Command;
        bool Element;
        bool Jump;
    };
    const Case cases[] = {
        {0, "nothing", false, false, false},
        {1, "command 0", false, true, false},
        {2, "a remark", true, true, false},
        {3, "a jump", true, true, true},
        {4, "a wait", true, true, false},
    };
    for (const Case& c : cases) {
        std::map<std::string, bool> enabled = OpenMenuOn(c.Row);
        EXPECT_EQ(Editor->PopupIndex(), 2 + c.Row) << c.Holds;
        EXPECT_TRUE(enabled["&Insert"]) << c.Holds;
        EXPECT_TRUE(enabled["Re&move"]) << c.Holds;
        for (const char* item : {"&Edit", "C&ut", "C&opy"})
            EXPECT_EQ(enabled[item], c.Command) << c.Holds << ": " << item;
        for (const char* item : {"&Replace", "&Clear"})
            EXPECT_EQ(enabled[item], c.Element) << c.Holds << ": " << item;
        EXPECT_EQ(enabled["Edit &Jump"], c.Jump) << c.Holds;
    }
}

TEST_F(RowMenu, RightClickOnAJumpsTextStartsTheTargetChoiceWithoutAMenu)
{
    RightClickText(Editor->RowDescLabel(2));  // the remark
    EXPECT_EQ(Editor->PopupIndex(), 4);
    EXPECT_EQ(Editor->JumpSource(), -1);
    EXPECT_FALSE(Editor->JumpCursorOn());

    RightClickText(Editor->RowNumberLabel(3));  // the jump
    EXPECT_FALSE(Editor->PopupMenu()->isVisible());
    // Row 3 plus the scroll offset 2. The -1 above means that no choice is running.
    EXPECT_EQ(Editor->JumpSource(), 5);
    EXPECT_EQ(Editor->JumpCommand(), 1);
    EXPECT_TRUE(Editor->JumpCursorOn());
    EXPECT_NE(Editor->RowButton(0)->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(RowMenu, EditJumpFromTheMenuStartsTheChoiceForItsRow)
{
    // The menu is hidden again on return, but its actions still belong to row 3 and can be
    // triggered.
    OpenMenuOn(3);
    for (QAction* item : Editor->PopupMenu()->actions()) {
        if (item->text() == "Edit &Jump")
            item->trigger();
    }
    EXPECT_EQ(Editor->JumpSource(), 5);
    EXPECT_TRUE(Editor->JumpCursorOn());
    Editor->EndJumpTargetChoice();
    EXPECT_EQ(Editor->JumpSource(), -1);
}

} // namespace
} // namespace vxtest
