#pragma once
// What the scope's Start works out before it queues a run: the move and wait times of the
// record and the channel register writes that tell the motor what to record.
#include "link/SampleSetup.h"

#include <cstdint>
#include <vector>

namespace vx {

struct SStartTimes {
    long long D = 0;  // samples the acceleration needs
    long long Q = 0;
    long long X = 0;  // samples of the forward move
    std::int32_t ForwardMoveTime = 0;  // ms, none below 0
    std::int32_t BackMoveWait = 0;
    std::int32_t SampleWait = 0;
    std::int32_t PreTriggerTime = 0;
};

// From the family's sample count, TotalTime, SamplePeriod and PreTriggerSamples of the record
// and the motor's requested velocity, acceleration and S-curve setting.
SStartTimes StartTimes(int family, const SSampleSetup& setup, int velocity, int acceleration, int sCurve);
// Puts the four times into the record.
void ApplyStartTimes(SSampleSetup& setup, const SStartTimes& times);

struct SChannelWrite {
    int Register;
    std::int32_t Value;
    int Width;  // bytes
};

// The channel register writes of the family, channel 1 first; none for a family without.
std::vector<SChannelWrite> ChannelRegisterWrites(int family, const SSampleSetup& setup);

} // namespace vx
