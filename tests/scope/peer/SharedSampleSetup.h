#pragma once
// The record that the stored record's test hands from one process to another: every kind of
// field changed from the defaults, reserved bytes included.
#include "scope/SampleSetupDefaults.h"

#include <cstring>

namespace vxtest {

inline vx::SSampleSetup SharedSampleSetup()
{
    vx::SSampleSetup s = vx::DefaultSampleSetup();
    s.Channels[2].Register[14] = 55;
    s.Channels[3].Register[127] = 9;
    s.Channels[1].Scale = -0.125;
    std::strcpy(s.Channels[1].Unit, "U/min\xB2");
    std::strcpy(s.Channels[1].Name, "Actual velocity");
    s.Channels[0].Relative = 1;
    s.Channels[0].StartValue = -70000;
    s.Channels[0].Reserved725[1] = 0x5A;
    s.Channels[3].Reserved732[3] = 0xA5;
    s.TriggerKind = vx::tkRegister;
    s.Reserved2956[0] = 0x11;
    s.TotalTime = 0.66493506493506493;
    s.SamplePeriod = 1.0 / 770;
    s.SampleCount[126] = 256;
    s.MaxSampleCount = 512;
    s.PreTriggerSamples = 64;
    s.EdgeTriggered = 1;
    s.Reserved3518[1] = 0x77;
    s.BitIndex = 9;
    s.CompareOperator = 3;
    s.CompareValue = 12.5;
    s.CompareRaw = 25;
    s.TriggerRegister = 5;
    s.TriggerRegister32 = 1;
    s.Reserved3545[6] = 0xEE;
    return s;
}

inline bool SameBytes(const vx::SSampleSetup& a, const vx::SSampleSetup& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace vxtest
