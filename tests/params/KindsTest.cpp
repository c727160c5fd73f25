// Every kind through its widgets: the bind and poll requests it posts at creation, a refresh
// from the motor that writes nothing, and the user actions of check boxes, lists, lamps and
// the status text list.
#include "ParamTestKit.h"

#include "params/ExpandCollapseState.h"
#include "params/Form1.h"
#include "params/LampImage.h"
#include "params/LampImageList.h"
#include "params/ParamBitLamps.h"
#include "params/ParamBitLamps2.h"
#include "params/ParamBitLamps3.h"
#include "params/ParamControlBar.h"
#include "params/ParamControlBar2.h"
#include "params/ParamControlBitList.h"
#include "params/ParamControlBitStrView.h"
#include "params/ParamControlBitView.h"
#include "params/ParamControlCheckBox.h"
#include "params/ParamControlCheckBoxBit.h"
#include "params/ParamControlCombo.h"
#include "params/ParamControlCombo2.h"
#include "params/ParamControlCombo3.h"
#include "params/ParamControlComboLabel.h"
#include "params/ParamControlEdit.h"
#include "params/ParamControlInfo.h"
#include "params/ParamControlPage.h"
#include "params/ParamControlRadioGroup.h"
#include "params/ParamControlRadioGroup2.h"
#include "params/ParamControlRadioInverter.h"
#include "params/ParamLabel.h"
#include "params/ParamOutputSelect1.h"
#include "params/TickerMemo.h"
#include "platform/WindowMessages.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTimer>
#include <QWheelEvent>

#include <gmock/gmock.h>

#include <functional>
#include <memory>

using namespace vx;
using namespace vxtest;

namespace {

// Eight lamp pictures of 12 x 12: even indices lit, odd ones dark.
class LampPictures {
public:
    // Builds the list, then publishes it through the global pointer, so a fixture that owns a
    // LampPictures must have it constructed before a lamp control looks up its pictures.
    LampPictures() : FList(QSize(12, 12), QColor(Qt::white))
    {
        for (int i = 0; i < 8; ++i) {
            QPixmap picture(12, 12);
            picture.fill(i % 2 ? Qt::darkGreen : Qt::green);
            FList.Add(picture);
        }
        LampImageList = &FList;
    }
    // Clears the global pointer before FList dies, so nothing is left pointing into a finished
    // fixture.
    ~LampPictures() { LampImageList = nullptr; }

private:
    TLampImageList FList;
};

// Holds the address of the global pointer, not of a list. The rows of the suite below are built
// before a fixture exists, when the pointer has no list yet; the lookup goes through it later and
// finds the list of the running test.
const TCellRef kLamps{&LampImageList};

using TFactory = std::function<std::unique_ptr<CParamControl>(QWidget*, TParamHost&, const InitParamRow&)>;

// Wraps the constructor of T in a common signature, so that kinds of different classes can stand
// in one table of cases. The control is constructed at (10, 10) but not created: the caller still
// has to call Create with the same row.
template <class T>
TFactory Maker()
{
    return [](QWidget* parent, TParamHost& host, const InitParamRow& row) {
        return std::unique_ptr<CParamControl>(new T(parent, host, row, 10, 10));
    };
}

// One kind with its row and the requests expected of it. PollWidth and Binds are independent: a
// bar has neither, an editable entry only binds, and a status entry does both.
struct TKindCase {
    const char* Name;
    TFactory Make;
    InitParamRow Row;
    // Goes into the upper 16 bits of the poll request's WParam, above the register number.
    int PollWidth;   // 0: no cyclic read asked
    bool Binds;
};

// Pictures stands first so that it is built before the panel and destroyed after it. The control
// of each case is local to the test body and therefore goes before all three members.
class EveryKind : public testing::TestWithParam<TKindCase> {
protected:
    LampPictures Pictures;
    TFakeHost Host;
    QWidget Panel;
};

} // namespace

// Runs once for each row of the table below. The first half checks the posts of Create alone, the
// second half those of layout, showing and refreshes, with the recorder emptied in between.
TEST_P(EveryKind, AsksForItsRequestsAtCreationAndNeverWritesOnARefresh)
{
    const TKindCase& c = GetParam();
    Panel.resize(800, 600);
    std::unique_ptr<CParamControl> control = c.Make(&Panel, Host, c.Row);
    control->Create(c.Row);
    // Emptying the recorder here keeps the creation posts out of the refresh check further down.
    const auto created = Host.Recorder.Take();
    std::vector<TPost> requests;
    for (const auto& post : created)
        if (post.Code == WM_VX_POLLREG || post.Code == WM_VX_BINDCONTROL)
            requests.push_back(post);
    // Index of the next expected request. It moves on only for requests the case asks for, so the
    // poll must come before the bind, and the size check at the end catches any extra one.
    std::size_t next = 0;
    if (c.PollWidth) {
        ASSERT_GT(requests.size(), next);
        EXPECT_EQ(requests[next].Code, WM_VX_POLLREG);
        // Register in the low word, width in the high word: register 28 with width 2 gives 28 +
        // 131072 = 131100.
        EXPECT_EQ(requests[next].WParam, control->Register() + (c.PollWidth << 16));
        EXPECT_EQ(requests[next].LParam, 0);
        ++next;
    }
    if (c.Binds) {
        ASSERT_GT(requests.size(), next);
        EXPECT_EQ(requests[next].Code, WM_VX_BINDCONTROL);
        EXPECT_EQ(requests[next].WParam, control->Register());
        EXPECT_EQ(requests[next].LParam, control->Id());
        ++next;
    }
    EXPECT_EQ(requests.size(), next) << "no further requests";
    EXPECT_EQ(CountOf(created, WM_VX_WRITEREG), 0);

    control->Layout(true, 10, 10);
    Panel.show();
    // The values cover a single bit, mixed bits, all bits set, all clear, and a number above 16
    // bits. The last, 2293761, is an option value of the OutputSelect1 row; for many other rows
    // these match no option, which must not cause a write either.
    for (std::int32_t value : {1, 0x55AA, -1, 0, 0x12345678, 2293761})
        control->SetValue(value);
    control->UpdateDisplay();
    // Hiding the row is part of the check: it must not post a write any more than showing it does.
    control->Layout(false, 10, 10);
    const auto refreshed = Host.Recorder.Take();
    EXPECT_EQ(CountOf(refreshed, WM_VX_WRITEREG), 0);
    EXPECT_EQ(CountOf(refreshed, WM_VX_MODULEOUTPUTS), 0);
    // A value that came from the motor is not a user change, so the control must not count as
    // modified.
    EXPECT_FALSE(control->Modified());
}

