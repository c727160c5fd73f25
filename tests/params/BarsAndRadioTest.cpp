// Group bars (collapse, column and row breaks) and the radio groups, which write only on a
// mouse release over a button.
#include "ParamTestKit.h"

#include "params/CollapseButton.h"
#include "params/ExpandCollapseState.h"
#include "params/ParamControlBar.h"
#include "params/ParamControlBar2.h"
#include "params/ParamControlRadioGroup.h"
#include "params/ParamControlRadioGroup2.h"
#include "params/ParamControlRadioInverter.h"
#include "platform/WindowMessages.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>

using namespace vx;
using namespace vxtest;

namespace {

// Fixture for the group bars. Each bar is a local of its test and so is freed before the panel
// that is its parent.
class Bars : public testing::Test {
protected:
    void SetUp() override
    {
        // The collapse bytes are global, so a group left collapsed by one test would change the
        // next one without this reset.
        ExpandCollapseState.fill(0);
        // The height matters to the column break test, whose line runs from y 5 to the panel's
        // bottom: 600 - 5 = 595.
        Panel.resize(900, 600);
    }
    template <class TBar>
    std::unique_ptr<TBar> Make(const InitParamRow& row)
    {
        // Construction and Create are separate steps, and both take the same row.
        auto bar = std::make_unique<TBar>(&Panel, Host, row, 10, 10);
        bar->Create(row);
        return bar;
    }
    TFakeHost Host;
    QWidget Panel;
};

} // namespace

TEST_F(Bars, AHeadingWithoutGroupRelaysOutWithoutChangingAnyGroup)
{
    // After the caption and its id come the style (1 is a heading), the group and the short-line
    // flag. Group 0 means no group, and such a heading has a short line left of its caption.
    auto bar = Make<CParamControlBar>(MakeRow(3, 0xFFFF, "Motion", 0, 1, 0, 0));
    ASSERT_NE(bar->Parts().LeftLine, nullptr);
    EXPECT_EQ(bar->Parts().LeftLine->size(), QSize(16, 2));
    EXPECT_TRUE(Host.Recorder.Take().empty());  // bars bind nothing
    // The heading takes 12 pixels of height and leaves x alone: from (20, 30) the next control
    // goes to (20, 42). Caption and lines are placed relative to the same point, the caption 17
    // right and 1 down.
    EXPECT_EQ(bar->Layout(true, 20, 30), QPoint(20, 42));
    EXPECT_EQ(bar->Parts().CaptionLabel->pos(), QPoint(37, 31));
    EXPECT_EQ(bar->Parts().LeftLine->pos(), QPoint(20, 37));
    EXPECT_EQ(bar->Parts().RightLine->x(), 20 + bar->Parts().CaptionLabel->width() + 19);
    // The whole array is compared, so a write to byte 0 by the group-less heading would show up
    // too.
    const auto before = ExpandCollapseState;
    Click(bar->Parts().CollapseButton, QPoint(5, 5));
    EXPECT_EQ(ExpandCollapseState, before);
    const auto posts = Host.Recorder.Take();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].Code, WM_VX_RELAYOUT);
}

TEST_F(Bars, AHeadingWithAGroupTogglesItsByte)
{
    auto bar = Make<CParamControlBar>(MakeRow(3, 0xFFFF, "Filter", 0, 1, 7, 0));
    // With a group there is no left line, so code that uses LeftLine has to allow for null.
    EXPECT_EQ(bar->Parts().LeftLine, nullptr);
    bar->ToggleCollapsed();
    // The group number is the index into the array. Two toggles bring the byte back to 0, and each
    // one asks for a new layout.
    EXPECT_EQ(ExpandCollapseState[7], 1);
    EXPECT_TRUE(bar->Parts().CollapseButton->Collapsed());
    bar->ToggleCollapsed();
    EXPECT_EQ(ExpandCollapseState[7], 0);
    EXPECT_EQ(Host.Recorder.Take(WM_VX_RELAYOUT).size(), 2u);
}

TEST_F(Bars, AShortHeadingLineIs37PixelsShorter)
{
    auto full = Make<CParamControlBar>(MakeRow(3, 0xFFFF, "Gain", 0, 1, 2, 0));
    auto shorter = Make<CParamControlBar>(MakeRow(3, 0xFFFF, "Gain", 0, 1, 2, 1));
    // Both captions are the same text, so their widths cancel out and only the flag's 37 pixels
    // remain. A caption 40 wide gives lines of 211 and 174.
    EXPECT_EQ(full->Parts().RightLine->width() - shorter->Parts().RightLine->width(), 37);
    EXPECT_EQ(full->Parts().RightLine->width(), 251 - full->Parts().CaptionLabel->width());
}

