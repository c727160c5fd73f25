// The Dul85 family's own table on the main window, offscreen and without a motor: the pages and
// panels it builds, the rows each startup mode shows while offline, the collapse groups it shares
// with the Dul75, the setup-file keys of its controls and the defaults of the family switch.
#include "FamilyPagesKit.h"

#include "params/ExpandCollapseState.h"
#include "params/ParamControlCombo.h"

#include <QGroupBox>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace vx;
using namespace vxtest;

namespace {

const std::vector<int> InfoRows = Range(151, 157);
// The encoder rows, shown offline once a startup mode is known, and the Info rows.
const std::vector<int> StatusAfterTheSwitch = {5, 6, 7, 9, 14, 15, 16};
// Rows 5, 7 and 9 have left the list, since any reported startup mode shows them. Row 6 stays
// because it waits for the identity and not for a mode.
const std::vector<int> StatusOffline = {6, 14, 15, 16};

// Runs the shared page checks for family 17 and adds lookups by row or caption. No motor is
// reported as online, so the offline conditions take part in what is visible.
class Dul85Pages : public TFamilyPages {
protected:
    Dul85Pages() : TFamilyPages(17) {}

    // The row must be one that builds a control: ControlOf answers -1 for any other, and that is
    // no valid control index.
    CParamControl* PageControl(int row) const { return Window->Control(ControlOf(Lists->Pages(), row)); }
    std::vector<int> HiddenPageRows() const { return HiddenRows(Lists->Pages()); }
    std::vector<int> HiddenStatusRows() const { return HiddenRows(Lists->Status()); }

    void SelectOffline(std::uint32_t result)
    {
        // The prepared answer must be in place before the menu handler runs, because the handler
        // takes it as the user's selection.
        Selection.Result = result;
        Window->Selectfileconfiguration1Click();
        Drain();
    }

    std::string ShownText(const char* caption) const
    {
        // A missing caption comes back as a readable text, so the comparison in the test fails
        // with the name of the control instead of a null access.
        CParamControl* control = Window->FindControlByCaption(caption);
        if (control == nullptr)
            return "(no control \"" + std::string(caption) + "\")";
        return ShownText(control);
    }
    static std::string ShownText(CParamControl* control)
    {
        // A combo is compared by the item on display, which is what the expected tables list; the
        // other controls give their value text.
        if (auto* combo = dynamic_cast<CParamControlCombo*>(control))
            return combo->ComboBox()->currentText().toStdString();
        return control->GetValueText();
    }

    // The captions under which the controls of the current family write setup-file lines.
    std::set<std::string> SetupKeys() const
    {
        // A set merges equal captions, so this tells which keys exist but not how many controls
        // share one.
        std::set<std::string> keys;
        for (int i = 0; i < Window->ControlCount(); ++i)
            if (Window->Control(i)->Savable())
                keys.insert(Window->Control(i)->Caption());
        return keys;
    }

    // The heading of the current family with a caption.
    CParamControlBar* HeadingOf(const char* caption) const
    {
        // Null both when nothing has the caption and when the control found under it is no bar, so
        // callers must check.
        return dynamic_cast<CParamControlBar*>(Window->FindControlByCaption(caption));
    }
};

} // namespace

TEST_F(Dul85Pages, TheSwitchBuilds187ControlsWithTheTestPanelHidden)
{
    ASSERT_EQ(Count(), 187);
    ExpectControlsBuiltFromRows({"Main", "I/O Setup", "Registers", "Advanced"});
    int onStatusPanel = 0, onTestPanel = 0;
    for (int i = 0; i < Window->ControlCount(); ++i) {
        // Each comparison adds 0 or 1. With 26 on the status panel and 3 on the test panel, 158 of
        // the 187 controls are left for the pages.
        onStatusPanel += Window->Control(i)->Parent() == Window->paView;
        onTestPanel += Window->Control(i)->Parent() == Window->paTestControls;
    }
    EXPECT_EQ(onStatusPanel, 26);
    EXPECT_EQ(onTestPanel, 3);
    EXPECT_TRUE(Window->paTestControls_frame->isHidden());
}

// The status rows read their 32-bit registers with 4 bytes; the SSI value of the Advanced page
// is read cyclically as well, and the input lamps read the voltages of input 1 from the start.
TEST_F(Dul85Pages, TheStatusRowsAreReadCyclicallyWithTheirWidths)
{
    std::map<int, int> widths;
    // Several controls can poll one register, so the widest request counts. A register not met
    // before starts at width 0.
    for (const TQueueCall& call : Queue.Of("poll"))
        widths[call.Reg] = std::max(widths[call.Reg], call.Width);
    const std::map<int, int> expected = {
        {2, 2},  {10, 4}, {12, 4}, {16, 4}, {18, 2},  {19, 2},  {20, 4},  {25, 2},  {26, 4},
        {35, 2}, {36, 2}, {46, 4}, {47, 4}, {81, 2},  {89, 2},  {97, 4}, {106, 2}, {170, 4}, {172, 4},
    };
    // Comparing whole maps also catches a register that is polled but not expected, which a lookup
    // of each entry would miss.
    EXPECT_EQ(widths, expected);
}

