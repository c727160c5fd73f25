// The base of the parameter controls: common cells, ids, setup-file lines, the user-changed
// flag and the widgets a control frees; the Info and Page kinds.
#include "ParamTestKit.h"

#include "params/ParamControlInfo.h"
#include "params/ParamControlPage.h"
#include "params/ParamLabel.h"
#include "platform/Errors.h"
#include "platform/WindowMessages.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace vx;
using namespace vxtest;

namespace {

// Builds a row for register 77 with hint 8000. Kind 1 reports the low 16 bits of the value and
// kind 2 all 32.
InitParamRow InfoRow(const char* caption, int kind, double scale = 1.0)
{
    return MakeRow(13, 0, caption, 0, 77, 8000, kind, scale);
}

// Controls are created as locals inside the tests, so they are freed before the panel and the host
// they were given.
class ControlBase : public testing::Test {
protected:
    TFakeHost Host;
    QWidget Panel;
};

} // namespace

TEST_F(ControlBase, SaveLinePadsTheCaptionToTwentyFiveCharacters)
{
    // An empty caption gets 24 spaces before " = ", one less than the 25 characters that other
    // short captions are padded to.
    EXPECT_EQ(FormatSaveLine("", -5), std::string(24, ' ') + " = -5");
    EXPECT_EQ(FormatSaveLine(std::string(24, 'a'), 1), std::string(24, 'a') + "  = 1");
    // A caption longer than the column is not cut; the line simply grows.
    EXPECT_EQ(FormatSaveLine(std::string(30, 'b'), 2), std::string(30, 'b') + " = 2");
    EXPECT_EQ(FormatSaveLine("Gain", 12), "Gain                      = 12");
}

TEST_F(ControlBase, InfoHoldsTheReportedValueAndIgnoresLoadedLines)
{
    const InitParamRow narrowRow = InfoRow("Info 16", 1, 0.5);
    CParamControlInfo narrow(&Panel, Host, narrowRow, 10, 10);
    narrow.Create(narrowRow);
    const InitParamRow wideRow = InfoRow("Info 32", 2);
    CParamControlInfo wide(&Panel, Host, wideRow, 10, 10);
    wide.Create(wideRow);

    // Both controls get the same 32-bit value; the narrow one returns only 0x5678, and its scale
    // of 0.5 is not applied to that result.
    narrow.SetValue(0x12345678);
    wide.SetValue(0x12345678);
    EXPECT_EQ(narrow.GetValue(), 0x5678);
    EXPECT_EQ(wide.GetValue(), 0x12345678);
    EXPECT_EQ(narrow.GetScale(), 0.5);

    narrow.LoadFromText("99");
    // The full value stays stored behind the narrow reading, and the save line writes it whole:
    // 305419896 is 0x12345678.
    EXPECT_EQ(narrow.StoredValue(), 0x12345678);
    EXPECT_FALSE(narrow.Modified());
    EXPECT_EQ(narrow.GetSaveLine(), "Info 16                   = 305419896");
    EXPECT_TRUE(narrow.OwnedWidgets().empty());

    const auto posts = Host.Recorder.Take();
    // One bind message per Create; setting values and loading text add none. The message carries
    // the control's id, which the receiver turns back into a control with FindById.
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].Code, WM_VX_BINDCONTROL);
    EXPECT_EQ(posts[0].WParam, 77);
    EXPECT_EQ(posts[0].LParam, narrow.Id());
    EXPECT_EQ(CParamControl::FindById(posts[1].LParam), &wide);
}

TEST_F(ControlBase, LoadFromTextMarksTheControlChangedAndRefusesNonNumbers)
{
    const InitParamRow row = MakeRow(17, 0, "Label", 0, 5, 0);
    CParamLabel label(&Panel, Host, row, 10, 10);
    label.Create(row);
    label.LoadFromText("-12");
    EXPECT_EQ(label.StoredValue(), -12);
    EXPECT_TRUE(label.Modified());
    // Text after the number and a number beyond the 32-bit range are both refused, and the value
    // loaded before survives the exception.
    EXPECT_THROW(label.LoadFromText("12x"), Exception);
    EXPECT_THROW(label.LoadFromText("99999999999"), Exception);
    EXPECT_EQ(label.StoredValue(), -12);
}