// In the rows with options a count stands before the value and text pairs, as in 2, 0, "A", 1,
// "B", and it has to match them. BitViewWide differs from BitView in its field, which starts at
// bit 16 instead of 0, and its poll width is 4 instead of 2. The names at the front become test
// names, so they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EveryKind,
    testing::Values(
        TKindCase{"EditEditable", Maker<CParamControlEdit>(),
                  MakeRow(1, 0xFFFF, "Edit", 0, 21, 0, "", "", 1 | 0x2000, 0, 10, 1.0, 0), 0, true},
        TKindCase{"EditStatus", Maker<CParamControlEdit>(), MakeRow(1, 0xFFFF, "Edit", 0, 21, 0, "", "", 1, 0, 10, 1.0, 0),
                  2, true},
        TKindCase{"Bar", Maker<CParamControlBar>(), MakeRow(3, 0xFFFF, "Bar", 0, 1, 4), 0, false},
        TKindCase{"Bar2", Maker<CParamControlBar2>(), MakeRow(20, 0xFFFF, "Bar", 0, 2, 0), 0, false},
        TKindCase{"RadioGroup", Maker<CParamControlRadioGroup>(),
                  MakeRow(4, 0xFFFF, "Radio", 0, 0, 22, 0, 0, 2, 2, 0, "A", 1, "B"), 0, true},
        TKindCase{"RadioGroup2", Maker<CParamControlRadioGroup2>(),
                  MakeRow(5, 0xFFFF, "Radio", 0, 0, 37, 0, 0, 5, 2, 0, "A", 1, "B"), 0, true},
        TKindCase{"RadioInverter", Maker<CParamControlRadioInverter>(),
                  MakeRow(24, 0xFFFF, "Radio", 0, 0, 23, 0, 0, 1, 2, 0, "A", 1, "B"), 0, true},
        TKindCase{"BitView", Maker<CParamControlBitView>(),
                  MakeRow(6, 0xFFFF, "Mode", 0, 0, 2, 0, 0, 4, 0xFF0000, 2, 0, "Passive", 1, "Velocity"), 2, true},
        TKindCase{"BitViewWide", Maker<CParamControlBitView>(),
                  MakeRow(6, 0xFFFF, "Mode", 0, 0, 2, 0, 16, 4, 0xFF0000, 1, 0, "Passive"), 4, true},
        TKindCase{"CheckBox", Maker<CParamControlCheckBox>(), MakeRow(7, 0xFFFF, "Check", 0, 0, 24, 0, 3, 1), 0, true},
        TKindCase{"BitList", Maker<CParamControlBitList>(),
                  MakeRow(8, 0xFFFF, "Status", 0, 0, 25, 0, 0, 16, 0, 2, 0, "Ready", 3, "Busy"), 2, true},
        TKindCase{"Page", Maker<CParamControlPage>(), MakeRow(9, 0, "DummyPage", 0, 0), 0, false},
        TKindCase{"Combo", Maker<CParamControlCombo>(),
                  MakeRow(10, 0xFFFF, "Baud rate", 0, 0, 26, 0, 0, 3, 120, 2, 0, "9600", 1, "19200"), 0, true},
        TKindCase{"Info", Maker<CParamControlInfo>(), MakeRow(13, 0, "Info", 0, 27, 0, 2, 1.0), 0, true},
        TKindCase{"BitLamps", Maker<CParamBitLamps>(),
                  MakeRow(14, 0xFFFF, "Inputs", 0, 0, 28, 0, 0, 8, 1, kLamps, 0, 1, 0, 0, 0), 2, true},
        TKindCase{"BitStrView", Maker<CParamControlBitStrView>(),
                  MakeRow(15, 0xFFFF, "Errors", 0, 0, 35, 8200, 0, 4, 0xFF, 3, 0, "", 0, "E0", 0, "E1"), 2, true},
        TKindCase{"CheckBoxBit", Maker<CParamControlCheckBoxBit>(), MakeRow(16, 0xFFFF, "Bit", 0, 0, 29, 15), 0, true},
        TKindCase{"Label", Maker<CParamLabel>(), MakeRow(17, 0xFFFF, "Label", 0, 30, 0), 0, true},
        TKindCase{"ComboLabel", Maker<CParamControlComboLabel>(),
                  MakeRow(18, 0xFFFF, "S-Curve", 0, 0, 31, 0, 0, 2, 100, 2, 0, "Off", 1, "On"), 0, true},
        TKindCase{"Combo2", Maker<CParamControlCombo2>(),
                  MakeRow(19, 0xFFFF, "Level", 0, 0, 32, 0, 0, 1, 0, 2, 0, "Low", 1, "High"), 0, true},
        TKindCase{"BitLamps2", Maker<CParamBitLamps2>(),
                  MakeRow(21, 0xFFFF, "Outputs", 0, 0, 33, 0, 0, 4, 0, kLamps, 0, 1, 0, 0, 0, "O1", "O2", "O3", "O4"), 2,
                  true},
        TKindCase{"Combo3", Maker<CParamControlCombo3>(),
                  MakeRow(22, 0xFFFF, "Input selection", 0, 0, 93, 0, 0, 2, 0, 1, 0, "A", 4, 2, 1, 3, "B"), 0, true},
        TKindCase{"BitLamps3", Maker<CParamBitLamps3>(),
                  MakeRow(23, 0xFFFF, "Module", 0, 0, 4143, 0, 0, 4, 0, kLamps, 2, 0, 0, 0, 0, "In 0", "In 1"), 2, true},
        TKindCase{"OutputSelect1", Maker<CParamOutputSelect1>(),
                  MakeRow(25, 0xFFFF, "Digital Out 1", 0, 0, 115, 0, 0, 31, 0, 2, 2293760, "35:0  Overload", 2293761,
                          "35:1  Follow Err."),
                  0, true}),
    [](const testing::TestParamInfo<TKindCase>& info) { return std::string(info.param.Name); });

