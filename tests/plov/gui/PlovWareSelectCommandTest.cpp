/*
 * Opens the command palette through a replaced modal hook and checks what it returns, how it is
 * laid out, and its names and glyphs. RunPalette installs a hook that shows the dialog and runs a
 * callback on it, so keys and clicks happen while the palette is open and no event loop blocks the
 * test. A chosen command comes back as its number plus one, a cancelled palette as -1.
 */
#include "plov/gui/PlovWareSelectCommand.h"
#include "ui/ModalRun.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <functional>
#include <set>
#include <vector>

namespace vxtest {
namespace {

using vx::TPlovWareSelectCommand;

// Shows the palette through the modal hook and lets the user act on the open palette.
int RunPalette(TPlovWareSelectCommand& palette, const std::function<void(TPlovWareSelectCommand&)>& act)
{
    // The hook takes the place of the blocking modal loop. It shows the dialog itself, since the
    // callbacks check visibility, and hands back the result that the callback left behind.
    vx::TModalHook previous = vx::SetModalHook([&](QDialog& dialog) {
        dialog.show();
        act(palette);
        return dialog.result();
    });
    const int result = vx::RunModal(palette);
    // The hook refers to locals of this call, so the previous one must be back in place before
    // returning.
    vx::SetModalHook(previous);
    return result;
}

void Press(QWidget& target, int key, const QString& text)
{
    // The event can live on the stack because sendEvent delivers it before returning and does not
    // take ownership.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&target, &press);
}

TEST(CommandPalette, KeysButtonsAndCancelGiveTheModalResult)
{
    struct Case {
        const char* Name;
        std::function<void(TPlovWareSelectCommand&)> Act;
        int Result;
    };
    // Button 13 gives 14 and button 18 gives 19. Escape, cancel and the close box give -1, which
    // differs from QDialog::Rejected with its value 0.
    const Case cases[] = {
        {"j", [](TPlovWareSelectCommand& p) { Press(p, Qt::Key_J, "j"); }, 2},
        {"J", [](TPlovWareSelectCommand& p) { Press(p, Qt::Key_J, "J"); }, 2},
        {"m", [](TPlovWareSelectCommand& p) { Press(p, Qt::Key_M, "m"); }, 4},
        {"Escape", [](TPlovWareSelectCommand& p) { Press(p, Qt::Key_Escape, ""); }, -1},
        {"cancel button", [](TPlovWareSelectCommand& p) { p.reject(); }, -1},
        {"close box", [](TPlovWareSelectCommand& p) { p.close(); }, -1},
        {"slot 7", [](TPlovWareSelectCommand& p) { p.CommandButton(13)->click(); }, 14},
        {"advanced slot 17", [](TPlovWareSelectCommand& p) { p.CommandButton(18)->click(); }, 19},
    };
    for (const Case& c : cases) {
        TPlovWareSelectCommand palette;
        EXPECT_EQ(RunPalette(palette, c.Act), c.Result) << c.Name;
    }
}

TEST(CommandPalette, OtherKeysAndUnknownButtonsChooseNothing)
{
    TPlovWareSelectCommand palette;
    const int result = RunPalette(palette, [](TPlovWareSelectCommand& p) {
        Press(p, Qt::Key_X, "x");
        EXPECT_TRUE(p.isVisible());
        // A button that is not one of the palette's own goes straight to the click handler; the
        // selection stays 0 and the palette open.
        QPushButton stranger;
        p.CommandButtonClick(&stranger);
        EXPECT_EQ(p.Selected(), 0);
        EXPECT_TRUE(p.isVisible());
        // A real choice ends the run, and its result 2 shows that the earlier input left nothing
        // behind.
        p.CommandButton(1)->click();
    });
    EXPECT_EQ(result, 2);
}

TEST(CommandPalette, OpensWithEveryCommandInTwoColumnsOfNine)
{
    TPlovWareSelectCommand palette;
    EXPECT_EQ(palette.windowTitle(), "Select command");
    // This is the size before the palette is shown; the modal run below finds it taller, with the
    // advanced commands visible.
    EXPECT_EQ(palette.size(), QSize(415, 195 + palette.AdvancedButton()->height() + 7));
    EXPECT_FALSE(palette.CommandButton(10)->isVisibleTo(&palette));  // slot 8: advanced only
    RunPalette(palette, [](TPlovWareSelectCommand& p) {
        // Sets keep just the distinct coordinates, so their sizes give the number of columns and
        // rows.
        std::set<int> lefts;
        std::set<int> tops;
        for (int id = 1; id < vx::CommandCount; ++id) {
            QPushButton* button = p.CommandButton(id);
            ASSERT_NE(button, nullptr) << id;
            EXPECT_TRUE(button->isVisible()) << id;
            EXPECT_EQ(button->size(), QSize(40, 40)) << id;
            lefts.insert(button->x());
            tops.insert(button->y());
            QLabel* label = p.CommandLabel(id);
            EXPECT_TRUE(label->isVisible()) << id;
            EXPECT_EQ(label->y(), button->y() + 7) << id;
            // Labels of the left column start at 7. Those of the right column follow their button:
            // 211 + 40 + 7 = 258.
            EXPECT_EQ(label->x(), button->x() == 164 ? 7 : 258) << id;
        }
        EXPECT_EQ(lefts, (std::set<int>{164, 211}));
        EXPECT_EQ(tops.size(), 9u);
        // Rows are 47 apart, a button of 40 and a gap of 7, so the ninth starts at 8 * 47 + 7 =
        // 383.
        EXPECT_EQ(*tops.rbegin(), 8 * 47 + 7);
        EXPECT_EQ(p.height(), 9 * 47 + 14 + p.AdvancedButton()->height());
        // Command 0 has no button, which is why the loop starts at 1.
        EXPECT_EQ(p.CommandButton(0), nullptr);
        p.reject();
    });
    // Slot 7 is command 13 in the right column, fourth row.
    EXPECT_EQ(palette.CommandButton(13)->pos(), QPoint(211, 3 * 47 + 7));
    // A label right of its button is aligned left, so that its text begins next to the button.
    EXPECT_EQ(palette.CommandLabel(13)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(palette.CommandLabel(9)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST(CommandPalette, NamesChangeAtTheNextRefresh)
{
    TPlovWareSelectCommand palette;
    EXPECT_EQ(palette.CommandLabel(1)->text(), "Unconditional jump");
    EXPECT_EQ(palette.CommandLabel(9)->text(), "Enter your own remarks");
    EXPECT_EQ(palette.CommandLabel(18)->text(), "Jump according to a comparison");
    // The new name is only stored here; the label keeps its old text until RefreshNames.
    palette.SetCommandName(1, "Sprung");
    EXPECT_EQ(palette.CommandLabel(1)->text(), "Unconditional jump");
    palette.RefreshNames();
    EXPECT_EQ(palette.CommandLabel(1)->text(), "Sprung");
}

TEST(CommandPalette, EveryCommandHasGlyphsOfItsOwnAndNoOperationNone)
{
    TPlovWareSelectCommand palette;
    EXPECT_TRUE(palette.GetSmallGlyph(0).isNull());
    EXPECT_TRUE(palette.GetGrayGlyph(0).isNull());
    // Each small glyph is compared with all earlier ones, so two commands with the same picture
    // fail the test. QImage compares the pixels, not the object.
    std::vector<QImage> seen;
    for (int id = 1; id < vx::CommandCount; ++id) {
        const QImage small = palette.GetSmallGlyph(id);
        EXPECT_EQ(small.size(), QSize(32, 20)) << id;
        EXPECT_EQ(palette.GetGrayGlyph(id).size(), QSize(32, 32)) << id;
        EXPECT_TRUE(palette.GetGrayGlyph(id).allGray()) << id;
        for (const QImage& other : seen)
            EXPECT_NE(small, other) << id;
        seen.push_back(small);
    }
}

} // namespace
} // namespace vxtest
