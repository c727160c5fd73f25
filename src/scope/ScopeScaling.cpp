/*
 * Turns a set's sample count and an image's size into steps, scales and scroll positions, with the
 * pixel and sample products taken in 64 bits so that they do not overflow. SetZoom has to run
 * first: the scroll bar, the first sample and the sample under a column are derived from the
 * PixelsPerStep and SamplesPerStep it leaves. ScaleChannel does not depend on the zoom and writes
 * its result into the channel.
 */
#include "scope/ScopeScaling.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace vx {

bool HasDrawableZoom(const TSampleSet& set)
{
    return set.PixelsPerStep > 0 && set.SamplesPerStep > 0;
}

void SetZoom(TSampleSet& set, int zoomType, int width)
{
    if (zoomType < zxAll || zoomType > zxX5) {
        set.ZoomXType = zoomType;
        if (HasDrawableZoom(set))
            return;
        zoomType = zxAll;
    }
    set.ZoomXType = zoomType;
    switch (zoomType) {
    case zxAll: {
        // The step is rounded up so that the whole set fits: 1000 samples in 300 columns give 999
        // / 300 + 1 = 4 samples per column.
        const std::int64_t columns = std::max(width, 1);
        // A set without samples still needs a step to divide by.
        const std::int64_t steps = (static_cast<std::int64_t>(set.Count) - 1) / columns + 1;
        set.PixelsPerStep = 1;
        set.SamplesPerStep = static_cast<std::int32_t>(std::clamp<std::int64_t>(steps, 1, std::numeric_limits<std::int32_t>::max()));
        break;
    }
    case zxX1:
        set.PixelsPerStep = 1;
        set.SamplesPerStep = 1;
        break;
    case zxX5:
        set.PixelsPerStep = 5;
        set.SamplesPerStep = 1;
        break;
    }
}

// Starts from the power of ten at or above x and takes a fifth or a half of it if x lies below
// that: 15 gives 20, 30 gives 50, 70 gives 100. The comparisons are strict, so 20 itself gives 50.
double NiceStep(double x)
{
    if (x <= 0)
        return 1;
    const double p = std::pow(10.0, std::ceil(std::log10(x)));
    if (x < 0.2 * p)
        return 0.2 * p;
    if (x < 0.5 * p)
        return 0.5 * p;
    return p;
}

double HalfDivisions(int height)
{
    return (static_cast<double>(height) / GridStep) * 0.5;
}

void ScaleChannel(SChannelData& channel, double halfDivisions)
{
    if (!(halfDivisions > 0))
        return;
    double largest = 0;
    const std::size_t count = std::min(static_cast<std::size_t>(std::max(channel.Count, 0)), channel.Data.size());
    for (std::size_t i = 0; i < count; ++i)
        largest = std::max(largest, std::fabs(static_cast<double>(channel.Sample(i))));
    const double factor = std::fabs(channel.Factor);
    // With factor 1, a largest sample of 10 and 4 half divisions this is 2.5; the limit below
    // raises it to 25 and NiceStep makes it 50.
    double perDivision = factor * largest / halfDivisions;
    // Less than one raw unit per pixel.
    if (factor > 0 && perDivision / factor / GridStep < 1)
        perDivision = GridStep * factor;
    perDivision = NiceStep(perDivision);
    // PerDivision takes the factor's sign, so factor / PerDivision stays positive when rows are
    // computed.
    if (channel.Factor < 0)
        perDivision = -perDivision;
    channel.PerDivision = perDivision;
}

TScrollBarState ScrollBarFor(const TSampleSet& set, int width, int position)
{
    TScrollBarState bar;
    if (HasDrawableZoom(set)) {
        // The range counts hidden divisions: 1000 samples at 5 pixels each in 500 columns hide
        // 4500 pixels, which makes 180.
        const std::int64_t over = static_cast<std::int64_t>(set.PixelsPerStep) * set.Count / set.SamplesPerStep - width;
        const double maximum = std::ceil(static_cast<double>(over) / GridStep);
        bar.Maximum = static_cast<int>(std::clamp(maximum, 0.0, static_cast<double>(std::numeric_limits<int>::max())));
    }
    bar.Enabled = bar.Maximum > 0;
    bar.Position = std::clamp(position, 0, bar.Maximum);
    return bar;
}

std::int32_t FirstSampleAt(const TSampleSet& set, int position)
{
    if (!HasDrawableZoom(set) || position <= 0)
        return 0;
    const std::int64_t first = static_cast<std::int64_t>(position) * GridStep * set.SamplesPerStep / set.PixelsPerStep;
    return static_cast<std::int32_t>(std::min<std::int64_t>(first, std::numeric_limits<std::int32_t>::max()));
}

std::optional<std::int64_t> SampleIndexAt(const TSampleSet& set, int x)
{
    if (!HasDrawableZoom(set))
        return std::nullopt;
    const std::int64_t i = static_cast<std::int64_t>(x) * set.SamplesPerStep / set.PixelsPerStep + set.FirstSample;
    if (i < 0 || i >= set.Count)
        return std::nullopt;
    return i;
}

} // namespace vx
