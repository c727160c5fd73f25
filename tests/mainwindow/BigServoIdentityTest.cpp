// The big servos' own tables on the main window, offscreen: what the identity refresh, the
// fitted module and the absolute encoder show, the "View Hidden pages" item and the two
// option sets of the "Input selection" lists.
#include "FamilyPagesKit.h"

#include "params/ExpandCollapseState.h"
#include "params/ParamControlCombo3.h"
#include "params/ParamControlComboLabel.h"
#include "platform/WindowMessages.h"

#include <QAction>
#include <QTabWidget>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <string>
#include <vector>

using namespace vx;
using namespace vxtest;

namespace {

// Checks which rows the big servos' tables show for a startup mode, a module and an absolute
// encoder, and how option lists and collapsible groups follow them. Most tests set the state
// through Identify, which refreshes the identity and then reports the mode, and afterwards look up
// controls by table row or caption. The broadest test recomputes visibility from ModeBit and
// ConditionBits, while the others pin chosen rows. Folding goes through ExpandCollapseState, a
// table outside the window with one byte per group, so a test that folds a group for a further
// step opens it again.
constexpr int AllStartModes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 16, 17, 18, 19, 20, 21, 24, 30};
// Modules 0 and 52 add no condition bit in ConditionBits, so with them the mode bit and the
// encoder bit alone decide what is shown.
constexpr int Modules[] = {0, 3, 4, 50, 51, 52, 57};

// Maps a startup mode to the bit that a row's visibility must contain. Modes 0 to 7 take bits 0 to
// 7 and modes 16 to 21 take bits 8 to 13, so mode 19 gives 0x100 << 3 = 0x800. Mode 24 shares the
// bit of mode 3 and mode 30 that of mode 18. Other modes, such as 8 or 12, count as mode 0.
std::uint32_t ModeBit(int mode)
{
    if (mode <= 7)
        return 1u << mode;
    if (mode >= 16 && mode <= 21)
        return 0x100u << (mode - 16);
    if (mode == 24)
        return 0x8;
    if (mode == 30)
        return 0x400;
    return 0x1;
}

// The condition bits a big servo adds to the mode bit.
std::uint32_t ConditionBits(int module, bool absEncoder, bool hiddenPages = false)
{
    // The bits are added up, because a row is shown when any one of them matches. Module 51 sets
    // two, 0x10000 of its own and the 0x4000 it has in common with modules 4 and 57. Module 50
    // shares 0x8000 with the hidden pages.
    std::uint32_t bits = 0;
    if (module == 4 || module == 57)
        bits |= 0x4000;
    if (module == 3 || module == 5)
        bits |= 0x40000;
    if (module == 50 || hiddenPages)
        bits |= 0x8000;
    if (module == 51)
        bits |= 0x14000;
    if (absEncoder)
        bits |= 0x20000;
    return bits;
}

class BigServoFixture : public TFamilyPages {
protected:
    explicit BigServoFixture(int family) : TFamilyPages(family)
    {
        // 800 is above the width of 560 from which the column break rows are shown, so the row
        // checks do not depend on the layout width.
        Window->pcParams->resize(800, 600);
        Window->resize(1000, 800);  // between 770 and 900: the error group keeps its state
    }

    // A motor with this module and encoder identified, then its startup mode reported.
    void Identify(int module, bool absEncoder, int startMode)
    {
        // The module and the encoder have to be in place before UpdateMotorIdentity, which sets
        // rows and option lists by them. The mode is reported last, so the final visibility pass
        // works on the refreshed rows.
        Window->FOnline = true;
        Window->FModuleType = module;
        Queue.AbsEncoderFitted = absEncoder;
        Window->UpdateMotorIdentity();
        ReportStartupMode(startMode);
    }

    // A hidden "ComboLabel" keeps its line with the value as text: only its list goes.
    bool ListOrControlShown(int i) const
    {
        // isVisibleTo asks whether the widget would be visible if its parent were, which gives a
        // usable answer although the window is offscreen.
        if (auto* label = dynamic_cast<CParamControlComboLabel*>(Window->Control(i)))
            return label->ComboBox()->isVisibleTo(label->Parent());
        return Shown(i);
    }

    // Table rows and control indices are separate numberings. Rows are written as in the table and
    // turned into an index here before Shown or Control is called.
    int PageRow(int row) const { return ControlOf(Lists->Pages(), row); }
    // The top of a control's shown widgets on its sheet.
    int TopOf(int i) const
    {
        // The start value lies far below any sheet, so the first shown widget replaces it. A
        // control with no shown widget returns 1048576, which is why callers compare rows that are
        // on display.
        int top = 1 << 20;
        for (const QWidget* widget : Window->Control(i)->OwnedWidgets())
            if (widget->isVisibleTo(Window->Control(i)->Parent()))
                top = std::min(top, widget->y());
        return top;
    }
    int StatusRow(int row) const { return ControlOf(Lists->Status(), row); }
    int ByCaption(const char* caption) const { return IndexOf(Window->FindControlByCaption(caption)); }

