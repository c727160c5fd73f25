// The Dul75 family's own table on the main window, offscreen: the pages, the status panel and
// the hidden test panel it builds, the rows each startup mode, encoder, option and module shows,
// the collapse groups, the narrow page control, and the defaults of an offline model.
#include "FamilyPagesKit.h"

#include "params/ExpandCollapseState.h"
#include "params/ParamControlCombo.h"
#include "params/ParamControlRadioGroup.h"

#include <QGroupBox>
#include <QTabWidget>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace vx;
using namespace vxtest;

namespace {

// Rows that no startup mode without the CANopen option shows: its group and the Info rows.
const std::vector<int> CanOpenAndInfo = Join({Range(123, 130), Range(147, 153)});
// Row numbers in the status list. An encoder brings back rows 5, 6, 7 and 9; rows 14 to 16 stay
// hidden in both states.
const std::vector<int> StatusWithoutEncoder = {5, 6, 7, 9, 14, 15, 16};
const std::vector<int> StatusWithEncoder = {14, 15, 16};

// Test fixture for the pages. The tests name controls by row number within a list (pages, status
// or test panel), and ControlOf turns that row into the window's own control index, which the
// other helpers take.
class Dul75Pages : public TFamilyPages {
protected:
    Dul75Pages() : TFamilyPages(1) {}

    CParamControl* PageControl(int row) const { return Window->Control(ControlOf(Lists->Pages(), row)); }
    std::vector<int> HiddenPageRows() const { return HiddenRows(Lists->Pages()); }
    std::vector<int> HiddenStatusRows() const { return HiddenRows(Lists->Status()); }

    // The encoder and the stepper option bits as a connected motor reports them.
    void ReportOptions(int encoder, std::uint32_t options)
    {
        // Both registers are reported before draining, so the layout is judged with encoder and
        // options together.
        Report(99, encoder);
        Report(165, static_cast<std::int32_t>(options));
        Drain();
    }
    // The offline selection of a Dul75 model with the encoder bits and module of its result.
    void SelectOffline(std::uint32_t result)
    {
        // The result is stored before the click because the handler takes the chosen model from
        // it.
        Selection.Result = result;
        Window->Selectfileconfiguration1Click();
        Drain();
    }

    std::string ShownText(const char* caption) const
    {
        // A missing caption gives a telling text instead of a null pointer, so a comparison fails
        // with the name in its message.
        CParamControl* control = Window->FindControlByCaption(caption);
        if (control == nullptr)
            return "(no control \"" + std::string(caption) + "\")";
        return ShownText(control);
    }
    static std::string ShownText(CParamControl* control)
    {
        // Combos and radio groups are read from their widgets, to test what the user sees; other
        // controls supply their own value text. Empty button slots in a radio group are skipped.
        if (auto* combo = dynamic_cast<CParamControlCombo*>(control))
            return combo->ComboBox()->currentText().toStdString();
        if (auto* radio = dynamic_cast<CParamControlRadioGroup*>(control)) {
            for (const auto& button : radio->Buttons())
                if (button && button->isChecked())
                    return button->text().toStdString();
            return "(no button checked)";
        }
        return control->GetValueText();
    }

    // The left edge of a control's widgets on its sheet.
    int LeftOf(int i) const
    {
        // The minimum starts beyond any real position, so a control without widgets returns
        // 100000.
        int left = 100000;
        for (QWidget* widget : Window->Control(i)->OwnedWidgets())
            left = std::min(left, widget->x());
        return left;
    }
};

} // namespace

TEST_F(Dul75Pages, TheSwitchBuilds183ControlsWithTheTestPanelHidden)
{
    // Later checks rely on the row-to-control mapping, so a wrong total ends the test here.
    ASSERT_EQ(Count(), 183);
    ExpectControlsBuiltFromRows({"Main", "I/O Setup", "Registers", "Advanced"});
    // The window's own sheets stand behind the table's four.
    EXPECT_GE(Window->pcParams->indexOf(Window->tsTests), 4);
    EXPECT_GT(Window->pcParams->count(), 4);

    int onStatusPanel = 0, onTestPanel = 0;
    for (int i = 0; i < Window->ControlCount(); ++i) {
        onStatusPanel += Window->Control(i)->Parent() == Window->paView;
        onTestPanel += Window->Control(i)->Parent() == Window->paTestControls;
    }
    EXPECT_EQ(onStatusPanel, 26);
    EXPECT_EQ(onTestPanel, 3);
    EXPECT_TRUE(Window->paTestControls_frame->isHidden());
    EXPECT_FALSE(Window->paBigVoxZero->isHidden());
    // Being on a hidden panel must not cut the two edits off from their registers: both have to
    // appear in the list of controls bound to 49 and 51.
    for (const auto& [row, reg] : {std::pair{1, 49}, std::pair{2, 51}}) {
        CParamControl* edit = Window->Control(ControlOf(Lists->Test(), row));
        EXPECT_EQ(edit->Register(), reg);
        const auto& bound = Window->RegisterControls(reg);
        EXPECT_NE(std::find(bound.begin(), bound.end(), edit), bound.end()) << "register " << reg;
    }
}