TEST_F(Dul85Pages, OfflineTheEncoderAndFieldbusRowsShowOnceAStartupModeIsKnown)
{
    // Before any startup mode is known, rows 17, 25, 110 and 125 to 132 are hidden as well; each
    // case below shows them.
    EXPECT_EQ(HiddenPageRows(), Join({Range(10, 14), {17, 25}, Range(29, 33), {110}, Range(125, 132), InfoRows}));
    EXPECT_EQ(HiddenStatusRows(), StatusAfterTheSwitch);

    struct TCase {
        int StartupMode;
        std::vector<int> HiddenPages;
    };
    // The cases run on one window, so each also checks the change from the one before. Mode 3
    // hides only the Info rows, and mode 4 must then hide 10 to 14 and 29 to 33 again.
    const TCase cases[] = {
        {0, Join({Range(10, 14), Range(29, 33), InfoRows})},
        {2, Join({Range(10, 12), InfoRows})},
        {3, InfoRows},
        {4, Join({Range(10, 14), Range(29, 33), InfoRows})},  // the 0xFFEF rows stay shown
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("startup mode " + std::to_string(c.StartupMode));
        ReportStartupMode(c.StartupMode);
        EXPECT_EQ(HiddenPageRows(), c.HiddenPages);
        EXPECT_EQ(HiddenStatusRows(), StatusOffline);
    }
}

TEST_F(Dul85Pages, EveryControlFollowsTheMaskOfItsRowWithTheOfflineConditions)
{
    // Values 0 to 5 select the bit of the same number, while 16 and 21 select the bits eight
    // lower, 8 and 13. Value 30 breaks that pattern and selects bit 10, so the pairs are written
    // out and not computed.
    constexpr TStartupMode modes[] = {{0, 0x1},  {1, 0x2},   {2, 0x4},    {3, 0x8},   {4, 0x10},
                                      {5, 0x20}, {16, 0x100}, {21, 0x2000}, {30, 0x400}};
    // With bits 15 and 16 held as conditions, a row carrying either of them is expected to show in
    // every mode.
    ExpectControlsFollowTheirMasks(modes, 0x18000);
}

TEST_F(Dul85Pages, CollapsingEachHeadingHidesExactlyItsGroup)
{
    ExpectEachHeadingCollapsesExactlyItsGroup(0x18000);
}

// Row 6 of the status panel waits for the identity: shown for an encoder other than the
// absolute multiturn one.
TEST_F(Dul85Pages, TheAbsoluteEncoderPositionFollowsTheEncoderOfTheChosenModel)
{
    const int absPosition = ControlOf(Lists->Status(), 6);
    struct TCase {
        std::uint32_t EncoderBits;
        bool Shown;
    };
    // The first encoder is chosen again at the end to prove that the row comes back after it was
    // hidden.
    for (const TCase& c : {TCase{0x100, true}, TCase{0x200, false}, TCase{0x100, true}}) {
        SCOPED_TRACE("encoder bits " + std::to_string(c.EncoderBits));
        // Counted before the selection, so the check below sees a refresh asked for by this
        // selection and not by an earlier round.
        const int refreshes = Display.Identity;
        // 80 is 0x50 and shares no bit with the encoder bits, so the OR simply joins the two: 80
        // with 0x100 gives 0x150.
        SelectOffline(80 | c.EncoderBits);
        ASSERT_EQ(Window->FMotorFamily, 17);
        ASSERT_GT(Display.Identity, refreshes);
        Window->UpdateMotorIdentity();  // what the display peer does on the refresh it was asked for
        // Reported after the identity is updated, so the layout that follows already uses the new
        // encoder.
        ReportStartupMode(2);
        EXPECT_EQ(Shown(absPosition), c.Shown);
    }
}

TEST_F(Dul85Pages, TheCrawlVelocityShowsExactlyWhileTheZeroSearchModeIsSensorTypeTwo)
{
    const int crawl = ControlOf(Lists->Pages(), 28);
    ASSERT_EQ(Window->Control(crawl)->Caption(), "Zero search crawl velocity");
    ReportStartupMode(4);
    auto* zeroSearch = dynamic_cast<CParamControlBar*>(PageControl(23));
    ASSERT_NE(zeroSearch, nullptr);
    // The group is collapsed first, so a visible crawl row can only come from the zero search
    // mode; row 27 shows that the group itself stays closed.
    zeroSearch->ToggleCollapsed();
    Drain();
    // 13 checks that the neighbouring value does not count, and the second 14 that the row returns
    // after being hidden.
    for (const auto& [mode, shown] : {std::pair{14, true}, std::pair{0, false}, std::pair{13, false}, std::pair{14, true}}) {
        Report(42, mode);
        Drain();
        EXPECT_EQ(Shown(crawl), shown) << "zero search mode " << mode;
        EXPECT_FALSE(Shown(ControlOf(Lists->Pages(), 27))) << "the collapsed group's own rows";
    }
}