TEST_F(Bars, BreaksMoveTheNextControl)
{
    auto column = Make<CParamControlBar>(MakeRow(3, 0xFFFF, "Vertical Bar", 0, 2, 0));
    // A column break ignores the incoming y of 200 and returns -1 for it, unlike a heading, which
    // returns a real position further down.
    EXPECT_EQ(column->Layout(true, 10, 200), QPoint(315, -1));
    EXPECT_EQ(column->Parts().LeftLine->geometry(), QRect(300, 5, 2, 595));

    auto column2 = Make<CParamControlBar2>(MakeRow(20, 0xFFFF, "Vertical Bar", 0, 2, 0));
    EXPECT_EQ(column2->Layout(true, 10, 200), QPoint(285, -1));
    EXPECT_EQ(column2->Parts().LeftLine->x(), 420);

    auto spacing = Make<CParamControlBar>(MakeRow(3, 0xFFFF, "Spacing", 0, 3, 0));
    // Spacing does return a real y: 40 becomes 159, which is 119 further down, and x moves from 10
    // to 15. Only the left line stays visible.
    EXPECT_EQ(spacing->Layout(true, 10, 40), QPoint(15, 159));
    EXPECT_EQ(spacing->Parts().LeftLine->x(), 275);
    EXPECT_EQ(spacing->Parts().LeftLine->width(), 16);
    EXPECT_TRUE(spacing->Parts().CaptionLabel->isHidden());
    EXPECT_TRUE(spacing->Parts().RightLine->isHidden());

    // These styles create no widgets and hand the position back unchanged, so the next control
    // takes their place.
    for (int style : {0, 4}) {
        auto none = Make<CParamControlBar>(MakeRow(3, 0xFFFF, "None", 0, style, 0));
        EXPECT_TRUE(none->OwnedWidgets().empty());
        EXPECT_EQ(none->Layout(true, 10, 40), QPoint(10, 40));
    }
}

TEST_F(Bars, Bar2HeadingLineIs236LessTheCaption)
{
    auto bar = Make<CParamControlBar2>(MakeRow(20, 0xFFFF, "Old", 0, 1, 3));
    // The same rule as for the other bar class but with 236 in place of 251, so the line is 15
    // pixels shorter for an equally wide caption.
    EXPECT_EQ(bar->Parts().RightLine->width(), 236 - bar->Parts().CaptionLabel->width());
    bar->ToggleCollapsed();
    // Both bar classes keep their state in the same array, so bars with the same group number
    // share one byte.
    EXPECT_EQ(ExpandCollapseState[3], 1);
}

namespace {

// "Startup mode": register 37, bits 0 to 4, four options; option 2 cannot be chosen.
InitParamRow ModeRow(int code)
{
    // Each option is a value followed by its text, and the value is not the button's index: button
    // 3 stands for 11. The value -1 marks the option that cannot be chosen.
    return MakeRow(code, 0xFFFF, "Startup mode", 0, 0, 37, 8100, 0, 5, 4, 0, "Passive", 1, "Velocity", -1,
                   "Reserved", 11, "Position");
}

class RadioGroups : public testing::Test {
protected:
    void SetUp() override { Panel.resize(400, 400); }
    // Lays out and shows the group as well, since the tests send real mouse and key events to its
    // buttons. Create leaves a bind message in the recorder, which tests that count writes take
    // out first.
    template <class TRadio>
    std::unique_ptr<TRadio> Make(const InitParamRow& row)
    {
        auto radio = std::make_unique<TRadio>(&Panel, Host, row, 10, 10);
        radio->Create(row);
        radio->Layout(true, 10, 10);
        Panel.show();
        return radio;
    }
    QRadioButton* Button(CParamControlRadioGroup& radio, int i) { return radio.Buttons()[static_cast<std::size_t>(i)]; }

    TFakeHost Host;
    QWidget Panel;
};

} // namespace

TEST_F(RadioGroups, SizesFollowTheOptionCount)
{
    auto radio = Make<CParamControlRadioGroup>(ModeRow(4));
    // The last of the four buttons starts at y 60 inside a box 81 high, and the group reports one
    // pixel more than its box.
    EXPECT_EQ(radio->GroupBox()->height(), 81);
    EXPECT_EQ(radio->GetHeight(), 82);
    EXPECT_EQ(radio->GroupBox()->width(), 255);
    EXPECT_EQ(Button(*radio, 3)->geometry().topLeft(), QPoint(8, 60));
    // The field starts at 0, which is the first option's value, so that button is checked before
    // any value arrives.
    EXPECT_TRUE(Button(*radio, 0)->isChecked());
    EXPECT_FALSE(Button(*radio, 2)->isEnabled());
    EXPECT_TRUE(radio->Savable());
    const auto posts = Host.Recorder.Take();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].Code, WM_VX_BINDCONTROL);
    EXPECT_EQ(posts[0].WParam, 37);
}

