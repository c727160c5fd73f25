// The factory's limit and placement, the look-ups, the condition mask and the page layout on
// small test tables, offscreen.
#include "MainWindowTestKit.h"

#include "../kit/ScopedEnv.h"
#include "../kit/TempDir.h"
#include "mainwindow/ExpandCollapseSettings.h"
#include "params/ClickLabel.h"
#include "params/ExpandCollapseState.h"
#include "params/ParamControlBar.h"
#include "params/ParamControlEdit.h"
#include "platform/qt/SettingsStore.h"

#include <QTabWidget>

#include <stdexcept>

using namespace vx;
using namespace vxtest;

namespace {

// ExpandCollapseState is shared by the whole process, so it is cleared before and after a test;
// otherwise a group collapsed in one test would hide rows in the next.
class Layout : public TWindowFixture {
protected:
    Layout() { ExpandCollapseState.fill(0); }
    ~Layout() override { ExpandCollapseState.fill(0); }

    QPoint At(int reg, const char* caption) const
    {
        // The control must exist and be an edit, since the cast's result is used unchecked. The
        // position is that of the caption label within its parent, so two positions compare only
        // on the same page.
        return dynamic_cast<CParamControlEdit*>(Find(reg, caption))->CaptionLabel()->pos();
    }
    bool Hidden(int reg, const char* caption) const
    {
        // isHidden tells whether the label itself was hidden, so it works although the window is
        // never shown; isVisible would be false for the rows of an unshown window.
        return dynamic_cast<CParamControlEdit*>(Find(reg, caption))->CaptionLabel()->isHidden();
    }
};

std::vector<InitParamRow> LabelRows(int count)
{
    // The rows are equal copies, as the limit depends on their number alone.
    return std::vector<InitParamRow>(static_cast<std::size_t>(count), MakeRow(17, 0xFFFF, "Label", 0, 0, 0));
}

} // namespace

TEST_F(Layout, AListThatWouldReach400ControlsFailsBeforeAnyIsMade)
{
    const auto rows400 = LabelRows(400);
    try {
        // The exception is caught by hand because its text is checked too. The count of 0
        // afterwards shows that the limit is tested before the first control is made.
        Window->CreateControls(Window->paView, 400, rows400.data());
        FAIL() << "no error";
    } catch (const std::range_error& error) {
        EXPECT_STREQ(error.what(), "Too many controls!!");
    }
    EXPECT_EQ(Window->ControlCount(), 0);
    // 399 is the highest count that passes. The single row after it would make 400 and is refused,
    // with the existing controls left in place.
    Window->CreateControls(Window->paView, 399, rows400.data());
    EXPECT_EQ(Window->ControlCount(), 399);
    EXPECT_THROW(Window->CreateControls(Window->paView, 1, rows400.data()), std::range_error);
    EXPECT_EQ(Window->ControlCount(), 399);
}

TEST_F(Layout, RowsThatMakeNoControlLeaveNoGapAndBar2ShiftsTheRowsAfterIt)
{
    // Of these ten rows the types 0, 2, 11, 12 and 26 make no control, which leaves the three
    // edits and the two bars at the indexes 0 to 4.
    const std::vector<InitParamRow> rows = {
        EditRow("Before", 60, 1, 1.0), MakeRow(0), MakeRow(2), MakeRow(11), MakeRow(12), MakeRow(26),
        MakeRow(20, 0xFFFF, "Bar A", 0, 1, 0), EditRow("Middle", 61, 1, 1.0),
        MakeRow(20, 0xFFFF, "Bar B", 0, 1, 0), EditRow("After", 62, 1, 1.0)};
    Window->CreateControls(Window->paView, static_cast<int>(rows.size()), rows.data());
    ASSERT_EQ(Window->ControlCount(), 5);
    // A bar moves the start 250 pixels to the right and stands at the new place itself: Before at
    // 10, Bar A and Middle at 260, Bar B and After at 510.
    const int expectedX[] = {10, 260, 260, 510, 510};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Window->Control(i)->StartX(), expectedX[i]) << i;
    // An index just past the last control gives null.
    EXPECT_EQ(Window->Control(5), nullptr);
}

TEST_F(Layout, APageRowOpensASheetAndTheRowsAfterItGoOnIt)
{
    Switch(0);
    CParamControl* second = Find(24, "Second page row");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->Parent(), Find(5, "Max velocity")->Parent());
    EXPECT_EQ(Window->pcParams->tabText(1), "Second");
    // The status list's DummyPage makes no sheet.
    EXPECT_EQ(Find(11, "Actual velocity")->Parent(), Window->paView);
}