namespace {

// Fixture for the tests of single kinds. The recorder and the panel are shared by all controls a
// test makes, so posts of two controls end up in the same list.
class Kinds : public testing::Test {
protected:
    // Gives a control that is created, laid out and visible, with its creation posts thrown away.
    // Since that empties the shared recorder, a second Make also drops whatever an earlier control
    // has posted and the test has not yet taken.
    template <class T>
    std::unique_ptr<T> Make(const InitParamRow& row)
    {
        auto control = std::make_unique<T>(&Panel, Host, row, 10, 10);
        control->Create(row);
        control->Layout(true, 10, 10);
        Panel.show();
        // Take also delivers messages still in the queue, so nothing from creation turns up in a
        // test's first check.
        Host.Recorder.Take();
        return control;
    }
    void SetUp() override
    {
        Panel.resize(800, 600);
        // The state is global and outlives a test; without the reset a group collapsed or opened
        // by one test would still be so in the next.
        ExpandCollapseState.fill(0);
    }

    LampPictures Pictures;
    TFakeHost Host;
    QWidget Panel;
};

} // namespace

TEST_F(Kinds, ACheckBoxWritesOnlyWhenTheUserChangesIt)
{
    // The field is one bit wide and starts at bit 3, so 0x08 is the checked state.
    auto box = Make<CParamControlCheckBox>(MakeRow(7, 0xFFFF, "Enable", 0, 0, 24, 0, 3, 1));
    box->SetValue(0x08);
    EXPECT_TRUE(box->CheckBox()->isChecked());
    EXPECT_TRUE(Host.Recorder.Take().empty());
    // A point near the left edge falls on the box itself, whatever the length of the caption.
    Click(box->CheckBox(), QPoint(3, 3));
    const auto posts = Host.Recorder.Take(WM_VX_WRITEREG);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].WParam, 24);
    EXPECT_EQ(box->GetValue(), 0);
    // The save line pads the caption with spaces before the equals sign and gives the field as a
    // decimal number.
    EXPECT_EQ(box->GetSaveLine(), "Enable                    = 0");
}

// The row under a check box stands 18 pixels lower, and its lists and entry boxes 3 pixels
// above that.
TEST_F(Kinds, ACheckBoxEndsAboveTheListOfTheRowBelow)
{
    auto box = Make<CParamControlCheckBox>(MakeRow(7, 0xFFFF, "Invert Error output (O2)", 0, 0, 39, 0, 11, 1));
    auto combo = Make<CParamControlCombo>(MakeRow(10, 0xFFFF, "I/O Type", 0, 0, 39, 0, 5, 2, 120, 2, 0, "A", 1, "B"));
    // Layout returns the position for the next row, which is where the combo is then placed.
    const QPoint below = box->Layout(true, 10, 10);
    combo->Layout(true, below.x(), below.y() + 5);
    // Without a sideways overlap the check below would pass whatever the heights are, so this one
    // makes sure that it means something.
    ASSERT_GT(box->CheckBox()->geometry().right(), combo->ComboBox()->x()) << "the two overlap sideways";
    EXPECT_FALSE(box->CheckBox()->geometry().intersects(combo->ComboBox()->geometry()));
}

TEST_F(Kinds, ACheckBoxBitChangesOnlyItsBitOfTheWholeRegister)
{
    // The 15 after the register is the bit number, so the mask is 0x8000.
    auto box = Make<CParamControlCheckBoxBit>(MakeRow(16, 0xFFFF, "Bit 15", 0, 0, 29, 15));
    box->SetValue(0x12340001);
    EXPECT_FALSE(box->CheckBox()->isChecked());
    Click(box->CheckBox(), QPoint(3, 3));
    // 0x12340001 with bit 15 set is 0x12348001: the upper word and bit 0 come through the click
    // unchanged.
    EXPECT_EQ(box->GetValue(), 0x12348001);
    EXPECT_TRUE(box->Modified());
    EXPECT_EQ(Host.Recorder.Take(WM_VX_WRITEREG).size(), 1u);
    // A refresh after the user's change replaces the value and clears the box without a second
    // write.
    box->SetValue(0);
    EXPECT_FALSE(box->CheckBox()->isChecked());
    EXPECT_TRUE(Host.Recorder.Take(WM_VX_WRITEREG).empty());
}