    CParamControlCombo3* InputSelection(int reg) const
    {
        // A control that is absent and one of another kind both give null, since dynamic_cast
        // passes a null pointer through.
        return dynamic_cast<CParamControlCombo3*>(Window->FindControlByRegisterAndCaption(reg, "Input selection"));
    }
    std::vector<std::string> ItemsOf(int reg) const
    {
        std::vector<std::string> items;
        // Without a matching list the loop ends at once and the result is empty, which then fails
        // the comparison with an expected option set instead of crashing.
        const auto* combo = InputSelection(reg);
        for (int i = 0; combo && i < combo->ComboBox()->count(); ++i)
            items.push_back(combo->ComboBox()->itemText(i).toStdString());
        return items;
    }
};

class BigServoTables : public BigServoFixture, public testing::WithParamInterface<int> {
protected:
    BigServoTables() : BigServoFixture(GetParam()) {}
};

std::string FamilyName(const testing::TestParamInfo<int>& info)
{
    return "Family" + std::to_string(info.param);
}

// The Vox400 with the option-set rules, which the Vox1500 and Vox3000 share.
class Vox400Identity : public BigServoFixture, public testing::WithParamInterface<int> {
protected:
    Vox400Identity() : BigServoFixture(GetParam()) {}

    // Away to another big servo and back: the lists built anew.
    void Rebuild()
    {
        // Switching to the family already selected might build nothing, so the detour goes to a
        // family other than the tested one: 14 when that is 46, otherwise 46.
        Switch(GetParam() == 46 ? 14 : 46);
        Switch(GetParam());
    }
};

} // namespace

// Walks 2 encoder states, 7 modules and 17 modes, 238 combinations for each family, and compares
// every control with a visibility computed independently from its own Visibility value.
TEST_P(BigServoTables, EveryControlFollowsItsGroupAndMaskForEveryModeModuleAndEncoder)
{
    for (const bool absEncoder : {false, true}) {
        for (const int module : Modules) {
            for (const int mode : AllStartModes) {
                SCOPED_TRACE("module " + std::to_string(module) + ", start mode " + std::to_string(mode) +
                             (absEncoder ? ", absolute encoder" : ""));
                Identify(module, absEncoder, mode);
                const std::uint32_t mask = ModeBit(mode) | ConditionBits(module, absEncoder);
                int shown = 0;
                std::set<int> shownSpeedGroups;
                for (int i = 0; i < Count(); ++i) {
                    if (ShowsNothing(i))
                        continue;
                    const std::uint32_t visibility = Window->Control(i)->Visibility();
                    // The top byte of the visibility is the group and the rest holds the mode and
                    // condition bits. For 0x33003005 the group is 0x33 = 51, and the low part has
                    // the bits of modes 0, 2, 20 and 21. The row is expected when byte 51 is 0 and
                    // one of those bits is in the mask. The mask stays below bit 24, so the group
                    // byte cannot match by accident.
                    const bool expected = ExpandCollapseState[visibility >> 24] == 0 && (visibility & mask) != 0;
                    ASSERT_EQ(ListOrControlShown(i), expected) << Describe(i) << " visibility " << std::hex << visibility;
                    shown += expected;
                    if (expected && GroupOf(i) >= 53 && GroupOf(i) <= 55)
                        shownSpeedGroups.insert(GroupOf(i));
                }
                // If everything were hidden and expected hidden, the comparisons above would still
                // pass. The lower bound rules that out.
                EXPECT_GT(shown, 50);
                // Groups 53 to 55 are alternatives: a mode may show rows of one of them or of
                // none, but not a mixture.
                EXPECT_LE(shownSpeedGroups.size(), 1u) << "of the groups 53 to 55";
            }
        }
    }
}