// The registers the rows ask to be read cyclically, and the width of each read; the input
// lamps keep the first input's two voltages live.
TEST_F(Dul75Pages, TheStatusRowsAndTheSsiValueAreReadCyclically)
{
    // A register may be polled by several rows, so the widest read is kept for each. Comparing
    // whole maps also catches a register polled without being expected.
    std::map<int, int> widths;
    for (const TQueueCall& call : Queue.Of("poll"))
        widths[call.Reg] = std::max(widths[call.Reg], call.Width);
    const std::map<int, int> expected = {
        {2, 2},  {10, 4}, {12, 2}, {16, 4},  {18, 2},  {19, 2}, {20, 4},  {25, 2},  {26, 2},
        {35, 2}, {36, 2}, {46, 4}, {47, 4},  {81, 2},  {89, 2},  {97, 2},  {106, 2}, {170, 4}, {172, 2},
    };
    EXPECT_EQ(widths, expected);
}

// One state of the motor and the exact rows it hides. Both lists are compared in order and in
// full, so a row hidden by mistake fails as surely as one left showing.
struct TMaskCase {
    const char* Name;
    int StartupMode;
    int Encoder;
    std::uint32_t Options;
    int Module;
    bool Offline;  // encoder and options from the offline selection, else as registers 99 and 165
    std::vector<int> HiddenPages;
    std::vector<int> HiddenStatus;
};

TEST_F(Dul75Pages, WhatEachStartupModeEncoderOptionAndModuleHides)
{
    // Directly after the switch, with the Passive mask.
    EXPECT_EQ(HiddenPageRows(), Join({Range(10, 14), {17, 24}, Range(27, 31), {108}, CanOpenAndInfo}));
    EXPECT_EQ(HiddenStatusRows(), StatusWithoutEncoder);

    // The sets build on the Passive one. Position brings back rows 13, 14 and 27 to 31, and gear
    // also 10 to 12. An encoder adds 17, 24 and 108, and options 0x101 add 123 to 130, which
    // leaves 147 to 153 hidden. Mode 4 without an encoder also loses 3 to 5, 22, 23, 25 and 26,
    // unless the module is 4, which gives the Passive set again.
    const TMaskCase cases[] = {
        {"position", 2, 0, 0, 0, false, Join({Range(10, 12), {17, 24, 108}, CanOpenAndInfo}), StatusWithoutEncoder},
        {"gear", 3, 0, 0, 0, false, Join({{17, 24, 108}, CanOpenAndInfo}), StatusWithoutEncoder},
        {"mode 24 as gear", 24, 0, 0, 0, false, Join({{17, 24, 108}, CanOpenAndInfo}), StatusWithoutEncoder},
        {"mode 4", 4, 0, 0, 0, false, Join({Range(3, 5), Range(10, 14), {17}, Range(22, 31), {108}, CanOpenAndInfo}),
         StatusWithoutEncoder},
        {"mode 4 with an encoder", 4, 1, 0, 0, false, Join({Range(10, 14), Range(27, 31), CanOpenAndInfo}),
         StatusWithEncoder},
        {"mode 4 with an encoder chosen offline", 4, 1, 0, 0, true, Join({Range(10, 14), Range(27, 31), CanOpenAndInfo}),
         StatusWithEncoder},
        {"mode 4 with module 4", 4, 0, 0, 4, false,
         Join({Range(10, 14), {17, 24}, Range(27, 31), {108}, CanOpenAndInfo}), StatusWithoutEncoder},
        {"gear with encoder and CANopen", 3, 1, 0x101, 0, false, Range(147, 153), StatusWithEncoder},
        {"gear with encoder and CANopen chosen offline", 3, 1, 0x101, 0, true, Range(147, 153), StatusWithEncoder},
        {"passive with encoder", 0, 2, 0, 0, false, Join({Range(10, 14), Range(27, 31), CanOpenAndInfo}),
         StatusWithEncoder},
    };
    for (const TMaskCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // One window serves all cases, so encoder, options and module of the case before are
        // cleared first.
        Window->FEncoderType = 0;
        Window->FMotorOptions = 0;
        Window->FModuleType = 0;
        if (c.Offline) {
            // The selection result packs the model code 64 with encoder bits 0x100 or 0x200 and a
            // module number from bit 16 up. Encoder 1 with module 3 gives 0x30140, from which the
            // window must derive options 0x101.
            const std::uint32_t encoder = c.Encoder == 1 ? 0x100 : c.Encoder == 2 ? 0x200 : 0;
            const std::uint32_t canOpenModule = c.Options == 0x101 ? 3u << 16 : 0;
            SelectOffline(64 | encoder | canOpenModule);
            // If the selection led to another encoder or other options, the row lists below would
            // be judged against the wrong state.
            ASSERT_EQ(Window->FEncoderType, c.Encoder);
            ASSERT_EQ(Window->FMotorOptions, c.Options);
        } else {
            ReportOptions(c.Encoder, c.Options);
        }
        // The module is set after the selection or reports and before the startup mode, whose
        // report lays the rows out again with it.
        Window->FModuleType = c.Module;
        ReportStartupMode(c.StartupMode);
        EXPECT_EQ(HiddenPageRows(), c.HiddenPages);
        EXPECT_EQ(HiddenStatusRows(), c.HiddenStatus);
        // Mode 24 is laid out like gear, but its row still reads Passive. Mode 4 has no text to
        // compare and gives null.
        const char* mode = c.StartupMode == 24 || c.StartupMode == 0 ? "Passive"
                           : c.StartupMode == 2                     ? "Position"
                           : c.StartupMode == 3                     ? "Gear"
                                                                    : nullptr;
        if (mode != nullptr) {
            EXPECT_EQ(ShownText("Startup mode"), mode);
        }
    }
}