TEST_F(Kinds, ABitViewShowsTheFirstOptionForAnUnknownValue)
{
    auto view = Make<CParamControlBitView>(MakeRow(6, 0xFFFF, "Actual mode", 0, 0, 2, 0, 0, 4, 0xFF0000, 2, 0, "Passive", 1,
                                                   "Velocity"));
    view->SetValue(1);
    EXPECT_EQ(view->ValueLabel()->text(), "  Velocity  ");
    // 9 fits the four bit field but has no option, so the view falls back to the first one instead
    // of keeping "Velocity".
    view->SetValue(9);
    EXPECT_EQ(view->ValueLabel()->text(), "  Passive  ");
    // With an option count of 0 there is no first option to fall back on, and the view shows
    // dashes.
    auto empty = Make<CParamControlBitView>(MakeRow(6, 0xFFFF, "None", 0, 0, 2, 0, 0, 4, 0, 0));
    EXPECT_EQ(empty->ValueLabel()->text(), "---");
}

TEST_F(Kinds, ABitListGreysTheClearBits)
{
    auto list = Make<CParamControlBitList>(MakeRow(8, 0xFFFF, "Status", 0, 0, 25, 0, 4, 8, 0, 2, 0, "Ready", 3, "Busy"));
    // The option values are bit numbers within the field, not field values. The field starts at
    // bit 4, so 0x80 shifted down is 8, which is bit 3: "Busy" is enabled and "Ready", bit 0, is
    // grey.
    list->SetValue(0x80);
    EXPECT_FALSE(list->Labels()[0]->isEnabled());
    EXPECT_TRUE(list->Labels()[1]->isEnabled());
    auto single = Make<CParamControlBitList>(MakeRow(8, 0xFFFF, "One", 0, 0, 25, 0, 0, 8, 0, 1, 0, "Only"));
    const int bottom = 30 + single->Labels()[0]->height();
    // The next row starts 4 pixels above the lower edge of the last label, so the rows move closer
    // together.
    EXPECT_EQ(single->Layout(true, 10, 30).y(), bottom - 4);
}

TEST_F(Kinds, TheErrorListTicksWithFourTextsAndStopsWhenOneGoes)
{
    Host.StringTable = {{8200, "help 0"}, {8201, "help 1"}, {8202, "help 2"}, {8203, "help 3"}};
    // The 5 in the top byte ties the row to entry 5 of ExpandCollapseState. Option 0 is the text
    // for no error; bit n of the register belongs to option n + 1, so bit 0 is "Overload" and bit
    // 4 "Function error". Help texts count from 8200 by bit number, and the bit of "-" uses up a
    // number too.
    const InitParamRow row = MakeRow(15, 0x05000000 | 0xFFFF, "Error List", 0, 0, 35, 8200, 0, 6, 0xFF, 6, 0, "None", 0,
                                     "Overload", 0, "-", 0, "Over voltage", 0, "Follow error", 0, "Function error");
    // Set before the view exists, so that it starts in a collapsed group.
    ExpandCollapseState[5] = 1;
    auto view = std::make_unique<CParamControlBitStrView>(&Panel, Host, row, 10, 10);
    view->Create(row);
    Host.Recorder.Take();
    EXPECT_EQ(view->Layout(true, 10, 10), QPoint(10, 20 + 53));
    view->Layout(false, 10, 10);  // the group is collapsed: the list is hidden

    view->SetValue(0x01);
    EXPECT_EQ(ExpandCollapseState[5], 0);  // the first text opened the group
    EXPECT_EQ(Host.Recorder.Take(WM_VX_RELAYOUT).size(), 1u);
    view->Layout(true, 10, 10);
    view->SetValue(0x02 | 0x01);  // "-" is never listed
    // Bits 0 to 3 give "Overload", "-", "Over voltage" and "Follow error". Without the dash three
    // lines are left, which is still too few for the ticker.
    view->SetValue(0x0F);
    EXPECT_EQ(view->List().LineCount(), 3);
    EXPECT_FALSE(view->Ticker()->isActive());
    // Bit 4 adds the fourth line, and with it the ticker starts.
    view->SetValue(0x1F);
    ASSERT_EQ(view->List().LineCount(), 4);
    EXPECT_TRUE(view->Ticker()->isActive());
    EXPECT_EQ(view->Memo()->Lines(), (QStringList{"Overload", "Over voltage", "Follow error", "Function error"}));

    // One line rotates after L + 1 ticks.
    const int lineHeight = view->Memo()->LineHeight();
    // Calling the timer handler directly keeps the test independent of real time. Each call
    // scrolls by one pixel, so after a full line height the first text is scrolled out but still
    // the first line.
    for (int i = 0; i < lineHeight; ++i)
        view->TickerTimer();
    EXPECT_EQ(view->Memo()->Lines().front(), "Overload");
    EXPECT_EQ(view->Memo()->ScrollOffset(), lineHeight);
    // This tick moves the first line away from the front, and "Over voltage" takes its place.
    view->TickerTimer();
    EXPECT_EQ(view->Memo()->Lines().front(), "Over voltage");
    // The help texts rotate together with the lines; otherwise the popup would explain the wrong
    // error. "Over voltage" is bit 2, hence 8200 + 2.
    EXPECT_EQ(view->List().HelpTexts().front(), "help 2");

    // 0x17 has bits 0, 1, 2 and 4 set, but bit 1 is the dash, so three lines remain and the ticker
    // stops.
    view->SetValue(0x17);
    EXPECT_EQ(view->List().LineCount(), 3);
    EXPECT_FALSE(view->Ticker()->isActive());
    // Changes between one filled list and another need no new layout. Only the step from empty to
    // filled, and the one back to empty, posts a request.
    EXPECT_TRUE(Host.Recorder.Take(WM_VX_RELAYOUT).empty());
    view->SetValue(0);
    EXPECT_EQ(view->List().LineCount(), 0);
    EXPECT_EQ(Host.Recorder.Take(WM_VX_RELAYOUT).size(), 1u);
    EXPECT_TRUE(Host.Recorder.Take(WM_VX_WRITEREG).empty());
}

