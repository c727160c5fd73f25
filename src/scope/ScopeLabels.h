#pragma once
// The texts around the scope drawing: the scale and name labels, the mouse readout, the
// information box lines and the state of the drawing's context menu. Numbers are written with a
// point whatever the locale.
#include "link/SampleSetup.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vx {

// A colour as the sets keep it: 0x00BBGGRR.
using TColor = std::int32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clSilver = 0xC0C0C0;

// One row of channel labels.
struct TChannelLabels {
    std::string Name;
    std::string Value;
    std::string Unit;
    std::string Scale;
    TColor Color = clBlack;
};

struct TScopeLabels {
    std::string TimeScale;
    std::string Time;
    std::string TimeUnit;
    std::array<TChannelLabels, SampleChannelCount> Rows;
};

// value with the given number of decimals, rounded as printf rounds; a zero has no sign.
std::string FormatPattern(double value, int decimals);

// "48.0 ms/div": the time of one division at the set's zoom; empty when the zoom is unset.
std::string TimeScaleText(const TSampleSet& set);
// "-2000 Unit/div".
std::string ScaleText(const SChannelData& channel);

// Refreshes the scaling and name labels from the set (null for none); with keepReadout false
// the value labels are cleared.
void UpdateLabels(TScopeLabels& labels, const TSampleSet* set, bool keepReadout);

// Shows the time and the first four channels' values under image column x; false, with the
// labels untouched, when there is no sample there.
bool ShowReadout(TScopeLabels& labels, const TSampleSet* set, int x);

struct TInfoLine {
    std::string Label;
    std::string Value;
    std::string Unit;
};

// The information box's lines for a set recorded on a motor of the given family.
std::vector<TInfoLine> InfoBoxLines(const TSampleSet& set, int family);

struct TChannelMenuItem {
    bool Visible = false;
    bool Checked = false;
    std::string Caption;
};

// What the drawing's context menu shows for the current set (null for none).
struct TDrawingMenuState {
    bool ZoomItemsVisible = false;  // the three zoom items and the separator after them
    bool ChannelSeparatorVisible = false;
    std::array<TChannelMenuItem, SampleChannelCount> Channels;
};

TDrawingMenuState DrawingMenuState(const TSampleSet* set);

} // namespace vx
