// The small servo family's own table on the main window, offscreen: the pages, the status panel
// and the test panel it builds, what each startup mode shows, and what a collapsed group hides.
#include "MainWindowTestKit.h"

#include "params/ExpandCollapseState.h"
#include "params/ParamControlBar.h"
#include "params/ParamControlPage.h"
#include "tables/FamilyTables.h"

#include <QTabWidget>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

using namespace vx;
using namespace vxtest;

namespace {

// Startup modes (register 37) and the mode bit each selects.
struct TStartupMode {
    int Value;
    std::uint32_t Bit;
};
constexpr TStartupMode Passive{0, 0x0001};
constexpr TStartupMode Position{2, 0x0004};
constexpr TStartupMode AnalogueTorque{4, 0x0010};
constexpr TStartupMode EveryItemMode[] = {
    Passive,  {1, 0x0002},  Position, {3, 0x0008},  {24, 0x0008},   {5, 0x0020},    {16, 0x0100},
    {6, 0x0040}, {17, 0x0200}, AnalogueTorque, {18, 0x0400}, {19, 0x0800}, {20, 0x1000}, {21, 0x2000}};

// The startup mode whose bit is the given single mode bit.
int StartupModeOf(std::uint32_t bit)
{
    const int n = std::countr_zero(bit);
    return n < 8 ? n : n + 8;
}

constexpr std::uint32_t ModeBits = 0x3FFF;
constexpr std::uint32_t AllButAnalogueTorque = 0xFFEF;

class SmallServoPages : public TWindowFixture {
protected:
    SmallServoPages() : Lists(FamilyParamLists(0))
    {
        ExpandCollapseState.fill(0);
        // Creation order of the family switch: pages, test panel, status panel.
        for (const TParamList* list : {&Lists->Pages(), &Lists->Test(), &Lists->Status()})
            for (int i = 0; i < list->RowCount; ++i)
                if (MakesControl(list->FirstRow[i][colControlCode].Int))
                    Rows.push_back(&list->FirstRow[i]);
        Window->SetFamilyTables(FamilyParamLists);
        Switch(0);
    }
    ~SmallServoPages() override { ExpandCollapseState.fill(0); }

    // The startup mode as a connected motor reports it.
    void ReportStartupMode(int mode)
    {
        Report(37, mode);
        Drain();
    }

    std::uint32_t VisibilityOf(int i) const { return RowVisibility(*Rows[static_cast<std::size_t>(i)]); }
    int GroupOf(int i) const { return static_cast<int>(VisibilityOf(i) >> 24); }
    int Count() const { return static_cast<int>(Rows.size()); }

    // A sheet's tab, or any of the control's own widgets, stands on the screen.
    bool Shown(int i) const
    {
        CParamControl* control = Window->Control(i);
        if (auto* page = dynamic_cast<CParamControlPage*>(control); page && page->Sheet())
            return Window->pcParams->isTabVisible(Window->pcParams->indexOf(page->Sheet()));
        const auto widgets = control->OwnedWidgets();
        return std::any_of(widgets.begin(), widgets.end(), [&](QWidget* w) { return w->isVisibleTo(control->Parent()); });
    }
    std::vector<bool> ShownStates() const
    {
        std::vector<bool> shown;
        for (int i = 0; i < Window->ControlCount(); ++i)
            shown.push_back(Shown(i));
        return shown;
    }
    // The status and test panels' "DummyPage" makes no widget and has nothing to show.
    bool ShowsNothing(int i) const
    {
        auto* page = dynamic_cast<CParamControlPage*>(Window->Control(i));
        return page && page->NoSheet();
    }
    std::string Describe(int i) const
    {
        return "control " + std::to_string(i) + " \"" + Window->Control(i)->Caption() + "\"";
    }
    // The group headings that can collapse.
    std::vector<CParamControlBar*> GroupHeadings() const
    {
        std::vector<CParamControlBar*> headings;
        for (int i = 0; i < Window->ControlCount(); ++i)
            if (auto* bar = dynamic_cast<CParamControlBar*>(Window->Control(i)); bar && bar->BarStyle() == bsHeading && bar->Group() != 0)
                headings.push_back(bar);
        return headings;
    }
    int IndexOf(const CParamControl* control) const
    {
        for (int i = 0; i < Window->ControlCount(); ++i)
            if (Window->Control(i) == control)
                return i;
        return -1;
    }

    const ParamListDirectory* Lists;
    std::vector<const InitParamRow*> Rows;
};

} // namespace

TEST_F(SmallServoPages, TheFamilyBuilds199ControlsOnItsPagesAndPanels)
{
    ASSERT_EQ(Count(), 199);
    ASSERT_EQ(Window->ControlCount(), 199);
    std::vector<std::string> pageCaptions;
    QWidget* sheet = nullptr;
    const int pageRows = Lists->Pages().RowCount;
    const int testRows = Lists->Test().RowCount;
    for (int i = 0; i < Count(); ++i) {
        CParamControl* control = Window->Control(i);
        const InitParamRow& row = *Rows[static_cast<std::size_t>(i)];
        EXPECT_EQ(control->ControlCode(), row[colControlCode].Int) << Describe(i);
        EXPECT_EQ(control->Caption(), row[colCaption].Text) << Describe(i);
        if (i < pageRows) {
            if (auto* page = dynamic_cast<CParamControlPage*>(control)) {
                EXPECT_EQ(page->Parent(), Window->pcParams);
                ASSERT_NE(page->Sheet(), nullptr) << Describe(i);
                sheet = page->GetClientParent();
                pageCaptions.push_back(control->Caption());
            } else {
                EXPECT_EQ(control->Parent(), sheet) << Describe(i);
            }
        } else {
            EXPECT_EQ(control->Parent(), i < pageRows + testRows ? Window->paTestControls : Window->paView) << Describe(i);
        }
        if (HasRegister(control->ControlCode())) {
            const auto& bound = Window->RegisterControls(control->Register());
            EXPECT_NE(std::find(bound.begin(), bound.end(), control), bound.end()) << Describe(i) << " is not bound";
        }
    }
    ASSERT_EQ(pageCaptions, (std::vector<std::string>{"Main", "Registers", "Advanced", "Filter parameters"}));
    for (std::size_t i = 0; i < pageCaptions.size(); ++i)
        EXPECT_EQ(Window->pcParams->tabText(static_cast<int>(i)).toStdString(), pageCaptions[i]);
    EXPECT_EQ(Window->pcParams->currentIndex(), 0);
}