TEST_F(Layout, TheRowsAfterAColumnBreakMoveWhenThePageCrosses560Pixels)
{
    Switch(0);
    // 560 is the narrowest width that still gives two columns; 559 below gives one. The layout is
    // called directly, so the test does not depend on a resize event.
    Window->pcParams->resize(560, 600);
    Window->LayoutControls(1);
    const QPoint before = At(22, "Other A");
    const QPoint twoColumns = At(23, "After break");
    // In two columns the row after the break stands to the right and starts higher up. In one
    // column it has the same x as the row before and follows below it.
    EXPECT_GT(twoColumns.x(), before.x());
    EXPECT_LT(twoColumns.y(), before.y());

    Window->pcParams->resize(559, 600);
    Window->LayoutControls(1);
    const QPoint oneColumn = At(23, "After break");
    EXPECT_EQ(oneColumn.x(), before.x());
    EXPECT_GT(oneColumn.y(), before.y());
}

TEST_F(Layout, CollapsingAGroupHidesItsRowsAndNotTheNextGroups)
{
    Switch(0);
    Window->LayoutControls(1);
    EXPECT_FALSE(Hidden(20, "Limit A"));
    const QPoint otherOpen = At(22, "Other A");
    // The heading's group number 3 is the index in ExpandCollapseState and also the top byte of
    // the visibility of Limit A and Limit B, which is what ties these rows to it.
    auto* heading = dynamic_cast<CParamControlBar*>(Window->FindControlByCaption("Limits"));
    ASSERT_NE(heading, nullptr);
    heading->ToggleCollapsed();
    Drain();  // the relayout it asks for
    EXPECT_EQ(ExpandCollapseState[3], 1);
    EXPECT_TRUE(Hidden(20, "Limit A"));
    EXPECT_TRUE(Hidden(21, "Limit B"));
    EXPECT_FALSE(Hidden(22, "Other A"));
    // The group below moves up into the room of the hidden rows.
    EXPECT_LT(At(22, "Other A").y(), otherOpen.y());
    // Rows outside the condition mask are hidden too.
    Window->LayoutControls(0x10000);
    // The row's visibility is 0xFFFF under its group byte, which has no bit in common with the
    // mask 0x10000.
    EXPECT_TRUE(Hidden(22, "Other A"));
}

TEST_F(Layout, TheCollapsedGroupsSurviveTheSettingsStore)
{
    TTempDir home;
    // The variable must be set before a store is opened, so that the test writes into its
    // temporary folder and not into the user's settings. It is declared after the folder and so
    // goes first at the end.
    TScopedEnv config("XDG_CONFIG_HOME", home.Str());
    ExpandCollapseState[3] = 1;
    ExpandCollapseState[200] = 1;
    {
        TSettingsStore store("Software\\Halvex\\Veltrix");
        SaveExpandCollapseState(store);
        ASSERT_TRUE(store.Flush());
    }
    // With the array cleared, the values found after loading can only come from the store.
    ExpandCollapseState.fill(0);
    TSettingsStore store("Software\\Halvex\\Veltrix");
    LoadExpandCollapseState(store);
    EXPECT_EQ(ExpandCollapseState[3], 1);
    EXPECT_EQ(ExpandCollapseState[200], 1);
    EXPECT_EQ(ExpandCollapseState[4], 0);
    // Missing or unreadable: every group expanded.
    store.WriteText("ExpandCollapse", "not binary");
    // The load must overwrite the 1 still in memory from the load before, so unreadable data
    // resets the groups and does not leave them as they were.
    LoadExpandCollapseState(store);
    EXPECT_EQ(ExpandCollapseState[3], 0);
}