TEST_F(Dul75Pages, EveryControlFollowsTheMaskOfItsRow)
{
    // Each pair is a startup mode and its mask bit. Mode 24 shares 0x8 with gear, and mode 12,
    // which has no bit of its own, falls back to 0x1 like mode 0.
    constexpr TStartupMode modes[] = {{0, 0x1},    {1, 0x2},     {2, 0x4},     {3, 0x8},     {4, 0x10},
                                      {5, 0x20},   {6, 0x40},    {7, 0x80},    {16, 0x100},  {21, 0x2000},
                                      {24, 0x8},   {30, 0x400},  {12, 0x1}};
    ExpectControlsFollowTheirMasks(modes, 0);
    ReportOptions(1, 0x101);
    // 0x18000 holds the two extra bits, 0x8000 and 0x10000, that encoder 1 and options 0x101 add
    // to the mode's bit.
    ExpectControlsFollowTheirMasks(modes, 0x18000);
}

TEST_F(Dul75Pages, CollapsingEachHeadingHidesExactlyItsGroup)
{
    ReportOptions(1, 0x101);  // the encoder and CANopen rows shown as well
    ExpectEachHeadingCollapsesExactlyItsGroup(0x18000);
}

// A heading without a group has nothing to collapse: its button draws nothing and a click on it
// changes no group and no row.
TEST_F(Dul75Pages, HeadingsWithoutAGroupCollapseNothing)
{
    // Gear with encoder and CANopen is the state that hides the fewest rows, so the headings under
    // test are on screen.
    ReportOptions(1, 0x101);
    ReportStartupMode(3);
    std::vector<std::string> plain;
    for (int i = 0; i < Window->ControlCount(); ++i) {
        auto* bar = dynamic_cast<CParamControlBar*>(Window->Control(i));
        if (bar == nullptr || bar->BarStyle() != bsHeading || bar->Group() != 0)
            continue;
        plain.push_back(bar->Caption());
        const auto groups = ExpandCollapseState;
        const auto shown = ShownStates();
        // A hidden heading would pass the comparisons below without proving anything.
        ASSERT_TRUE(shown[static_cast<std::size_t>(i)]) << Describe(i);
        bar->ToggleCollapsed();
        Drain();
        EXPECT_EQ(ExpandCollapseState, groups) << Describe(i);
        EXPECT_EQ(ShownStates(), shown) << Describe(i);
    }
    // The list fixes which headings have no group, and in what order. It also keeps the test from
    // passing when the loop finds none.
    EXPECT_EQ(plain, (std::vector<std::string>{"Communication", "PDO21/PDO4(Beckhoff) Register setup", "Test",
                                               "SSI encoder value Command = 321 for sample", "SSI Encoder setup",
                                               "Absolute position backup at power loss", "Motor status", "Run Status",
                                               "Inputs", "Outputs"}));
}

