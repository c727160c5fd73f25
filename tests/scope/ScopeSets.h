/*
 * Builds sample sets in memory, so that tests can draw, save and load known curves without a run.
 * Channel fills one channel from a function of the sample index, Flat does so with a constant, and
 * EmptySet makes the set that tests then hand the channels to through AddChannel. A channel's
 * count and its set's are given separately, so the caller keeps them equal unless a test wants
 * them to differ.
 */
#pragma once
// Small sample sets for the drawing's tests.
#include "link/SampleSetup.h"

#include <functional>
#include <memory>
#include <string>

namespace vxtest {

// A channel of count samples, each value(i).
inline std::unique_ptr<vx::SChannelData> Channel(int count, const std::function<std::int32_t(int)>& value, double factor,
                                                 std::int32_t color, const std::string& name = "Velocity",
                                                 const std::string& unit = "Unit")
{
    auto channel = std::make_unique<vx::SChannelData>(count);
    for (int i = 0; i < count; ++i)
        channel->Data[static_cast<std::size_t>(i)] = value(i);
    channel->Factor = factor;
    channel->Color = color;
    channel->ChannelName = name;
    channel->UnitName = unit;
    return channel;
}

inline std::unique_ptr<vx::SChannelData> Flat(int count, std::int32_t value, double factor, std::int32_t color,
                                              const std::string& name = "Velocity", const std::string& unit = "Unit")
{
    return Channel(count, [value](int) { return value; }, factor, color, name, unit);
}

// A set of count samples without channels, zoomed "All".
inline std::unique_ptr<vx::TSampleSet> EmptySet(int count, double sampleTime = 0.00192)
{
    auto set = std::make_unique<vx::TSampleSet>();
    set->Count = count;
    set->SampleTime = sampleTime;
    // Puts the zero line halfway down the drawing: row 196 of an image 392 high.
    set->ZeroPoint = 0.5;
    return set;
}

} // namespace vxtest