TEST_F(Kinds, TheErrorListShowsTheHelpOfTheLineUnderThePointer)
{
    Host.StringTable = {{8200, "overload help"}, {8201, "voltage help"}};
    const InitParamRow row = MakeRow(15, 0xFFFF, "Error List", 0, 0, 35, 8200, 0, 2, 0xFF, 3, 0, "None", 0, "Overload", 0,
                                     "Over voltage");
    auto view = Make<CParamControlBitStrView>(row);
    // Bits 0 and 1 give two lines, "Overload" above "Over voltage".
    view->SetValue(3);
    view->MemoMouseEnter();
    const int lineHeight = view->Memo()->LineHeight();
    // The first point chooses the line and the second places the popup. Half a line below the
    // first line, plus 5 pixels, lies in the second one.
    view->MemoMouseMove(QPoint(5, 5 + lineHeight + lineHeight / 2), QPoint(700, 300));
    EXPECT_EQ(view->Popup()->Label1->text(), "voltage help");
    EXPECT_TRUE(view->Popup()->isVisible());
    // The popup keeps the pointer's y but stands to the left of it, at x 150 for a pointer at x
    // 700.
    EXPECT_EQ(view->Popup()->pos(), QPoint(150, 300));
    // Moving to another line changes the text without leaving the list first.
    view->MemoMouseMove(QPoint(5, 3), QPoint(700, 300));
    EXPECT_EQ(view->Popup()->Label1->text(), "overload help");
    view->MemoMouseLeave();
    EXPECT_FALSE(view->Popup()->isVisible());
}

TEST_F(Kinds, TheStatusTextListStopsAtABitWithoutItem)
{
    // Bit width 30 with 29 options examines bits 0 to 27; bit 28 ends the pass.
    std::vector<std::string> items(29, "x");
    // Option 0 belongs to no bit, so 29 options serve bits 0 to 27. Bit 28 would need an option
    // 29, although the bit width of 30 would still allow it.
    TStatusTextList list(items, 30, nullptr);
    list.Update(1u << 27, false, 0);
    EXPECT_EQ(list.LineCount(), 1);
    // Bits 28 and 29 add no line, and they do not disturb the line of bit 27.
    list.Update((1u << 27) | (1u << 28) | (1u << 29), false, 0);
    EXPECT_EQ(list.LineCount(), 1);
    // The last value keeps all bits as they came in, including those without an option.
    EXPECT_EQ(list.LastValue(), (1u << 27) | (1u << 28) | (1u << 29));
}

TEST_F(Kinds, LampsAreNumberedFromRightToLeft)
{
    auto lamps = Make<CParamBitLamps>(MakeRow(14, 0xFFFF, "Inputs", 0, 0, 28, 0, 0, 8, 1, kLamps, 0, 1, 0, 0, 0));
    // k counts the lamps from the left, the labels from the right: lamp 0 shows 8 and lamp 7,
    // which is bit 0, shows 1.
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(lamps->LampLabel(k), QString::number(8 - k));
    EXPECT_EQ(lamps->Geometry().BitOfLamp(7), 0);
    // Each lamp takes 12 pixels and a gap of 2, but no gap follows the last one: 14 * 8 - 2 = 110.
    EXPECT_EQ(lamps->Image()->width(), 14 * 8 - 2);

    auto column = Make<CParamBitLamps3>(MakeRow(23, 0xFFFF, "Module", 0, 0, 4143, 0, 0, 4, 0, kLamps, 2, 0, 0, 0, 0,
                                                "In 0", "x", "---", "In 2"));
    // A name of "x" is left out and the names after it move up by one, so "In 2" belongs to bit 2.
    // A name of "---" stays and uses up its bit.
    EXPECT_EQ(column->LampNames(), (std::vector<std::string>{"In 0", "---", "In 2"}));
    EXPECT_EQ(column->LampLabel(3), "In 0");  // the bottom row is bit 0
    EXPECT_EQ(column->LampLabel(2), "---");
    // The top row is bit 3, beyond the three names. Numbers start at 0 in this row, while in the
    // first one bit 0 shows 1.
    EXPECT_EQ(column->LampLabel(0), "3");     // no name: the number
    // The y stays at 10 and x grows to 98: the next control goes beside the column, not under it.
    EXPECT_EQ(column->Layout(true, 10, 10), QPoint(10 + 8 + 60 + 20, 10));
}

TEST_F(Kinds, AClickOnAnOutputLampPostsTheInvertedWord)
{
    auto lamps = Make<CParamBitLamps>(MakeRow(14, 0xFFFF, "Outputs", 0, 0, 4103, 0, 0, 8, 1, kLamps, 0, 1, 0, 0, 0));
    // Bits 2 and 5 are set.
    lamps->SetValue(0x24);
    const int band = lamps->Geometry().TextBand;
    // Lamp 5 from the left is bit 2, which is set.
    Click(lamps->Image(), QPoint(14 * 5 + 3, band + 3));
    auto posts = Host.Recorder.Take();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].Code, WM_VX_MODULEOUTPUTS);
    EXPECT_EQ(posts[0].WParam, 2);
    // The whole word with bit 2 inverted: 0x24 becomes 0x20. The second post names just the bit
    // and its new state.
    EXPECT_EQ(posts[0].LParam, 0x20);
    EXPECT_EQ(posts[1].Code, WM_VX_SETOUTPUT);
    EXPECT_EQ(posts[1].WParam, 2);
    EXPECT_EQ(posts[1].LParam, 0);
    EXPECT_EQ(lamps->GetValue(), 0x24);  // the lamp waits for the register to come back

    Click(lamps->Image(), QPoint(14 * 6 + 3, band + 3));  // bit 1, clear: a set request
    posts = Host.Recorder.Take();
    ASSERT_EQ(posts.size(), 2u);
    // The word is built from the register value 0x24, not from the 0x20 requested before: 0x24
    // with bit 1 set is 0x26.
    EXPECT_EQ(posts[0].LParam, 0x26);
    EXPECT_EQ(posts[1].LParam, 1);

    // Lamp 5 covers x 70 to 81, so 83 is in the gap after it.
    Click(lamps->Image(), QPoint(14 * 5 + 13, band + 3));  // between two lamps
    Click(lamps->Image(), QPoint(14 * 5 + 3, band - 2));   // in the number band
    EXPECT_TRUE(Host.Recorder.Take().empty());
}

