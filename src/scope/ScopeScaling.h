#pragma once
// The time zoom, the automatic scaling of a channel and the scroll bar of the scope drawing:
// plain arithmetic, so it is tested without painting.
#include "link/SampleSetup.h"

#include <cstdint>
#include <optional>

namespace vx {

// A division of the drawing, in pixels.
constexpr int GridStep = 25;
// One grid dot every DotStep pixels.
constexpr int DotStep = 5;

enum TZoomXType : int {
    zxAll = 0,
    zxX1 = 1,
    zxX5 = 2,
};

// Sets the set's time zoom for an image of the given width. A type other than the three leaves
// the steps alone, unless they cannot be drawn with (a step of 0): such a set is zoomed "All".
void SetZoom(TSampleSet& set, int zoomType, int width);

// True when the set's steps can be divided by.
bool HasDrawableZoom(const TSampleSet& set);

// The value per division in the 1-2-5 series; 1 for values at or below 0.
double NiceStep(double x);

// The half of an image's height in divisions.
double HalfDivisions(int height);

// Sets the channel's PerDivision so that its largest sample fills halfDivisions; leaves it as
// it was when there is no height to fill.
void ScaleChannel(SChannelData& channel, double halfDivisions);

struct TScrollBarState {
    int Maximum = 0;
    int Position = 0;
    bool Enabled = false;
};

// The scroll bar for the set's zoom in an image of the given width, with the position held
// inside the new range as the bar holds it.
TScrollBarState ScrollBarFor(const TSampleSet& set, int width, int position);

// The first sample shown at a scroll position.
std::int32_t FirstSampleAt(const TSampleSet& set, int position);

// The index of the sample under image column x; nothing outside the set's samples or when the
// set's zoom cannot be divided by.
std::optional<std::int64_t> SampleIndexAt(const TSampleSet& set, int x);

} // namespace vx