TEST_F(Dul85Pages, TheSwitchPostsTheFamilyDefaults)
{
    const std::pair<const char*, const char*> shown[] = {
        {"Max velocity", "100.00"},
        {"Start velocity", "10.00"},
        {"Acceleration", "1000"},
        {"Running Current", "3.00"},
        {"Zero search velocity", "-50"},
        {"Number of Data bits", "25"},
        {"Number of Samples", "2 Samples"},
        {"Clock frequency", "10"},
        {"Max. sample deviation", "100"},
        {"Read Retries", "8 Retries"},
        {"Prepare time (Clk to Data)", "100"},
        {"Data Conversion", "No Conversion"},
        {"Input filter time", "5"},
    };
    for (const auto& [caption, text] : shown)
        EXPECT_EQ(ShownText(caption), text) << caption;

    struct TBank {
        int First, Last;
        const char* Text;
    };
    // The banks are addressed by row number with both ends included: 8, 4 and 4 rows, 16 in all.
    // The caption is only used to name a failing row.
    for (const TBank& bank : {TBank{88, 95, "100"}, TBank{98, 101, "1000"}, TBank{103, 106, "3.00"}})
        for (int row = bank.First; row <= bank.Last; ++row)
            EXPECT_EQ(ShownText(PageControl(row)), bank.Text) << PageControl(row)->Caption();
}

TEST_F(Dul85Pages, TheSetupFileKeysDifferFromTheDul75sOnlyWhereTheRowsDo)
{
    // Taken as a copy of strings before the switch, because the controls it was read from are
    // replaced by the other family's.
    const std::set<std::string> dul85 = SetupKeys();
    Switch(1);
    const std::set<std::string> dul75 = SetupKeys();
    // set_difference needs both ranges sorted in the same order, which std::set guarantees. It
    // runs once each way, so a key lost and a key added are both found.
    std::set<std::string> onlyDul75, onlyDul85;
    std::set_difference(dul75.begin(), dul75.end(), dul85.begin(), dul85.end(),
                        std::inserter(onlyDul75, onlyDul75.end()));
    std::set_difference(dul85.begin(), dul85.end(), dul75.begin(), dul75.end(),
                        std::inserter(onlyDul85, onlyDul85.end()));
    EXPECT_EQ(onlyDul75, (std::set<std::string>{"Home input", "SSI Clock frequency", "Disable interrupt when reading SSI",
                                                "Analog Input Selection"}));
    EXPECT_EQ(onlyDul85, (std::set<std::string>{"Zero search input", "Disable error on travel limit",
                                                "Zero search crawl velocity", "Clock frequency", "Max. sample deviation",
                                                "Number of Samples", "Read Retries", "Data Conversion"}));
    EXPECT_EQ(dul85.count("Position"), 0u) << "the one Edit without a setup-file line";
}

// The groups of both families carry the same numbers, so the collapsed state is one.
TEST_F(Dul85Pages, ACollapsedGroupStaysCollapsedAcrossTheDul75)
{
    for (const auto& [from, to] : {std::pair{1, 17}, std::pair{17, 1}}) {
        SCOPED_TRACE("from family " + std::to_string(from) + " to " + std::to_string(to));
        // The first round leaves group 107 collapsed. Without this reset the toggle of the second
        // round would open the group instead of closing it.
        ExpandCollapseState.fill(0);
        Switch(from);
        CParamControlBar* heading = HeadingOf("Inputs/Outputs");
        ASSERT_NE(heading, nullptr);
        ASSERT_EQ(heading->Group(), 107);
        heading->ToggleCollapsed();
        Drain();
        Switch(to);
        EXPECT_EQ(ExpandCollapseState[107], 1);
        // Looked up after the switch, so this is the control built for the new family. Its
        // visibility is asked relative to its parent, so a page that is not in front does not
        // count as hidden.
        CParamControl* member = Window->FindControlByCaption("IO1 Active level");
        ASSERT_NE(member, nullptr);
        const auto widgets = member->OwnedWidgets();
        EXPECT_TRUE(std::none_of(widgets.begin(), widgets.end(),
                                 [&](QWidget* w) { return w->isVisibleTo(member->Parent()); }))
            << "IO1 Active level stays hidden";
    }
}
