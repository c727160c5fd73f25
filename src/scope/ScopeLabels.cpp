/*
 * Builds the texts around a scope drawing: time and channel scales, the readout under a position,
 * the info box and the menu state. UpdateLabels sets up the rows for a set, and ShowReadout then
 * fills in values for one sample. Both number the rows by channel index, capped by
 * LabelledChannels.
 */
#include "scope/ScopeLabels.h"

#include "link/MotorKinds.h"
#include "platform/Numbers.h"
#include "scope/ScopeScaling.h"

#include <algorithm>
#include <cmath>

namespace vx {
namespace {

// A stepper's requested values come in motor units already.
constexpr double StepperVelocityDivisor = 1.0;
constexpr double StepperAccelerationDivisor = 0.10482180293501049;

// A quotient that has no figure (a set without sample time or revcount) shows as nothing.
std::string QuotientText(double value, double divisor)
{
    // Dividing by a zero divisor gives infinity or NaN, which the check below turns into an empty
    // text.
    const double quotient = value / divisor;
    return std::isfinite(quotient) ? FormatPattern(quotient, 0) : std::string();
}

std::size_t LabelledChannels(const TSampleSet& set)
{
    // A set may hold more channels than there are label rows; the surplus gets no label, readout
    // or menu item.
    return std::min<std::size_t>(set.Channels.size(), SampleChannelCount);
}

} // namespace

std::string FormatPattern(double value, int decimals)
{
    std::string text = FormatFixed(value, decimals);
    // Drops the sign of a value that rounded to zero: -0.04 with one decimal is "-0.0" and becomes
    // "0.0", while "-0.1" contains another digit and keeps its sign.
    if (!text.empty() && text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}

std::string TimeScaleText(const TSampleSet& set)
{
    if (!HasDrawableZoom(set))
        return {};
    // GridStep times samples per pixel gives samples per division, and SampleTime in seconds times
    // 1000 makes that milliseconds. The cast comes before the division, so a fraction of a sample
    // per pixel is kept.
    const double perDivision = GridStep * static_cast<double>(set.SamplesPerStep) / set.PixelsPerStep * set.SampleTime * 1000;
    return FormatPattern(perDivision, 1) + " ms/div";
}

std::string ScaleText(const SChannelData& channel)
{
    return FormatFixed(channel.PerDivision, 0) + " " + channel.UnitName + "/div";
}

void UpdateLabels(TScopeLabels& labels, const TSampleSet* set, bool keepReadout)
{
    if (!set) {
        labels.TimeScale.clear();
        labels.Time.clear();
        for (TChannelLabels& row : labels.Rows) {
            row.Name.clear();
            row.Scale.clear();
            row.Value.clear();
        }
        return;
    }
    labels.TimeScale = TimeScaleText(*set);
    const std::size_t shown = LabelledChannels(*set);
    for (std::size_t k = 0; k < labels.Rows.size(); ++k) {
        TChannelLabels& row = labels.Rows[k];
        // Rows beyond the set's channels are reset as a whole, so texts and colours of a former
        // set with more channels disappear.
        if (k >= shown) {
            row = TChannelLabels{};
            continue;
        }
        const SChannelData& channel = *set->Channels[k];
        row.Name = channel.ChannelName;
        row.Scale = ScaleText(channel);
        // With keepReadout the row keeps the value from the last ShowReadout while its name, scale
        // and colour are renewed.
        if (!keepReadout)
            row.Value.clear();
        row.Color = channel.Color;
    }
}

bool ShowReadout(TScopeLabels& labels, const TSampleSet* set, int x)
{
    if (!set)
        return false;
    const std::optional<std::int64_t> index = SampleIndexAt(*set, x);
    // Leaves before a label is touched, so a position without a sample keeps the previous readout.
    if (!index)
        return false;
    const std::int64_t i = *index;
    labels.TimeUnit = "ms";
    labels.Time = FormatPattern(static_cast<double>(i) * set->SampleTime * 1000, 1);
    for (std::size_t k = 0; k < LabelledChannels(*set); ++k) {
        const SChannelData& channel = *set->Channels[k];
        // Channels can be shorter than the index; such a row keeps its former value, and the check
        // prevents a read past Data.
        if (i >= channel.Count || static_cast<std::size_t>(i) >= channel.Data.size())
            continue;
        labels.Rows[k].Value = FormatPattern(channel.Sample(static_cast<std::size_t>(i)) * channel.Factor, 1);
        labels.Rows[k].Unit = channel.UnitName;
    }
    return true;
}

std::vector<TInfoLine> InfoBoxLines(const TSampleSet& set, int family)
{
    const bool stepper = IsStepperFamily(family);
    double v = StepperVelocityDivisor;
    double a = StepperAccelerationDivisor;
    if (!stepper) {
        // Raw units per RPM. With 1000 Revcounts and 0.00192 s, v is 1.92 / 60 * 16 = 0.512, so a
        // V_Soll of 1024 shows as 2000 RPM.
        v = set.Load(&TSampleSet::Revcounts) * set.SampleTime / 60 * 16;
        // Builds on the v just computed, so the order of these two lines matters.
        a = set.SampleTime * v;
    }
    std::vector<TInfoLine> lines = {
        {"Max velocity", QuotientText(set.Load(&TSampleSet::V_Soll), v), "RPM"},
        {"Acceleration", QuotientText(set.Load(&TSampleSet::A_Soll), a), "RPM/s"},
    };
    if (!stepper) {
        // A raw value of 1023 stands for 300 percent, so 341 shows as 100.
        lines.push_back({"Torque", FormatPattern(set.Load(&TSampleSet::T_Soll) * (100.0 / 1023) * 3, 0), "%"});
        lines.push_back({"Load", FormatPattern(set.Load(&TSampleSet::Kvout), 1), ""});
    }
    return lines;
}

TDrawingMenuState DrawingMenuState(const TSampleSet* set)
{
    TDrawingMenuState state;
    if (!set)
        return state;
    state.ZoomItemsVisible = true;
    // The separator depends on the set having channels, so an empty set shows the zoom items
    // without it.
    state.ChannelSeparatorVisible = !set->Channels.empty();
    for (std::size_t k = 0; k < LabelledChannels(*set); ++k) {
        const SChannelData& channel = *set->Channels[k];
        state.Channels[k] = {true, channel.Visible, "Show " + channel.ChannelName};
    }
    return state;
}

} // namespace vx