TEST_F(ControlBase, TakeModifiedPostsOnEveryCallAndClearsTheFlag)
{
    const InitParamRow row = MakeRow(17, 0, "Label", 0, 5, 0);
    CParamLabel label(&Panel, Host, row, 10, 10);
    label.Create(row);
    label.LoadFromText("1");
    // Drops the messages sent so far, so that the two counted below come from TakeModified alone.
    Host.Recorder.Take();
    EXPECT_TRUE(label.TakeModified());
    // The second call finds the flag already cleared and returns false, yet it posts the same
    // message as the first. A receiver cannot tell from the message whether anything had changed.
    EXPECT_FALSE(label.TakeModified());
    const auto posts = Host.Recorder.Take();
    ASSERT_EQ(posts.size(), 2u);
    for (const auto& post : posts) {
        EXPECT_EQ(post.Code, WM_VX_MODIFIED);
        EXPECT_EQ(post.WParam, 0);
        EXPECT_EQ(post.LParam, 1);
    }
}

TEST_F(ControlBase, IdsAreNeverReusedAndCarryTheGeneration)
{
    const InitParamRow row = InfoRow("Info", 1);
    // Kept outside the block so that the id outlives its control.
    TControlId first = 0;
    {
        CParamControlInfo info(&Panel, Host, row, 0, 0);
        first = info.Id();
        EXPECT_EQ(CParamControl::FindById(first), &info);
    }
    // Destroying a control takes its id out of the lookup, so a late message that still carries
    // the id finds nothing instead of a dangling pointer.
    EXPECT_EQ(CParamControl::FindById(first), nullptr);
    RaiseControlGeneration();
    CParamControlInfo next(&Panel, Host, row, 0, 0);
    EXPECT_NE(next.Id(), first);
    // The generation is part of the id itself, so an id from before the raise can be recognised
    // without looking up its control.
    EXPECT_EQ(GenerationOf(next.Id()), ControlGeneration());
    EXPECT_GT(GenerationOf(next.Id()), GenerationOf(first));
    EXPECT_EQ(CParamControl::FindById(first), nullptr);
}

TEST_F(ControlBase, CommonCellsFollowTheLayoutOfTheKind)
{
    // A bit row has one more cell ahead of the register, the group caption id 20001, so its
    // register and hint sit one place later than in the info row below.
    const InitParamRow bitRow = MakeRow(7, InitParam(TCellOverride{0x01000003}), "Check", 12, 20001, 40, 8005, 3, 1);
    const InitParamRow infoRow = MakeRow(13, 0x2FFFF, "Info", 13, 41, 8006, 1);
    CParamControlInfo info(&Panel, Host, infoRow, 0, 0);
    EXPECT_EQ(info.Register(), 41);
    EXPECT_EQ(info.HintId(), 8006);
    EXPECT_EQ(info.Visibility(), 0x2FFFFu);
    EXPECT_EQ(info.CaptionId(), 13);
    EXPECT_EQ(info.Mask(), 0xFFFFu);
    // A bit row: the override replaces the visibility word.
    CParamControlInfo asBits(&Panel, Host, bitRow, 0, 0);
    // The kind in the row decides how cells are read, not the class of the control: this Info
    // control reads a kind 7 row by the bit layout.
    EXPECT_EQ(asBits.Register(), 40);
    EXPECT_EQ(asBits.GroupCaptionId(), 20001);
    EXPECT_EQ(asBits.HintId(), 8005);
    EXPECT_EQ(asBits.Visibility(), 0x01000003u);
}

