#pragma once
// A main window on a family's own table, offscreen: the controls its rows build, which of them
// stand on the screen, and the checks that hold for every family's pages and panels.
#include "MainWindowTestKit.h"

#include "params/ParamControlBar.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace vxtest {

// A startup mode (register 37) and the mode bit it selects.
struct TStartupMode {
    int Value;
    std::uint32_t Bit;
};

// The startup mode whose bit is the given single mode bit.
int StartupModeOf(std::uint32_t bit);

constexpr std::uint32_t ModeBits = 0x3FFF;

// Row numbers first to last.
std::vector<int> Range(int first, int last);
// The rows of all parts, sorted.
std::vector<int> Join(std::initializer_list<std::vector<int>> parts);

class TFamilyPages : public TWindowFixture {
protected:
    explicit TFamilyPages(int family);
    ~TFamilyPages() override;

    // The startup mode as a connected motor reports it.
    void ReportStartupMode(int mode);

    std::uint32_t VisibilityOf(int i) const { return vx::RowVisibility(*Rows[static_cast<std::size_t>(i)]); }
    int GroupOf(int i) const { return static_cast<int>(VisibilityOf(i) >> 24); }
    int Count() const { return static_cast<int>(Rows.size()); }

    // A sheet's tab, or any of the control's own widgets, stands on the screen.
    bool Shown(int i) const;
    std::vector<bool> ShownStates() const;
    // The status and test panels' "DummyPage" makes no widget and has nothing to show.
    bool ShowsNothing(int i) const;
    std::string Describe(int i) const;
    // The group headings that can collapse.
    std::vector<vx::CParamControlBar*> GroupHeadings() const;
    int IndexOf(const vx::CParamControl* control) const;
    // The index of the control that a row of one of the lists built.
    int ControlOf(const vx::TParamList& list, int row) const;
    // The rows of a list whose controls stand hidden (a DummyPage is never counted).
    std::vector<int> HiddenRows(const vx::TParamList& list) const;

    // Each control is created from its row, in the family switch's order, on its sheet or
    // panel, and bound to its register; the pages carry these captions.
    void ExpectControlsBuiltFromRows(const std::vector<std::string>& pageCaptions) const;
    // In each of the startup modes every control follows its row's mask, with the condition
    // bits that the window holds at the time.
    void ExpectControlsFollowTheirMasks(std::span<const TStartupMode> modes, std::uint32_t conditions);
    // Collapsing each heading hides exactly the rows of its group and expanding shows them
    // again. Each heading is tried in the startup mode that shows most of its rows.
    void ExpectEachHeadingCollapsesExactlyItsGroup(std::uint32_t conditions);

    const int Family;
    const vx::ParamListDirectory* Lists;
    std::vector<const vx::InitParamRow*> Rows;

private:
    struct TOrigin {
        const vx::TParamList* List;
        int Row;
    };
    std::vector<TOrigin> Origins;
};

} // namespace vxtest
