/*
 * Works out from a family's table rows which controls the window should hold and when each should
 * show, then compares that with the real widgets. The constructor gathers the rows that make a
 * control in the window's creation order, so one index names the same control in Rows, in Origins
 * and in the window, and every check relies on that match. The checks report a startup mode, drain
 * the pending work and only then read visibility. The collapse states are global, so the fixture
 * clears them before the window is filled and again at the end.
 */
#include "FamilyPagesKit.h"

#include "params/ExpandCollapseState.h"
#include "params/ParamControlPage.h"
#include "tables/FamilyTables.h"

#include <QTabWidget>

#include <algorithm>
#include <bit>

using namespace vx;

namespace vxtest {

// Both ends are included, so Range(10, 14) gives five rows; a first above last gives an empty
// list.
std::vector<int> Range(int first, int last)
{
    std::vector<int> rows;
    for (int i = first; i <= last; ++i)
        rows.push_back(i);
    return rows;
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> rows;
    for (const auto& part : parts)
        rows.insert(rows.end(), part.begin(), part.end());
    // HiddenRows returns rows in table order and the tests compare whole vectors, so parts may be
    // given in any order. A row named twice stays twice and would fail the comparison.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Bits 0 to 7 stand for the mode of the same number, and from bit 8 on the mode is eight higher:
// 0x100 gives 16 and 0x2000 gives 21. Exactly one bit must be set; zero has no mode and would give
// 40.
int StartupModeOf(std::uint32_t bit)
{
    const int n = std::countr_zero(bit);
    return n < 8 ? n : n + 8;
}

TFamilyPages::TFamilyPages(int family) : Family(family), Lists(FamilyParamLists(family))
{
    ExpandCollapseState.fill(0);
    // Thrown because an ASSERT cannot be used in a constructor, and checked before the loop below
    // dereferences the lists.
    if (Lists == nullptr)
        throw std::logic_error("family " + std::to_string(family) + " has no table unit");
    // Creation order of the family switch: pages, test panel, status panel.
    for (const TParamList* list : {&Lists->Pages(), &Lists->Test(), &Lists->Status()})
        for (int i = 0; i < list->RowCount; ++i)
            if (MakesControl(list->FirstRow[i][colControlCode].Int)) {
                // Only the address is kept, so the family's tables must outlive the fixture.
                Rows.push_back(&list->FirstRow[i]);
                Origins.push_back({list, i});
            }
    // The tables must be set before the switch, which builds the controls from them.
    Window->SetFamilyTables(FamilyParamLists);
    Switch(family);
}

TFamilyPages::~TFamilyPages()
{
    // The array outlives the window, so a group left collapsed would hide rows in the next test.
    ExpandCollapseState.fill(0);
}

void TFamilyPages::ReportStartupMode(int mode)
{
    Report(37, mode);
    Drain();
}

bool TFamilyPages::Shown(int i) const
{
    CParamControl* control = Window->Control(i);
    // A sheet is judged by its tab, since its widget is also hidden whenever another tab is in
    // front. A page without a sheet goes on to the widget test below.
    if (auto* page = dynamic_cast<CParamControlPage*>(control); page && page->Sheet())
        return Window->pcParams->isTabVisible(Window->pcParams->indexOf(page->Sheet()));
    const auto widgets = control->OwnedWidgets();
    // isVisibleTo ignores whether the parent itself is on screen, so this works offscreen and on
    // tabs that are not in front. A control without widgets counts as hidden.
    return std::any_of(widgets.begin(), widgets.end(), [&](QWidget* w) { return w->isVisibleTo(control->Parent()); });
}

std::vector<bool> TFamilyPages::ShownStates() const
{
    std::vector<bool> shown;
    for (int i = 0; i < Window->ControlCount(); ++i)
        shown.push_back(Shown(i));
    return shown;
}

bool TFamilyPages::ShowsNothing(int i) const
{
    auto* page = dynamic_cast<CParamControlPage*>(Window->Control(i));
    return page && page->NoSheet();
}

std::string TFamilyPages::Describe(int i) const
{
    return "control " + std::to_string(i) + " \"" + Window->Control(i)->Caption() + "\"";
}

std::vector<CParamControlBar*> TFamilyPages::GroupHeadings() const
{
    std::vector<CParamControlBar*> headings;
    for (int i = 0; i < Window->ControlCount(); ++i)
        if (auto* bar = dynamic_cast<CParamControlBar*>(Window->Control(i));
            bar && bar->BarStyle() == bsHeading && bar->Group() != 0)
            headings.push_back(bar);
    return headings;
}

int TFamilyPages::IndexOf(const CParamControl* control) const
{
    for (int i = 0; i < Window->ControlCount(); ++i)
        if (Window->Control(i) == control)
            return i;
    return -1;
}

int TFamilyPages::ControlOf(const TParamList& list, int row) const
{
    // Lists are matched by address, so the caller must pass the directory's own list and not a
    // copy. A row that made no control gives -1.
    for (std::size_t i = 0; i < Origins.size(); ++i)
        if (Origins[i].List == &list && Origins[i].Row == row)
            return static_cast<int>(i);
    return -1;
}

std::vector<int> TFamilyPages::HiddenRows(const TParamList& list) const
{
    std::vector<int> hidden;
    for (std::size_t i = 0; i < Origins.size(); ++i) {
        const int control = static_cast<int>(i);
        // Without the ShowsNothing test a page that has no sheet would be reported as hidden in
        // every state.
        if (Origins[i].List == &list && !ShowsNothing(control) && !Shown(control))
            hidden.push_back(Origins[i].Row);
    }
    return hidden;
}

void TFamilyPages::ExpectControlsBuiltFromRows(const std::vector<std::string>& pageCaptions) const
{
    // Must stop here on a mismatch, since the loop uses one index for both the window's controls
    // and Rows.
    ASSERT_EQ(Window->ControlCount(), Count());
    std::vector<std::string> captions;
    QWidget* sheet = nullptr;
    // These count rows while the loop index counts controls, so the borders fit when every page
    // and test row makes a control.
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
                // A page row opens a sheet, and the rows after it must have that sheet as parent
                // until the next page row.
                sheet = page->GetClientParent();
                captions.push_back(control->Caption());
            } else {
                EXPECT_EQ(control->Parent(), sheet) << Describe(i);
            }
        } else {
            EXPECT_EQ(control->Parent(), i < pageRows + testRows ? Window->paTestControls : Window->paView)
                << Describe(i);
        }
        if (HasRegister(control->ControlCode())) {
            const auto& bound = Window->RegisterControls(control->Register());
            EXPECT_NE(std::find(bound.begin(), bound.end(), control), bound.end()) << Describe(i) << " is not bound";
        }
    }
    ASSERT_EQ(captions, pageCaptions);
    // The family's sheets must be the first tabs, so the tab index equals the position among the
    // page captions.
    for (std::size_t i = 0; i < captions.size(); ++i)
        EXPECT_EQ(Window->pcParams->tabText(static_cast<int>(i)).toStdString(), captions[i]);
    EXPECT_EQ(Window->pcParams->currentIndex(), 0);
}

