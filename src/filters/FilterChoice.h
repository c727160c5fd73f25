#pragma once
// The filter selector's choices as plain state: the grid cell, the damping and feed-forward
// kinds, the current filter, the divider and the degree, with the rules that keep them to the
// filters the active data file holds. The window mirrors this state onto its controls; tests
// drive it without widgets.
#include "filters/ManyFilt.h"
#include "ui/SessionPeers.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vx {

struct TGridPoint {
    int X = 0;
    int Y = 0;
};

class TFilterChoice {
public:
    static constexpr int GridSize = 5;
    static constexpr int CellPitch = 25;

    // The controls' state.
    int SelCol = -1;
    int SelRow = -1;
    int CurrentFilter = -1;
    int Damping = -1;
    int FeedForward = -1;
    std::array<bool, 5> DampingEnabled{};
    std::array<bool, 5> FeedForwardEnabled{};
    std::array<bool, 25> CellEnabled{};  // column * 5 + row
    TSampleDividerList Dividers;
    bool SampFreqShown = false;           // the sample-frequency group with the divider list
    bool MoreOptionsShown = false;        // the "More Filter Options" group in its place
    bool CurrentFilterShown = true;
    int TrackPosition = 0;
    double Degree = 0;
    std::string FilterId = "KSF????";

    bool LargeMotor = false;
    int ModelNumber = 0;
    CManyFilt::TBlock Selection{};
    double SelectionDegree = 0;
    CManyFilt::TBlock Dims{};
    const CManyFilt* Active = nullptr;

    // Controls to Selection (part 5 stays).
    void ReadSelection();
    bool FilterExists(const CManyFilt::TBlock& index) const;
    // Which cells have a filter for some damping kind.
    void BuildGrid();
    void UpdateDamping();
    void UpdateFeedForward();
    void UpdateFilterId();

    // The layout and file of a model: modelIndex is the model code - 1, above 10 a large motor.
    void SetMotorModel(int modelIndex, int modelNumber, const CManyFilt& small, const CManyFilt& large);
    // A large motor shows its divider list in place of the "More Filter Options".
    void ShowDividerChoice();
    // The packed filter word the motor reports.
    void ShowFilterWord(std::uint32_t word);

    // Checking a control by code has the effect of clicking it.
    void CheckDamping(int kind);
    void CheckFeedForward(int kind);
    void SetCurrentFilter(int index);
    void SetTrackPosition(int position);
    void RefreshAll();  // the current filter, the divider or the sample group changed

    // A grid click at (x, y) of the grid image; false when it hit a disabled cell.
    bool GridClick(int x, int y);

    // The digits a typed identifier has: 5 with a current filter or a visible divider, else 4.
    int IdDigits() const;
    std::string IdPrompt(const std::string& text) const;
    // Selects the filter a typed identifier names; false (nothing changed) when the text is
    // not IdDigits() digits or names no filter.
    bool SelectById(const std::string& text);

    // Where the marker goes inside the grid's parent, for a grid placed at (left, top).
    TGridPoint MarkerAt(int gridLeft, int gridTop) const;
    static TGridPoint DisabledMarkAt(int column, int row);
    // The overlay pictures of the gauges (1 to 5), 0 for none.
    int HardnessOverlay() const;
    int SpeedOverlay() const;

    static double DegreeOf(int position);
    static std::vector<int> Ticks();

private:
    bool CellInGrid(int column, int row) const;
    void SelectCell(int column, int row);
};

} // namespace vx