TEST_F(Kinds, SelectingALampMovesTheVoltageControls)
{
    // The two rows differ in register and factor: 0.01 for the voltage and 0.001 for the filtered
    // one.
    const InitParamRow voltageRow = MakeRow(13, 0, "Analog 1", 0, 89, 0, 1, 0.01);
    const InitParamRow filteredRow = MakeRow(13, 0, "Filtered 1", 0, 81, 0, 1, 0.001);
    CParamControlInfo voltage(&Panel, Host, voltageRow, 0, 0);
    voltage.Create(voltageRow);
    CParamControlInfo filtered(&Panel, Host, filteredRow, 0, 0);
    filtered.Create(filteredRow);
    voltage.SetValue(1234);
    filtered.SetValue(5678);
    // While the lamps are created the host knows the two controls only under 92 and 84, so a
    // search for 89 or 81 gives null. The poll requests for the first input must go out all the
    // same.
    Host.ControlsByRegister = {{92, &voltage}, {84, &filtered}};

    Host.Recorder.Take();
    // Click mode 2 selects a lamp instead of switching it. The last numbers are the first voltage
    // register, the first filtered register and one more register to poll.
    const InitParamRow lampRow = MakeRow(14, 0xFFFF, "Inputs", 0, 0, 28, 0, 0, 8, 2, kLamps, 0, 1, 89, 81, 170);
    auto lamps = std::make_unique<CParamBitLamps>(&Panel, Host, lampRow, 10, 10);
    lamps->Create(lampRow);
    // The first input's two voltages are read cyclically from the start, as wide as the lamps.
    std::vector<std::intptr_t> polled;
    for (const auto& post : Host.Recorder.Take())
        if (post.Code == WM_VX_POLLREG)
            polled.push_back(post.WParam);
    // The order of these requests is left open. Register 170 is asked for without a width in the
    // high word.
    EXPECT_THAT(polled, testing::UnorderedElementsAre(28 + (2 << 16), 170, 89 + (2 << 16), 81 + (2 << 16)));
    ASSERT_NE(lamps->VoltageText(), nullptr);
    lamps->Layout(true, 10, 10);
    Panel.show();
    // Now the controls are found under the registers of input 0, and the texts can be filled from
    // their values.
    Host.ControlsByRegister = {{89, &voltage}, {81, &filtered}};
    lamps->UpdateDisplay();
    // 1234 * 0.01 is 12.34, and 5678 * 0.001 is 5.678, which is rounded to two decimals.
    EXPECT_EQ(lamps->VoltageText()->text(), "12.34 Volts");
    EXPECT_EQ(lamps->VoltageText2()->text(), "5.68 Volts");
    lamps->Layout(true, 0, 0);
    // The texts have grown since the labels were first laid out, so the new layout has to make
    // room for them.
    for (const QLabel* text : {lamps->VoltageText(), lamps->VoltageText2()})
        EXPECT_GE(text->width(), text->sizeHint().width()) << text->text().toStdString();
    Host.Recorder.Take();

    const int band = lamps->Geometry().TextBand;
    // Lamp 4 from the left is bit 7 - 4 = 3, so the registers become 89 + 3 = 92 and 81 + 3 = 84.
    Click(lamps->Image(), QPoint(14 * 4 + 3, band + 3));  // bit 3
    const auto posts = Host.Recorder.Take();
    // Three posts for each of the two controls: unbind from the old register, bind to the new one,
    // then poll the new one.
    ASSERT_EQ(posts.size(), 6u);
    EXPECT_EQ(posts[0].Code, WM_VX_UNBINDCONTROL);
    EXPECT_EQ(posts[0].WParam, 89);
    EXPECT_EQ(posts[0].LParam, voltage.Id());
    EXPECT_EQ(posts[1].Code, WM_VX_BINDCONTROL);
    EXPECT_EQ(posts[1].WParam, 92);
    EXPECT_EQ(posts[2].Code, WM_VX_POLLREG);
    EXPECT_EQ(posts[2].WParam, 92);
    // The poll request carries the register being given up in its LParam; the requests at creation
    // have 0 there.
    EXPECT_EQ(posts[2].LParam, 89);
    EXPECT_EQ(posts[4].WParam, 84);
    EXPECT_EQ(posts[4].LParam, filtered.Id());
    // The existing controls are moved to the new registers, so they keep their ids and no new ones
    // are made.
    EXPECT_EQ(voltage.Register(), 92);
    EXPECT_EQ(filtered.Register(), 84);
    EXPECT_EQ(lamps->SelectedLamp(), 3);

    Click(lamps->Image(), QPoint(14 * 4 + 3, band + 3));  // the selected lamp again
    EXPECT_TRUE(Host.Recorder.Take().empty());
}