TEST_F(ControlBase, LabelShowsTheWholeSignedValue)
{
    const InitParamRow row = MakeRow(17, 0, "Counter", 0, 5, 0);
    CParamLabel label(&Panel, Host, row, 10, 10);
    label.Create(row);
    label.SetValue(static_cast<std::int32_t>(0xFFFFFFFFu));
    // All 32 bits set read as -1, so the label treats the value as signed and does not cut it to
    // 16 bits.
    EXPECT_EQ(label.ValueLabel()->text(), "-1");
    EXPECT_EQ(label.GetValue(), -1);
    // The label takes 10 pixels of height and leaves x alone, while its value text stands 20
    // pixels to the right of the given position.
    EXPECT_EQ(label.Layout(true, 10, 20), QPoint(10, 30));
    EXPECT_EQ(label.ValueLabel()->pos(), QPoint(30, 20));
    EXPECT_EQ(label.GetSaveLine(), "Counter                   = -1");
    const auto posts = Host.Recorder.Take();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].Code, WM_VX_BINDCONTROL);
}

TEST_F(ControlBase, PageMakesASheetWithAScrollAreaOnAPageControlOnly)
{
    QTabWidget pages;
    pages.resize(600, 400);
    Host.LangTexts[1500] = "";
    const InitParamRow row = MakeRow(9, 0, "Registers", 1500, 1);
    auto page = std::make_unique<CParamControlPage>(&pages, Host, row, 10, 10);
    page->Create(row);
    ASSERT_FALSE(page->NoSheet());
    EXPECT_TRUE(Host.Recorder.Take().empty());  // pages bind nothing
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages.tabText(0), "Registers");
    EXPECT_EQ(page->ScrollBox()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(page->ScrollBox()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Controls of the page must have this widget as their parent, not the tab or the scroll area,
    // or they would not scroll with it.
    QWidget* client = page->GetClientParent();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client, page->ScrollBox()->widget());

    const InitParamRow labelRow = MakeRow(17, 0, "On sheet", 0, 5, 0);
    auto onSheet = std::make_unique<CParamLabel>(client, Host, labelRow, 10, 10);
    onSheet->Create(labelRow);
    // Much taller than the 400-pixel tab widget, so that once shown the scroll bar has enough
    // range to accept 300.
    client->resize(600, 2000);
    pages.show();
    page->ScrollBox()->verticalScrollBar()->setValue(300);
    ASSERT_EQ(page->ScrollBox()->verticalScrollBar()->value(), 300);
    // The given position is ignored: controls on the page start again at x 5. Layout also scrolls
    // back to the top, and the page takes no height of its own.
    EXPECT_EQ(page->Layout(true, 40, 50), QPoint(5, -1));
    EXPECT_EQ(page->ScrollBox()->verticalScrollBar()->value(), 0);
    EXPECT_EQ(page->GetHeight(), 0);
    // Hiding a page only hides its tab; the sheet stays in the tab widget until the page is
    // destroyed, which brings the count down to 0 below.
    page->Layout(false, 0, 0);
    EXPECT_FALSE(pages.isTabVisible(0));
    // The page goes first, as the family switch frees them: its sheet takes the label's widgets,
    // which are then freed once.
    page.reset();
    EXPECT_TRUE(onSheet->OwnedWidgets().empty());
    onSheet.reset();
    EXPECT_EQ(pages.count(), 0);

    // The parent here is a plain widget rather than a tab widget, so no sheet is made and the
    // page's controls go straight onto the parent.
    QWidget statusPanel;
    const InitParamRow dummy = MakeRow(9, 0, "DummyPage", 0, 0);
    CParamControlPage dummyPage(&statusPanel, Host, dummy, 10, 10);
    dummyPage.Create(dummy);
    EXPECT_TRUE(dummyPage.NoSheet());
    EXPECT_EQ(dummyPage.GetClientParent(), &statusPanel);
}