TEST_F(RadioGroups, AReleaseOverTheButtonWritesAndOneOutsideWritesNothing)
{
    auto radio = Make<CParamControlRadioGroup>(ModeRow(4));
    Host.Recorder.Take();
    QRadioButton* position = Button(*radio, 3);
    MousePress(position, QPoint(4, 4));
    // The press is inside the button both times; the releases lie 5 pixels past its right edge and
    // 3 above its top. Neither may write or change the field.
    MouseRelease(position, QPoint(position->width() + 5, 4));
    MousePress(position, QPoint(4, 4));
    MouseRelease(position, QPoint(4, -3));
    EXPECT_TRUE(Host.Recorder.Take().empty());
    EXPECT_EQ(radio->GetFieldValue(), 0u);

    MousePress(position, QPoint(4, 4));
    MouseRelease(position, QPoint(4, 4));
    const auto posts = Host.Recorder.Take();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].Code, WM_VX_WRITEREG);
    EXPECT_EQ(posts[0].WParam, 37);
    // The plain group sends 0 here. The new field value is already held by the control when the
    // message goes out, and the click does not set the changed flag.
    EXPECT_EQ(posts[0].LParam, 0);
    EXPECT_EQ(radio->GetFieldValue(), 11u);
    EXPECT_FALSE(radio->Modified());
}

TEST_F(RadioGroups, AButtonChosenWithTheKeyboardOrARefreshWritesNothing)
{
    auto radio = Make<CParamControlRadioGroup>(ModeRow(4));
    Host.Recorder.Take();
    Button(*radio, 0)->setFocus();
    // Down moves the check from button 0 to button 1, so the selection really changes without a
    // mouse release.
    PressKey(Button(*radio, 0), Qt::Key_Down);
    PressKey(Button(*radio, 1), Qt::Key_Space);
    EXPECT_TRUE(Button(*radio, 1)->isChecked());
    // The value is 0xFFEB; its low five bits are 0x0B, or 11, which selects button 3. Bits outside
    // the field must not disturb the choice.
    radio->SetValue(0x0B | 0xFFE0);
    EXPECT_TRUE(Button(*radio, 3)->isChecked());
    radio->SetValue(0x1F);  // no option has 31: the first button
    EXPECT_TRUE(Button(*radio, 0)->isChecked());
    EXPECT_TRUE(Host.Recorder.Take().empty());
    // The first button is only what is displayed: the unmatched 31 is kept and goes into the setup
    // file, so saving does not turn it into 0.
    EXPECT_EQ(radio->GetSaveLine(), "Startup mode              = 31");
}

TEST_F(RadioGroups, ADisabledOptionCannotBeChosen)
{
    auto radio = Make<CParamControlRadioGroup>(ModeRow(4));
    Host.Recorder.Take();
    // Calls the handler directly because Qt delivers no mouse events to a disabled button; the
    // handler itself has to refuse the option.
    radio->RadioMouseUp(2, QPoint(2, 2));
    EXPECT_TRUE(Host.Recorder.Take().empty());
}

TEST_F(RadioGroups, TheActualModeBoxTravelsWithTheWrite)
{
    auto radio = Make<CParamControlRadioGroup2>(ModeRow(5));
    ASSERT_NE(radio->ActualModeBox(), nullptr);
    EXPECT_TRUE(radio->ActualModeBox()->isChecked());
    EXPECT_EQ(radio->ActualModeBox()->text(), "Change actual mode");
    // At the group's top right, 10 pixels in; 120 wide unless its caption needs more.
    const QRect box = radio->ActualModeBox()->geometry();
    // The right edge is measured from the group's width of 255, so a wider caption makes the box
    // grow to the left.
    EXPECT_EQ(box.x() + box.width(), 255 - 10);
    EXPECT_EQ(box.y(), 10);
    EXPECT_GE(box.width(), 120);
    Host.Recorder.Take();
    Click(Button(*radio, 1), QPoint(3, 3));
    // Unticking the box sends no write of its own. Its state is read at the click, so the first
    // write carries 1 and the second 0.
    radio->ActualModeBox()->setChecked(false);
    Click(Button(*radio, 3), QPoint(3, 3));
    const auto posts = Host.Recorder.Take(WM_VX_WRITEREG);
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].LParam, 1);
    EXPECT_EQ(posts[1].LParam, 0);
}

TEST_F(RadioGroups, TheInverterWritesWithOneAndShowsItsPicture)
{
    auto radio = Make<CParamControlRadioInverter>(ModeRow(24));
    ASSERT_NE(radio->Picture(), nullptr);
    EXPECT_EQ(radio->Picture()->size(), QSize(150, 100));
    Host.Recorder.Take();
    Click(Button(*radio, 1), QPoint(3, 3));
    const auto posts = Host.Recorder.Take(WM_VX_WRITEREG);
    ASSERT_EQ(posts.size(), 1u);
    // The inverter group sends 1 here, where the plain group sends 0 for the same kind of click.
    EXPECT_EQ(posts[0].LParam, 1);
}