TEST_F(Dul75Pages, ACollapsedGroupStaysCollapsedAcrossAnotherFamily)
{
    auto* heading = dynamic_cast<CParamControlBar*>(PageControl(2));
    ASSERT_NE(heading, nullptr);
    ASSERT_EQ(heading->Group(), 100);
    heading->ToggleCollapsed();
    Drain();
    // Switching to family 0 and back builds the pages anew, so the collapsed state has to outlive
    // the controls.
    Switch(0);
    Switch(1);
    EXPECT_EQ(ExpandCollapseState[100], 1);
    EXPECT_TRUE(Shown(ControlOf(Lists->Pages(), 2)));
    const std::vector<int> hidden = HiddenPageRows();
    // The Passive layout shows rows 3 to 5, so hiding them here is the work of the collapsed
    // group. Row 6 lies past its end and stays visible, as does the heading itself in row 2.
    for (int row : {3, 4, 5})
        EXPECT_NE(std::find(hidden.begin(), hidden.end(), row), hidden.end()) << "row " << row;
    EXPECT_EQ(std::find(hidden.begin(), hidden.end(), 6), hidden.end());
}

// Two columns from 560 pixels on; below it every column break is laid out hidden and each page
// is one column.
TEST_F(Dul75Pages, TheColumnBreaksNeedAPageControlOf560Pixels)
{
    // In this state just rows 147 to 153 are hidden, so every row checked below, up to 146, can be
    // expected on screen.
    ReportOptions(1, 0x101);
    ReportStartupMode(3);
    const int breaks[] = {15, 52, 94, 131};
    const int pageEnds[] = {33, 74, 104, 146};
    // 559 and 560 are the two sides of the limit. Going from 559 back up also checks that breaks
    // once hidden come back.
    for (const int width : {800, 559, 560}) {
        SCOPED_TRACE("width " + std::to_string(width));
        Window->pcParams->resize(width, 600);
        // The layout is run explicitly after the resize, so that the positions read below belong
        // to the new width.
        Window->LayoutControls(-1);
        const bool twoColumns = width >= 560;
        for (std::size_t page = 0; page < 4; ++page) {
            const int breakRow = breaks[page];
            EXPECT_EQ(Shown(ControlOf(Lists->Pages(), breakRow)), twoColumns) << "column break " << breakRow;
            // Three rows before the break stand for the first column, and the rows after it up to
            // the page's end for the second. On the first page that is 12 to 14 and 16 to 33.
            for (int row = breakRow - 3; row <= pageEnds[page]; ++row) {
                if (row == breakRow)
                    continue;
                const int control = ControlOf(Lists->Pages(), row);
                ASSERT_TRUE(Shown(control)) << Describe(control);
                const bool secondColumn = twoColumns && row > breakRow;
                // The second column starts at 290 pixels or further right. At width 560, row 14
                // must lie left of that and row 16 must not; at 559 both must lie left of it.
                EXPECT_EQ(LeftOf(control) >= 290, secondColumn) << Describe(control) << " at " << LeftOf(control);
            }
        }
    }
}

TEST_F(Dul75Pages, AnOfflineModelShowsTheFamilyDefaults)
{
    // 64 alone carries no encoder or module bits, so this is the plain model.
    SelectOffline(64);
    ASSERT_EQ(Window->FModelCode, 64);
    // Values are compared as displayed text, so the number of decimals and the sign are checked
    // too.
    const std::pair<const char*, const char*> shown[] = {
        {"Max velocity", "250"},         {"Acceleration", "1250"},       {"Running Current", "3.00"},
        {"Standby Current", "0.75"},     {"Zero search velocity", "-50"}, {"Input filter time", "167"},
        {"Baud rate", "19.200"},         {"Home input", "Input 4"},      {"Startup mode", "Passive"},
    };
    for (const auto& [caption, text] : shown)
        EXPECT_EQ(ShownText(caption), text) << caption;

    struct TBank {
        int First, Last;
        const char* Text;
    };
    // Each bank is a run of neighbouring rows that share one default. The rows between the banks,
    // such as the column break at 94, are left out.
    for (const TBank& bank : {TBank{77, 84, "0"}, TBank{86, 93, "250"}, TBank{96, 99, "1250"}, TBank{101, 104, "3.00"}})
        for (int row = bank.First; row <= bank.Last; ++row)
            EXPECT_EQ(ShownText(PageControl(row)), bank.Text) << PageControl(row)->Caption();
    // The eight inputs and outputs settings lie in two runs, rows 36 to 43 and 44 to 51, which end
    // just before the column break at 52.
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(ShownText(PageControl(35 + n)), "High") << PageControl(35 + n)->Caption();
        EXPECT_EQ(ShownText(PageControl(43 + n)), "Input") << PageControl(43 + n)->Caption();
    }
    EXPECT_EQ(HiddenPageRows(), Join({Range(10, 14), {17, 24}, Range(27, 31), {108}, CanOpenAndInfo}))
        << "the layout stays the Passive one";
}