// The rows the refresh and the module set apart, the same on the three tables.
TEST_P(BigServoTables, TheIdentityRefreshSetsTheModuleAndEncoderRows)
{
    struct TCase {
        int Module;
        bool AbsEncoder;
        int StartMode;
        std::vector<const char*> ShownCaptions, HiddenCaptions;
        bool PositionBackupShown;
    };
    // Modules 0 and 52 have the same condition bits, none, yet show different input rows. That
    // difference therefore comes from the identity refresh and not from the mask. Modes 0 and 2
    // are both contained in 0x33003005, so the encoder alone decides whether the backup row is
    // shown.
    const TCase cases[] = {
        {0, false, 2, {"Standard Inputs"}, {"Extended Inputs", "Analogue input AIN2"}, false},
        {0, true, 2, {"Standard Inputs"}, {"Extended Inputs"}, true},
        {50, false, 2, {"Extended Inputs", "Analogue input AIN2"}, {"Standard Inputs"}, false},
        {52, true, 0, {"Extended Inputs"}, {"Standard Inputs"}, true},
        {51, false, 2, {"Standard Inputs"}, {"Analogue input AIN1"}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("module " + std::to_string(c.Module) + (c.AbsEncoder ? ", absolute encoder" : ""));
        Identify(c.Module, c.AbsEncoder, c.StartMode);
        for (const char* caption : c.ShownCaptions) {
            // An unknown caption gives a negative index. Asserting it first keeps a renamed row
            // from passing as a hidden one.
            ASSERT_GE(ByCaption(caption), 0) << caption;
            EXPECT_TRUE(Shown(ByCaption(caption))) << caption;
        }
        for (const char* caption : c.HiddenCaptions) {
            ASSERT_GE(ByCaption(caption), 0) << caption;
            EXPECT_FALSE(Shown(ByCaption(caption))) << caption;
        }
        // "Analogue input AIN1" (register 170) is the process module's input with module 51.
        const CParamControl* ain1 = Window->FindControlByRegister(170);
        ASSERT_NE(ain1, nullptr);
        // 0xFFFF covers the bit of each mode that ModeBit can return, the highest being 0x2000, so
        // the row is shown in all of them. A visibility of 0 matches no mask and hides the row
        // whatever the mode.
        EXPECT_EQ(ain1->Visibility(), c.Module == 51 ? 0u : 0xFFFFu);
        CParamControl* backup = Window->FindControlByRegister(236);
        ASSERT_NE(backup, nullptr);
        EXPECT_EQ(backup->Visibility(), c.AbsEncoder ? 0x33003005u : 0u);
        EXPECT_EQ(Shown(IndexOf(backup)), c.PositionBackupShown);
    }
}

TEST_P(BigServoTables, TheInputSelectionListsTakeTheOptionSetOfTheFittedModule)
{
    const std::vector<std::string> set0 = {"Input 1", "Input 2", "Input 3", "Input 4", "Input 5", "Input 6", "ANINP",
                                           "AIN1",    "AIN2",    "MF2A",    "MF2B",    "MF1A",    "MF1B"};
    // The second set is a placeholder followed by the last seven items of the first. The six
    // digital inputs beyond the standard ones are not offered without a module that brings them.
    const std::vector<std::string> set1 = {"---", "ANINP", "AIN1", "AIN2", "MF2A", "MF2B", "MF1A", "MF1B"};
    for (int reg = 93; reg <= 104; ++reg)
        ASSERT_NE(InputSelection(reg), nullptr) << "register " << reg;
    EXPECT_EQ(ItemsOf(93), set0) << "before the first refresh";

    struct TStep {
        int Module;
        const std::vector<std::string>* Items;
    };
    // The order goes back and forth between the sets and also changes the module within a set,
    // from 0 to 2 and from 57 to 3. A list that was switched once and then stuck would fail at the
    // second module 0.
    const TStep steps[] = {{0, &set1}, {2, &set1}, {50, &set0}, {0, &set1}, {57, &set0}, {3, &set0}};
    // Takes away what the setup queued, so that the check for writes after the loop sees the
    // refreshes alone.
    Queue.Take();
    for (const TStep& step : steps) {
        SCOPED_TRACE("module " + std::to_string(step.Module));
        Identify(step.Module, false, 2);
        for (int reg = 93; reg <= 104; ++reg)
            EXPECT_EQ(ItemsOf(reg), *step.Items) << "register " << reg;
    }
    // Exchanging the items changes the current entry of a list, but that is not a user's choice:
    // it must neither write to the motor nor mark the parameters as modified.
    EXPECT_TRUE(Queue.Of("write").empty());
    EXPECT_FALSE(Queue.Modified);

    // Bits 4 to 7 of register 93 hold the value 3.
    for (const auto& [module, text] : {std::pair{0, "---"}, std::pair{50, "Input 4"}}) {
        Identify(module, false, 2);
        Report(93, 3 << 4);
        Drain();
        EXPECT_EQ(InputSelection(93)->ComboBox()->currentText().toStdString(), text);
        EXPECT_FALSE(InputSelection(93)->Modified());
    }
}

TEST_P(BigServoTables, PositionBackupFollowsTheAbsoluteEncoder)
{
    // The second false shows that the row is taken away again when a motor without the encoder
    // follows one that has it.
    for (const bool absEncoder : {false, true, false}) {
        Identify(0, absEncoder, 2);
        EXPECT_EQ(Shown(PageRow(136)), absEncoder) << Describe(PageRow(136));
    }
}

// The Main page's "Motion parameters" heading folds the position backup rows of the Advanced page.
TEST_P(BigServoTables, MotionParametersCollapsesThePositionBackupRowsToo)
{
    // Mode 2 shows row 9, and the encoder adds the backup rows, so all three rows start out
    // visible and their absence later is due to the fold.
    Identify(0, true, 2);
    auto* heading = dynamic_cast<CParamControlBar*>(Window->Control(PageRow(8)));
    ASSERT_NE(heading, nullptr);
    ASSERT_EQ(heading->Group(), 51);
    // The value is the state expected after the toggle: the first pass folds the group and the
    // second opens it again. Row 8, the heading, must stay visible in both, or the group could not
    // be reopened.
    for (const bool collapsed : {true, false}) {
        heading->ToggleCollapsed();
        Drain();
        ASSERT_EQ(ExpandCollapseState[51] != 0, collapsed);
        for (const int row : {9, 135, 136})
            EXPECT_EQ(Shown(PageRow(row)), !collapsed) << "row " << row;
        EXPECT_TRUE(Shown(PageRow(8)));
    }
}

// The click shows the rows that only bit 0x8000 shows, at once; without them block 11 (from
// row 244) follows block 10 (to row 242) directly and block 12 ends the page.
TEST_P(BigServoTables, ViewHiddenPagesBringsBackTheModeAndDispenserRowsAtTheClick)
{
    struct TCase {
        int StartMode;
        std::vector<int> Rows;
    };
    // Without a module and with the menu item off, bit 0x8000 is missing from the mask. Modes 20
    // and 19 are the ones whose pages contain rows that depend on it.
    const TCase cases[] = {{20, Range(126, 129)}, {19, Join({{243}, Range(262, 269)})}};
    for (const TCase& c : cases) {
        SCOPED_TRACE("start mode " + std::to_string(c.StartMode));
        Identify(0, false, c.StartMode);
        for (const int row : c.Rows)
            ASSERT_FALSE(Shown(PageRow(row))) << "row " << row;
        // Measured before the click, while rows 242 and 244 are neighbours, to compare with the
        // distance once row 243 has come between them.
        const int gapWithout = TopOf(PageRow(244)) - TopOf(PageRow(242));
        int lowest = 0;
        // Finds the lowest shown row of the page part from row 131 on. Zero means none found yet,
        // and >= lets the later row win when two share a height.
        for (int row = 131; row <= 269; ++row)
            if (Shown(PageRow(row)) && (lowest == 0 || TopOf(PageRow(row)) >= TopOf(PageRow(lowest))))
                lowest = row;

        // No Drain separates the trigger from the checks, so the rows have to be back when the
        // handler returns, without waiting for a posted message.
        Window->tbViewHidden->trigger();
        ASSERT_TRUE(Window->tbViewHidden->isChecked());
        for (const int row : c.Rows)
            EXPECT_TRUE(Shown(PageRow(row))) << "row " << row;
        // In mode 19 the returning row 243 has to be laid out between its neighbours, which pushes
        // row 244 down. In mode 20 the returning rows lie elsewhere, so the distance says nothing
        // there.
        if (c.StartMode == 19) {
            EXPECT_GE(lowest, 253) << "block 12 ends the page";
            EXPECT_GT(TopOf(PageRow(243)), TopOf(PageRow(242)));
            EXPECT_LT(TopOf(PageRow(243)), TopOf(PageRow(244)));
            EXPECT_GT(TopOf(PageRow(244)) - TopOf(PageRow(242)), gapWithout);
        }
        Window->tbViewHidden->trigger();
        ASSERT_FALSE(Window->tbViewHidden->isChecked());
        for (const int row : c.Rows)
            EXPECT_FALSE(Shown(PageRow(row))) << "row " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, BigServoTables, testing::Values(14, 46, 6, 22, 38), FamilyName);

// A family switch forgets the module the lists were set for: the new lists start in the first set.
TEST_P(Vox400Identity, AfterAFamilySwitchTheNewListsTakeTheFittedModulesSet)
{
    // Module 0 is identified both before and after the switch. If the window still remembered it,
    // the second refresh could see no change and leave the new list with its 13 items.
    Identify(0, false, 2);
    ASSERT_EQ(ItemsOf(93).size(), 8u);
    for (const int family : {46, GetParam()}) {
        SCOPED_TRACE("family " + std::to_string(family));
        Switch(family);
        ASSERT_EQ(ItemsOf(93).size(), 13u) << "the rebuilt list";
        Identify(0, false, 2);
        EXPECT_EQ(ItemsOf(93).size(), 8u);
        EXPECT_EQ(ItemsOf(104).front(), "---");
    }
}

// The library numbers the texts after the first set's thirteen items.
TEST_P(Vox400Identity, TheSecondOptionSetShowsTheTextsOfTheFirstSetsItemsOfTheSameValue)
{
    std::map<int, std::string> library;
    // The ids 30293 to 30305 follow the order of the first set, so "ANINP", its seventh item, has
    // 30293 + 6 = 30299. The second set takes its texts from there on, and its placeholder keeps
    // "---" because it has no id in this library.
    for (int i = 0; i < 13; ++i)
        library[30293 + i] = "text " + std::to_string(30293 + i);
    Window->SetTextSources(
        [&](int id) {
            const auto it = library.find(id);
            return it == library.end() ? std::string() : it->second;
        },
        nullptr);
    // The texts are fetched while the lists are built, so a new source has no effect on existing
    // lists until they are rebuilt.
    Rebuild();
    std::vector<std::string> translated0, translated1 = {"---"};
    for (int id = 30293; id <= 30305; ++id)
        translated0.push_back(library[id]);
    for (int id = 30299; id <= 30305; ++id)
        translated1.push_back(library[id]);

    Identify(50, false, 2);
    EXPECT_EQ(ItemsOf(93), translated0);
    Identify(0, false, 2);
    EXPECT_EQ(ItemsOf(93), translated1);

    // The source refers to the local library map, while the window outlives this test body.
    // Removing it also lets the rebuild prove that the built-in texts return.
    Window->SetTextSources(nullptr, nullptr);
    Rebuild();
    Identify(50, false, 2);
    EXPECT_EQ(ItemsOf(93), (std::vector<std::string>{"Input 1", "Input 2", "Input 3", "Input 4", "Input 5", "Input 6",
                                                     "ANINP", "AIN1", "AIN2", "MF2A", "MF2B", "MF1A", "MF1B"}));
    Identify(0, false, 2);
    EXPECT_EQ(ItemsOf(93), (std::vector<std::string>{"---", "ANINP", "AIN1", "AIN2", "MF2A", "MF2B", "MF1A", "MF1B"}));
}

TEST_P(Vox400Identity, ViewHiddenPagesShowsTheIoSetupTabAtOnceUntilTheOfflineSelection)
{
    const int ioSetup = PageRow(63);
    Window->FOnline = false;
    ReportStartupMode(2);
    ASSERT_FALSE(Shown(ioSetup));
    // The counter is compared with its earlier value, because the setup may have refreshed the
    // identity already. One click must cause exactly one more refresh.
    const int refreshes = Display.Identity;

    Window->tbViewHidden->trigger();
    EXPECT_TRUE(Window->tbViewHidden->isChecked());
    EXPECT_TRUE(Shown(ioSetup));
    EXPECT_EQ(Display.Identity, refreshes + 1);

    // Stands in for the user's answer in the selection dialog, which the next call opens.
    Selection.Ok = true;
    Selection.Result = 12;  // a Vox400 without a module
    Window->Selectfileconfiguration1Click();
    Drain();
    EXPECT_FALSE(Window->tbViewHidden->isChecked());
    EXPECT_FALSE(Shown(ioSetup));

    // Two clicks bring the item back to unchecked. The tab must be hidden again, which shows that
    // the offline selection reset the real state and not just the tick.
    Window->tbViewHidden->trigger();
    Window->tbViewHidden->trigger();
    EXPECT_FALSE(Window->tbViewHidden->isChecked());
    EXPECT_FALSE(Shown(ioSetup));
}

INSTANTIATE_TEST_SUITE_P(BigServos, Vox400Identity, testing::Values(14, 22, 38), FamilyName);

namespace {

class SmallServoIdentity : public TFamilyPages {
protected:
    SmallServoIdentity() : TFamilyPages(0) { Window->pcParams->resize(800, 600); }
};

} // namespace

// In the small servo's table no row depends on the hidden-pages bit, so the item toggles but the
// complete list of shown states stays the same.
TEST_F(SmallServoIdentity, ViewHiddenPagesLeavesEveryParameterControlAsItWas)
{
    ReportStartupMode(2);
    const auto before = ShownStates();
    Window->tbViewHidden->trigger();
    ASSERT_TRUE(Window->tbViewHidden->isChecked());
    EXPECT_EQ(ShownStates(), before);
}

namespace {

enum TList { Pages, Status };

// One expectation for BigServoRows. Rows named in neither list are not checked, so a case can
// leave out rows whose state is beside its point. List tells whether the row numbers count in the
// parameter pages or in the status panel.
struct TRowCase {
    const char* Name;
    int Module;
    bool AbsEncoder;
    int StartMode;
    TList List;
    std::vector<int> ShownRows, HiddenRows;
};

// The test framework finds this overload by argument type and prints the case by its name instead
// of as raw bytes.
void PrintTo(const TRowCase& c, std::ostream* out) { *out << c.Name; }

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Has to stand before the case table that copies it, because objects at namespace scope are
// initialized in the order of their definition within a source file.
const std::vector<int> AnalogueTorqueRows = Join({3, 4, 7, 36, 40}, Range(51, 56));

// Start mode -1: no identity refresh and no start mode after the switch, whose mask is 0x1.
const TRowCase BigServoRowCases[] = {
    {"right after the switch", 0, false, -1, Pages, {5, 13, 50}, Join(Range(8, 12), Range(14, 33))},
    {"passive", 0, false, 0, Pages, {5, 13, 50}, Join(Range(8, 12), Range(14, 33))},
    {"position", 0, false, 2, Pages, {9, 11, 12}, {10}},
    {"analogue torque", 0, false, 4, Pages, {}, AnalogueTorqueRows},
    {"analogue torque with module 4", 4, false, 4, Pages, AnalogueTorqueRows, {}},
    {"start mode 12 as passive", 0, false, 12, Pages, {5, 13, 50}, Join(Range(8, 12), Range(14, 33))},
    {"start mode 15 as passive", 0, false, 15, Pages, {5, 13, 50}, Join(Range(8, 12), Range(14, 33))},
    {"start mode 20", 0, false, 20, Pages, {125, 135}, Join(Range(126, 129), {136})},
    {"start mode 20 with the encoder", 0, true, 20, Pages, {125, 135, 136}, Range(126, 129)},
    {"start mode 20 with module 50", 50, true, 20, Pages, Join(Range(126, 129), {135, 136}), {}},
    {"start mode 19", 0, false, 19, Pages, {}, Join({243}, Range(262, 269))},
    {"position backup in passive", 0, true, 0, Pages, {135, 136}, {141, 142}},
    {"position backup in start mode 21", 0, true, 21, Pages, {135, 136}, {}},
    {"position backup in start mode 2", 0, true, 2, Pages, {135, 136}, {}},
    {"position backup in start mode 12", 0, true, 12, Pages, {135, 136}, {}},
    {"position backup in start mode 1", 0, true, 1, Pages, {}, {135, 136}},
    {"process input", 51, false, 2, Pages, {140, 141, 142}, {}},
    {"no process input with module 50", 50, false, 2, Pages, {}, {140, 141, 142}},
    {"I/O Setup with module 50", 50, false, 2, Pages, {63}, {}},
    {"no I/O Setup with module 57", 57, false, 2, Pages, {}, {63}},
    {"no I/O Setup with module 51", 51, false, 2, Pages, {}, {63}},
    {"status without a module", 0, false, 2, Status, {}, Join(Range(22, 29), {31, 32})},
    {"status with module 50", 50, false, 2, Status, {24, 25}, {22, 23, 26, 27, 28, 29, 31, 32}},
    {"status with module 3", 3, false, 2, Status, {26, 27}, {22, 23, 24, 25, 31, 32}},
    {"status with module 5", 5, false, 2, Status, {26, 27}, {22, 23, 24, 25, 31, 32}},
    {"status with module 51", 51, false, 2, Status, {22, 23, 31, 32}, {24, 25, 26, 27}},
    {"status with module 57", 57, false, 2, Status, {22, 23}, {24, 25, 26, 27, 31, 32}},
};

class BigServoRows : public BigServoFixture, public testing::WithParamInterface<std::tuple<int, TRowCase>> {
protected:
    BigServoRows() : BigServoFixture(std::get<0>(GetParam())) {}
};

struct TCaptionCase {
    int Module;
    int StartMode;
    std::vector<const char*> Shown, Hidden;
};

} // namespace

TEST_P(BigServoRows, TheRowsFollowTheModeModuleAndEncoder)
{
    const TRowCase& c = std::get<1>(GetParam());
    // The cases with mode -1 look at the state the fixture's family switch left behind, so
    // Identify must not run for them.
    if (c.StartMode >= 0)
        Identify(c.Module, c.AbsEncoder, c.StartMode);
    // Traced for the backup value 0x33003005 with the encoder fitted: mode 1 gives the mask
    // 0x20002, which has no bit in common with it, so the row is hidden. Mode 12 falls back to bit
    // 0x1, which does match, so the row is shown.
    const TParamList& list = c.List == Pages ? Lists->Pages() : Lists->Status();
    for (const int row : c.ShownRows)
        EXPECT_TRUE(Shown(ControlOf(list, row))) << "row " << row << " " << Describe(ControlOf(list, row));
    for (const int row : c.HiddenRows)
        EXPECT_FALSE(Shown(ControlOf(list, row))) << "row " << row << " " << Describe(ControlOf(list, row));
}

INSTANTIATE_TEST_SUITE_P(Cases, BigServoRows, testing::Combine(testing::Values(14, 46, 6, 22, 38), testing::ValuesIn(BigServoRowCases)));

TEST_P(BigServoTables, TheStatusPanelsModeRowsFollowTheStartModeAndModule)
{
    // In mode 0 the torque row is hidden without a module but shown with module 50, whose mask
    // adds 0x8000. The first and third case differ in nothing but the module.
    const TCaptionCase cases[] = {
        {0, 0, {"Velocity of input"}, {"Follow error", "Function error", "Actual motor torque"}},
        {0, 2, {"Follow error", "Function error", "Actual motor torque"}, {"Velocity of input"}},
        {50, 0, {"Actual motor torque"}, {}},
        {51, 2, {}, {"Analogue input AIN1"}},
    };
    for (const TCaptionCase& c : cases) {
        SCOPED_TRACE("module " + std::to_string(c.Module) + ", start mode " + std::to_string(c.StartMode));
        Identify(c.Module, false, c.StartMode);
        for (const char* caption : c.Shown) {
            ASSERT_GE(ByCaption(caption), 0) << caption;
            EXPECT_TRUE(Shown(ByCaption(caption))) << caption;
        }
        for (const char* caption : c.Hidden) {
            ASSERT_GE(ByCaption(caption), 0) << caption;
            EXPECT_FALSE(Shown(ByCaption(caption))) << caption;
        }
    }
}

// The I/O Setup heading and block 1 share one group byte.
TEST_P(BigServoTables, TheIoSetupHeadingAndBlockOneCollapseTheSameRows)
{
    Identify(50, false, 2);
    const std::vector<int> members = Join(Range(72, 83), Range(154, 161));
    for (const int heading : {71, 153}) {
        SCOPED_TRACE("heading row " + std::to_string(heading));
        auto* bar = dynamic_cast<CParamControlBar*>(Window->Control(PageRow(heading)));
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(bar->Group(), 68);
        for (const int row : members)
            ASSERT_TRUE(Shown(PageRow(row))) << "row " << row;
        // A copy of the whole table, so the loop can prove that byte 68 changed and that no other
        // group was folded along with it.
        const auto before = ExpandCollapseState;
        bar->ToggleCollapsed();
        Drain();
        for (std::size_t g = 0; g < before.size(); ++g)
            EXPECT_EQ(ExpandCollapseState[g] != before[g], g == 68) << "byte " << g;
        for (const int row : members)
            EXPECT_FALSE(Shown(PageRow(row))) << "row " << row;
        // Opens the group again, because the next heading starts by asserting that the same rows
        // are visible.
        bar->ToggleCollapsed();
        Drain();
    }
}

TEST_P(BigServoTables, ALowWindowCollapsesAnEmptyErrorListAndATallOneExpandsIt)
{
    const int list = IndexOf(Window->FindControlByRegisterAndCaption(35, "Error List"));
    ASSERT_GE(list, 0);
    ASSERT_EQ(GroupOf(list), 88);
    Identify(0, false, 2);
    // The fixture's height of 800 lies between the two limits, so the list starts open and the
    // collapse below is due to the lower height.
    ASSERT_EQ(ExpandCollapseState[88], 0);

    Window->resize(1000, 700);
    // The height rule is applied during layout, so the layout is run by hand after each resize.
    Window->LayoutControls(-1);
    EXPECT_EQ(ExpandCollapseState[88], 1);
    EXPECT_FALSE(Shown(list));

    // An error expands the folded list, and the next layout of the low window keeps it open.
    Report(35, 1);
    Drain();
    EXPECT_EQ(ExpandCollapseState[88], 0);
    EXPECT_TRUE(Shown(list));
    Window->LayoutControls(-1);
    EXPECT_EQ(ExpandCollapseState[88], 0);

    // Above 900 pixels a folded list opens at the next layout.
    auto* heading = dynamic_cast<CParamControlBar*>(Window->FindControlByCaption("Errors"));
    ASSERT_NE(heading, nullptr);
    // Folded by hand, without a layout in between, so that the next one has a closed group to
    // open. Register 35 still holds the error reported above.
    heading->ToggleCollapsed();
    ASSERT_EQ(ExpandCollapseState[88], 1);
    Window->resize(1000, 950);
    Window->LayoutControls(-1);
    EXPECT_EQ(ExpandCollapseState[88], 0);
    EXPECT_TRUE(Shown(list));
}

TEST_P(BigServoTables, BelowTheBreakWidthTheColumnBreaksStartNoColumn)
{
    Identify(50, false, 2);
    // 559 and 560 lie on either side of the limit: the break rows need a sheet at least 560 wide.
    for (const int width : {559, 560, 800}) {
        SCOPED_TRACE("width " + std::to_string(width));
        Window->pcParams->resize(width, 600);
        Window->LayoutControls(-1);
        for (const int row : {34, 104, 152, 291})
            EXPECT_EQ(Shown(PageRow(row)), width >= 560) << "row " << row;
    }
    // Out of its mode "S-Curve" keeps its line: the caption and the value stay, the list goes.
    auto* sCurve = dynamic_cast<CParamControlComboLabel*>(Window->FindControlByCaption("S-Curve"));
    ASSERT_NE(sCurve, nullptr);
    // Bit 0x4 belongs to mode 2, the mode reported above, so its absence means that "S-Curve" is
    // out of its mode here. This is the case for which ListOrControlShown looks at the list
    // instead of the line.
    ASSERT_EQ(sCurve->Visibility() & 0x4, 0u);
    EXPECT_FALSE(sCurve->ComboBox()->isVisibleTo(sCurve->Parent()));
    EXPECT_TRUE(Shown(IndexOf(sCurve)));
}

namespace {

// FollowsTheEncoder is true for families whose resolution row depends on the encoder. For the
// others the row is expected in all three passes.
struct TResolutionCase {
    int Family;
    bool FollowsTheEncoder;
};

void PrintTo(const TResolutionCase& c, std::ostream* out) { *out << "family " << c.Family; }

class MotorResolution : public BigServoFixture, public testing::WithParamInterface<TResolutionCase> {
protected:
    MotorResolution() : BigServoFixture(GetParam().Family) {}
};

} // namespace

TEST_P(MotorResolution, FollowsTheAbsoluteEncoderAtIdentificationWhereTheTableAsksIt)
{
    const int resolution = IndexOf(Window->FindControlByRegisterAndCaption(39, "Motor resolution"));
    ASSERT_GE(resolution, 0);
    for (const bool absEncoder : {false, true, false}) {
        SCOPED_TRACE(absEncoder ? "absolute encoder" : "no absolute encoder");
        // The encoder state has to be set before the message, because the handler of the
        // identification reads it.
        Queue.AbsEncoderFitted = absEncoder;
        // Goes through the link message a real connection sends instead of calling the refresh
        // directly. The family sits from bit 14 upwards, so family 6 is sent as 6 << 14 = 0x18000.
        Send(WM_VX_LINK, lkIdentified, static_cast<std::intptr_t>(GetParam().Family) << 14);
        Drain();
        ReportStartupMode(2);
        EXPECT_EQ(Shown(resolution), absEncoder || !GetParam().FollowsTheEncoder);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, MotorResolution,
                         testing::Values(TResolutionCase{6, true}, TResolutionCase{94, true},
                                         TResolutionCase{14, false}, TResolutionCase{46, false},
                                         TResolutionCase{22, false}, TResolutionCase{38, false}),
                         [](const testing::TestParamInfo<TResolutionCase>& info) {
                             return "Family" + std::to_string(info.param.Family);
                         });

TEST_P(BigServoTables, TheDispenserHeadingCollapsesItsRowsAndThePlainHeadingsNothing)
{
    // Module 50 supplies bit 0x8000, without which row 243 and the dispenser rows would be hidden
    // and folding them would prove nothing.
    Identify(50, false, 2);
    const auto open = ShownStates();
    auto* dispenser = dynamic_cast<CParamControlBar*>(Window->Control(PageRow(262)));
    ASSERT_NE(dispenser, nullptr);
    ASSERT_TRUE(Shown(PageRow(243)));

    // "High priority functions" and the general settings' headings have no group.
    const auto bytes = ExpandCollapseState;
    // A heading without a group must leave the fold bytes and all shown states untouched. No
    // toggle back is needed, since the first one changes nothing.
    for (const int row : {243, 131, 133, 137, 140, 143, 146, 150}) {
        SCOPED_TRACE("heading row " + std::to_string(row));
        auto* heading = dynamic_cast<CParamControlBar*>(Window->Control(PageRow(row)));
        ASSERT_NE(heading, nullptr);
        heading->ToggleCollapsed();
        Drain();
        EXPECT_EQ(ExpandCollapseState, bytes);
        EXPECT_EQ(ShownStates(), open);
    }

    dispenser->ToggleCollapsed();
    Drain();
    const auto collapsed = ShownStates();
    for (int i = 0; i < Count(); ++i) {
        // The rows 263 to 269 occupy consecutive control indices, so a range check finds the
        // members. The heading, row 262, lies outside it and has to stay visible.
        const bool member = i >= PageRow(263) && i <= PageRow(269);
        EXPECT_EQ(collapsed[static_cast<std::size_t>(i)], member ? false : open[static_cast<std::size_t>(i)])
            << Describe(i);
    }
    dispenser->ToggleCollapsed();
    Drain();
    EXPECT_EQ(ShownStates(), open);
}

namespace {

class Vox800Pages : public BigServoFixture {
protected:
    Vox800Pages() : BigServoFixture(6) {}
};

} // namespace

// Before the first identity refresh the table's own mask holds.
TEST_F(Vox800Pages, BeforeTheFirstRefreshAin2NeedsTheEncoderOrAFieldbusModule)
{
    const int ain2 = ByCaption("Analogue input AIN2");
    ASSERT_GE(ain2, 0);
    struct TCase {
        int Module;
        bool AbsEncoder;
        bool Shown;
    };
    // Sets the module and the encoder directly, without UpdateMotorIdentity. The encoder adds
    // 0x20000 and modules 3 and 5 add 0x40000, and either shows the row. Module 50 adds just
    // 0x8000, which does not, although after a refresh the same module does show it.
    for (const TCase c : {TCase{0, false, false}, TCase{0, true, true}, TCase{3, false, true}, TCase{5, false, true},
                          TCase{50, false, false}, TCase{51, false, false}}) {
        SCOPED_TRACE("module " + std::to_string(c.Module) + (c.AbsEncoder ? ", absolute encoder" : ""));
        Window->FModuleType = c.Module;
        Queue.AbsEncoderFitted = c.AbsEncoder;
        ReportStartupMode(2);
        EXPECT_EQ(Shown(ain2), c.Shown);
    }
}