TEST_F(Layout, TheConditionMask)
{
    struct TCase {
        const char* Name;
        int Family;
        int StartMode;
        int Module;
        int Firmware;
        bool Online;
        int Encoder;
        std::uint32_t Options;
        bool AbsEncoder;
        std::uint32_t Mask;
    };
    // The expected mask joins the start mode's bit with bits for module, family, options and
    // encoder. For module 51 on family 14 in mode 0 that is 0x1 | 0x14000 = 0x14001. The rows for
    // firmware 132 and 133 stand on either side of a limit, and family 17 gets 0x18000 offline but
    // not online with the options 0x100.
    const TCase cases[] = {
        {"mode 0", 0, 0, 0, 0, false, 0, 0, false, 0x1},
        {"mode 24 is mode 3's bit", 0, 24, 0, 0, false, 0, 0, false, 0x8},
        {"mode 12 is mode 0's bit", 0, 12, 0, 0, false, 0, 0, false, 0x1},
        {"mode 16", 0, 16, 0, 0, false, 0, 0, false, 0x100},
        {"mode 21", 0, 21, 0, 0, false, 0, 0, false, 0x2000},
        {"mode 31", 0, 0x3F, 0, 0, false, 0, 0, false, 0x400},
        {"programmable module", 0, 2, 7, 0, false, 0, 0, false, 0x4 | 0x4000},
        {"big servo module 51", 14, 0, 51, 0, false, 0, 0, false, 0x1 | 0x14000},
        {"big servo CANopen", 14, 0, 3, 0, false, 0, 0, false, 0x1 | 0x40000},
        {"family 54 below 133", 54, 0, 51, 132, false, 0, 0, false, 0x1},
        {"family 54 from 133", 54, 0, 51, 133, false, 0, 0, false, 0x1 | 0x14000},
        {"family 1 options", 1, 1, 0, 0, false, 1, 0x101, false, 0x2 | 0x8000 | 0x10000},
        {"family 17 offline", 17, 0, 0, 0, false, 0, 0, false, 0x1 | 0x18000},
        {"family 17 online", 17, 0, 0, 0, true, 0, 0x100, false, 0x1},
        {"absolute encoder", 0, 0, 0, 0, false, 0, 0, true, 0x1 | 0x20000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A case sets all the inputs of the mask directly, without a family switch, so nothing
        // carries over from the case before.
        Window->FMotorFamily = c.Family;
        Window->FModuleType = c.Module;
        Window->FFirmwareVersion = c.Firmware;
        Window->FOnline = c.Online;
        Window->FEncoderType = c.Encoder;
        Window->FMotorOptions = c.Options;
        Queue.AbsEncoderFitted = c.AbsEncoder;
        EXPECT_EQ(Window->GetVisibilityMask(c.StartMode), c.Mask);
    }
}

TEST_F(Layout, ViewHiddenPagesOpensTheFastIoRowsAtTheNextMaskUntilAModelIsChosen)
{
    // The row must be added before the switch: the directory handed to the window points into this
    // vector, and growing it later could move the rows.
    Tables[14].Pages.push_back(EditRow("Fast I/O output", 60, 1, 1.0, 0x8000));
    Switch(14);
    const auto shown = [&] { return !Hidden(60, "Fast I/O output"); };
    // Register 37 reported as 0 brings the next mask. Mode 0 gives no 0x8000, the row's only
    // visibility bit, so the row stays hidden until the action is checked.
    Report(37, 0);
    EXPECT_FALSE(shown());

    const int identity = Display.Identity;
    Window->tbViewHidden->trigger();
    EXPECT_TRUE(Window->tbViewHidden->isChecked());
    EXPECT_EQ(Display.Identity, identity + 1);
    Report(37, 0);
    EXPECT_TRUE(shown());

    Window->tbViewHidden->trigger();
    EXPECT_FALSE(Window->tbViewHidden->isChecked());
    EXPECT_EQ(Display.Identity, identity + 2);
    Report(37, 0);
    EXPECT_FALSE(shown());

    // A model of the same family chosen offline switches it off again.
    Window->tbViewHidden->trigger();
    Report(37, 0);
    ASSERT_TRUE(shown());
    // The scripted dialog accepts at once and returns this number as the chosen model.
    Selection.Result = 12;
    Window->Selectfileconfiguration1Click();
    EXPECT_FALSE(Window->tbViewHidden->isChecked());
    Report(37, 0);
    EXPECT_FALSE(shown());
}

TEST_F(Layout, TheAnalogueInputFollowsTheModuleOnTheBigServos)
{
    Switch(14);
    CParamControl* ain = Find(170, "Analogue input AIN1");
    // The module type is set directly, so the row follows only when LayoutControls runs.
    Window->FModuleType = 51;
    Window->LayoutControls(1);
    EXPECT_EQ(ain->Visibility(), 0u);
    Window->FModuleType = 3;
    Window->LayoutControls(1);
    EXPECT_EQ(ain->Visibility(), 0xFFFFu);
}

TEST_F(Layout, AShortWindowFoldsAnEmptyErrorListAwayAndATallOneOpensIt)
{
    Switch(14);
    // The order of the heights matters, since between the two limits the list stays as it was: 800
    // leaves it open, 769 folds it, 900 keeps it folded and 901 opens it again.
    for (const auto& [height, collapsed] : {std::pair{800, 0}, std::pair{769, 1}, std::pair{900, 1}, std::pair{901, 0}}) {
        Window->resize(Window->width(), height);
        Window->LayoutControls(1);
        Drain();
        // Group 7 is the Errors heading of the big servo table, and the error list row carries the
        // same number in its top byte.
        EXPECT_EQ(ExpandCollapseState[7], collapsed) << height;
    }
}