void TFamilyPages::ExpectControlsFollowTheirMasks(std::span<const TStartupMode> modes, std::uint32_t conditions)
{
    for (const TStartupMode mode : modes) {
        ReportStartupMode(mode.Value);
        int shown = 0;
        for (int i = 0; i < Window->ControlCount(); ++i) {
            if (ShowsNothing(i))
                continue;
            // A row shows when its mask shares a bit with the mode or with the held conditions.
            // Collapsing is not part of this formula, so all groups must be open when this runs.
            const bool expected = (VisibilityOf(i) & (mode.Bit | conditions)) != 0;
            EXPECT_EQ(Shown(i), expected) << Describe(i) << " in startup mode " << mode.Value;
            shown += expected;
        }
        // Guards against a mode in which nothing is expected, where a blank window would pass.
        EXPECT_GT(shown, 0) << "startup mode " << mode.Value;
    }
}

void TFamilyPages::ExpectEachHeadingCollapsesExactlyItsGroup(std::uint32_t conditions)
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
        std::uint32_t bestBit = 0;
        int bestCount = -1;
        for (std::uint32_t bit = 1; bit <= 0x2000; bit <<= 1) {
            if (!(heading->Visibility() & (bit | conditions)))
                continue;
            int members = 0;
            for (int i = 0; i < Count(); ++i)
                members += GroupOf(i) == group && (VisibilityOf(i) & (bit | conditions)) != 0;
            // Only a larger count replaces the best, so of equal modes the lowest bit stays.
            if (members > bestCount) {
                bestCount = members;
                bestBit = bit;
            }
        }
        // The count is still -1 if no mode shows the heading and 0 if none shows a row; either way
        // there is nothing to collapse.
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
        // Rows that were open before must equal the count from the masks, which proves that the
        // whole group was on screen and not already partly hidden.
        EXPECT_EQ(hidden, bestCount);

        // Opening the group again also leaves a clean start for the next heading.
        heading->ToggleCollapsed();
        Drain();
        EXPECT_EQ(ShownStates(), open) << "expanding shows the group again";
    }
}

} // namespace vxtest