// Click mode 0: the click lands on a lamp, yet neither an output nor a selection request follows.
TEST_F(Kinds, LampsWithoutClickModesIgnoreClicks)
{
    auto lamps = Make<CParamBitLamps>(MakeRow(14, 0xFFFF, "Inputs", 0, 0, 28, 0, 0, 8, 0, kLamps, 0, 1, 0, 0, 0));
    Click(lamps->Image(), QPoint(3, lamps->Geometry().TextBand + 3));
    EXPECT_TRUE(Host.Recorder.Take().empty());
}

TEST(LampGeometryHits, ColumnsHitRowsOfHeightPlusOne)
{
    // Four lamps of 12 x 12 in a column, one every 13 pixels, with bit 3 at the top and bit 0 at
    // the bottom.
    const TLampGeometry column{lsColumn, 12, 12, 2, 11, 4};
    EXPECT_EQ(column.HitBit(3, 0), 3);
    EXPECT_EQ(column.HitBit(3, 13), 2);
    // x 13 is right of the 12 pixel wide lamp, although y is on a row.
    EXPECT_EQ(column.HitBit(13, 13), std::nullopt);
    // Four rows of 13 pixels end at 51, so 52 is the first y below the column.
    EXPECT_EQ(column.HitBit(3, 52), std::nullopt);
    // The lamp number is the bit number counted from the given first number.
    EXPECT_EQ(LampNumber(0, 1), 1);
}

TEST_F(Kinds, AComboWritesOnlyOnAChoiceOfAnotherValue)
{
    auto combo = Make<CParamControlCombo>(MakeRow(10, 0xFFFF, "Baud rate", 0, 0, 26, 0, 4, 3, 120, 3, 0, "9600", 1,
                                                  "19200", 2, "38400"));
    EXPECT_EQ(combo->ComboBox()->width(), 120);
    // QRect::right() is the last pixel inside, hence the + 1. The list is aligned by its right
    // end.
    EXPECT_EQ(combo->ComboBox()->geometry().right() + 1, 270);
    // The field has three bits from bit 4, so 0x20 is field value 2, the third option.
    combo->SetValue(0x20);
    EXPECT_EQ(combo->ComboBox()->currentIndex(), 2);
    EXPECT_TRUE(Host.Recorder.Take().empty());

    // Qt emits activated for a user's choice but not for setCurrentIndex, which is what keeps a
    // refresh from writing. The control still holds value 2 afterwards.
    combo->ComboBox()->setCurrentIndex(1);  // a programmatic change is no choice
    EXPECT_TRUE(Host.Recorder.Take().empty());
    // The choice is compared with the control's value and not with the index shown, which is 1 at
    // this point.
    emit combo->ComboBox()->activated(2);  // the value it already holds
    EXPECT_TRUE(Host.Recorder.Take().empty());
    EXPECT_FALSE(combo->Modified());
    emit combo->ComboBox()->activated(0);
    const auto posts = Host.Recorder.Take(WM_VX_WRITEREG);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(combo->GetFieldValue(), 0u);
    EXPECT_TRUE(combo->Modified());
}

// Turns the wheel one notch down over the list; true when the list took the turn (an event it
// leaves unaccepted goes on to the page under it).
static bool KindsWheelTakenBy(QComboBox& list)
{
    const QPointF at(list.width() / 2.0, list.height() / 2.0);
    // An angle of -120 is one notch towards the user, which in a list moves to the next entry.
    QWheelEvent wheel(at, list.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&list, &wheel);
    return wheel.isAccepted();
}

TEST_F(Kinds, AComboTakesTheWheelOnlyWithTheFocus)
{
    auto combo = Make<CParamControlCombo>(MakeRow(10, 0xFFFF, "Baud rate", 0, 0, 26, 0, 4, 3, 120, 3, 0, "9600", 1,
                                                  "19200", 2, "38400"));
    QComboBox& list = *combo->ComboBox();
    // Showing the panel may have given the list the focus, so it is taken away first.
    list.clearFocus();
    ASSERT_FALSE(list.hasFocus());
    EXPECT_FALSE(KindsWheelTakenBy(list));
    EXPECT_EQ(list.currentIndex(), 0);
    EXPECT_TRUE(Host.Recorder.Take(WM_VX_WRITEREG).empty());

    // A widget has the focus only in the active window, so the panel is activated before setFocus.
    QApplication::setActiveWindow(&Panel);
    list.setFocus();
    ASSERT_TRUE(list.hasFocus());
    EXPECT_TRUE(KindsWheelTakenBy(list));
    EXPECT_EQ(list.currentIndex(), 1);
    // A turn that the list takes counts as a choice of the user and is written like one.
    EXPECT_EQ(Host.Recorder.Take(WM_VX_WRITEREG).size(), 1u);
}

TEST_F(Kinds, AComboListLeavesItsCaptionRoom)
{
    // Only the caption differs between the two rows, so a different place of the list can come
    // from nothing else.
    const auto make = [this](const char* caption) {
        return Make<CParamControlCombo>(MakeRow(10, 0xFFFF, caption, 0, 0, 39, 0, 24, 3, 140, 2, 0, "A", 1, "B"));
    };
    auto fits = make("Rotary");
    // A list 140 wide that ends at 270 starts at 130, which leaves "Rotary" enough room.
    EXPECT_EQ(fits->ComboBox()->geometry().right() + 1, 270);
    auto wide = make("Rotary table selection of a long caption");
    ASSERT_GT(wide->CaptionLabel()->geometry().right() + 1, 130) << "wider than the room left of the list";
    // A caption that reaches past 130 pushes the list to the right, so its usual right end is
    // given up.
    EXPECT_GT(wide->ComboBox()->x(), wide->CaptionLabel()->geometry().right());
}