TEST_F(SmallServoPages, EveryControlFollowsTheModeMaskOfItsRowInEveryStartupMode)
{
    for (const TStartupMode mode : EveryItemMode) {
        ReportStartupMode(mode.Value);
        int shown = 0;
        for (int i = 0; i < Window->ControlCount(); ++i) {
            if (ShowsNothing(i))
                continue;
            const bool expected = (VisibilityOf(i) & mode.Bit) != 0;
            EXPECT_EQ(Shown(i), expected) << Describe(i) << " in startup mode " << mode.Value;
            shown += expected;
        }
        EXPECT_GT(shown, 0) << "startup mode " << mode.Value;
    }
}

TEST_F(SmallServoPages, AnalogueTorqueHidesTheRowsMasked0xFFEFAndTheZeroSearchGroup)
{
    std::vector<int> masked, zeroSearch, everyMode;
    auto* heading = dynamic_cast<CParamControlBar*>(Window->FindControlByCaption("Zero search"));
    ASSERT_NE(heading, nullptr);
    ASSERT_NE(heading->Group(), 0);
    zeroSearch.push_back(IndexOf(heading));
    for (int i = 0; i < Count(); ++i) {
        const std::uint32_t modes = VisibilityOf(i) & 0xFFFFFF;
        if (modes == AllButAnalogueTorque)
            masked.push_back(i);
        if ((modes & ModeBits) == ModeBits && !ShowsNothing(i))
            everyMode.push_back(i);
        if (GroupOf(i) == heading->Group())
            zeroSearch.push_back(i);
    }
    ASSERT_FALSE(masked.empty());
    ASSERT_GT(zeroSearch.size(), 1u);
    ASSERT_FALSE(everyMode.empty());

    for (const TStartupMode mode : {Position, AnalogueTorque, Position}) {
        ReportStartupMode(mode.Value);
        const bool shown = mode.Value != AnalogueTorque.Value;
        for (const auto* rows : {&masked, &zeroSearch})
            for (const int i : *rows)
                EXPECT_EQ(Shown(i), shown) << Describe(i) << " in startup mode " << mode.Value;
        for (const int i : everyMode)
            EXPECT_TRUE(Shown(i)) << Describe(i) << " in startup mode " << mode.Value;
    }
}

TEST_F(SmallServoPages, CollapsingAGroupHidesExactlyItsRows)
{
    const auto headings = GroupHeadings();
    ASSERT_FALSE(headings.empty());
    // Every group a row belongs to has a heading that can open it again.
    for (int i = 0; i < Count(); ++i) {
        if (GroupOf(i) != 0) {
            EXPECT_TRUE(std::any_of(headings.begin(), headings.end(), [&](auto* h) { return h->Group() == GroupOf(i); }))
                << Describe(i) << " of group " << GroupOf(i);
        }
    }

    for (CParamControlBar* heading : headings) {
        const int group = heading->Group();
        SCOPED_TRACE("group " + std::to_string(group) + " \"" + heading->Caption() + "\"");
        // The mode, among those that show the heading, that shows the most of its rows.
        const std::uint32_t headingModes = heading->Visibility() & ModeBits;
        std::uint32_t bestBit = 0;
        int bestCount = -1;
        for (std::uint32_t bit = 1; bit <= 0x2000; bit <<= 1) {
            if (!(headingModes & bit))
                continue;
            int members = 0;
            for (int i = 0; i < Count(); ++i)
                members += GroupOf(i) == group && (VisibilityOf(i) & bit) != 0;
            if (members > bestCount) {
                bestCount = members;
                bestBit = bit;
            }
        }
        ASSERT_GT(bestCount, 0) << "no mode shows a row of the group";
        ReportStartupMode(StartupModeOf(bestBit));
        const auto open = ShownStates();
        ASSERT_TRUE(open[static_cast<std::size_t>(IndexOf(heading))]);

        heading->ToggleCollapsed();
        Drain();  // the relayout it asks for
        ASSERT_EQ(ExpandCollapseState[static_cast<std::size_t>(group)], 1);
        const auto collapsed = ShownStates();
        int hidden = 0;
        for (int i = 0; i < Count(); ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (GroupOf(i) == group) {
                EXPECT_FALSE(collapsed[k]) << Describe(i);
                hidden += open[k];
            } else {
                EXPECT_EQ(collapsed[k], open[k]) << Describe(i);
            }
        }
        EXPECT_EQ(hidden, bestCount);

        heading->ToggleCollapsed();
        Drain();
        EXPECT_EQ(ShownStates(), open) << "expanding shows the group again";
    }
}