TEST_F(Kinds, AComboKeepsItsSelectionWhileItsListIsOpen)
{
    auto combo = Make<CParamControlCombo>(MakeRow(10, 0xFFFF, "Home input", 0, 0, 26, 0, 0, 2, 120, 2, 0, "A", 1, "B"));
    combo->ComboBox()->showPopup();
    ASSERT_TRUE(combo->ComboBox()->view()->isVisible());
    // A refresh that arrives while the list is open must not move the selection under the user's
    // pointer.
    combo->SetValue(1);
    EXPECT_EQ(combo->ComboBox()->currentIndex(), 0);
    combo->ComboBox()->hidePopup();
    // The same value a second time still has to reach the list: a control that skipped unchanged
    // values would go on showing "A".
    combo->SetValue(1);
    EXPECT_EQ(combo->ComboBox()->currentIndex(), 1);
    EXPECT_TRUE(Host.Recorder.Take(WM_VX_WRITEREG).empty());
}

TEST_F(Kinds, AComboLabelShowsItsTextWhileItsRowIsHidden)
{
    auto combo = Make<CParamControlComboLabel>(MakeRow(18, 0xFFFF, "S-Curve", 0, 0, 31, 0, 0, 2, 100, 2, 0, "Off", 1, "On"));
    combo->SetValue(1);
    // For this kind a hidden row still shows its caption and value; only the list goes.
    combo->Layout(false, 10, 10);
    EXPECT_TRUE(combo->CaptionLabel()->isVisible());
    EXPECT_TRUE(combo->ValueLabel()->isVisible());
    EXPECT_FALSE(combo->ComboBox()->isVisible());
    EXPECT_EQ(combo->ValueLabel()->text(), "On");
    // In a visible row the list takes the place of the value label, so the two are not shown
    // together.
    combo->Layout(true, 10, 10);
    EXPECT_FALSE(combo->ValueLabel()->isVisible());
    EXPECT_TRUE(combo->ComboBox()->isVisible());
}

TEST_F(Kinds, ACombo2WithALongCaptionStandsNinetyPixelsFurtherRight)
{
    auto shortCaption = Make<CParamControlCombo2>(MakeRow(19, 0xFFFF, "Level", 0, 0, 32, 0, 0, 1, 5, 2, 0, "Low", 1, "High"));
    auto longCaption = Make<CParamControlCombo2>(MakeRow(19, 0xFFFF,
                                                         "A caption that is long enough to pass the column of the list",
                                                         0, 0, 32, 0, 0, 1, 5, 2, 0, "Low", 1, "High"));
    // Makes sure that the caption is wide enough in the font in use to make the list move.
    ASSERT_GE(longCaption->CaptionLabel()->width(), 186);
    EXPECT_EQ(longCaption->ComboBox()->x() - shortCaption->ComboBox()->x(), 90);
    // 10 is the x of the layout and 5 the number after the bit width in the row. The long caption
    // puts its list at 155 + 90 = 245.
    EXPECT_EQ(shortCaption->ComboBox()->x(), 10 + 140 + 5);
}

TEST_F(Kinds, ACombo3SwitchesBetweenItsOptionSets)
{
    // Each option set has its own shift, width and count: the first uses two bits from bit 0 and
    // two options, the second three bits from bit 4 and three options.
    auto combo = Make<CParamControlCombo3>(
        MakeRow(22, 0xFFFF, "Input selection", 0, 0, 93, 0, 0, 2, 0, 2, 0, "In 1", 1, "In 2", 4, 3, 3, 0, "Off", 5, "Fast",
                6, "Slow"));
    EXPECT_EQ(combo->Mask(), 0x3u);
    EXPECT_EQ(combo->ComboBox()->count(), 2);
    combo->SelectOptionSet(1);
    // Three bits from bit 4: 7 shifted left by 4 is 0x70.
    EXPECT_EQ(combo->Mask(), 0x70u);
    ASSERT_EQ(combo->ComboBox()->count(), 3);
    EXPECT_EQ(combo->ComboBox()->itemText(2), "Slow");
    // 0x60 shifted down by 4 is 6, the value of "Slow". The option values need not match the list
    // index.
    combo->SetValue(0x60);
    EXPECT_EQ(combo->ComboBox()->currentIndex(), 2);
    // Going back must restore the shift as well as the mask and texts, or values would be read
    // from the wrong bits.
    combo->SelectOptionSet(0);
    EXPECT_EQ(combo->Mask(), 0x3u);
    EXPECT_EQ(combo->BitShift(), 0);
    EXPECT_EQ(combo->ComboBox()->itemText(1), "In 2");
    // There is no third set, so the list is left empty.
    combo->SelectOptionSet(2);
    EXPECT_EQ(combo->ComboBox()->count(), 0);
    EXPECT_TRUE(Host.Recorder.Take(WM_VX_WRITEREG).empty());
}

TEST_F(Kinds, AnOutputSelectionWritesTheSourceWord)
{
    // The option values hold the register in the high word and the bit in the low word: 35 * 65536
    // + 1 = 2293761 is "35:1".
    auto select = Make<CParamOutputSelect1>(MakeRow(25, 0xFFFF, "Digital Out 1", 0, 0, 115, 0, 0, 31, 0, 2, 2293760,
                                                    "35:0  Overload", 2293761, "35:1  Follow Err."));
    EXPECT_EQ(select->Picture()->size(), QSize(100, 23));
    emit select->ComboBox()->activated(1);
    EXPECT_EQ(select->GetFieldValue(), 2293761u);
    EXPECT_EQ(Host.Recorder.Take(WM_VX_WRITEREG).size(), 1u);
    // The file gets the whole source word as a decimal number, not the list index or text.
    EXPECT_EQ(select->GetSaveLine(), "Digital Out 1             = 2293761");
    // The row takes 25 pixels, from y 10 to 35.
    EXPECT_EQ(select->Layout(true, 10, 10), QPoint(10, 35));
}
