/*
 * Holds the built-in registers, counts and timing per motor family and writes them into a setup
 * record. DefaultSampleSetup fills the per-family slots of a new record but leaves the sample
 * period and maximum count alone; ApplySampleFamilyConstants sets those two for the one family in
 * use.
 */
#include "scope/SampleSetupDefaults.h"

#include "link/MotorKinds.h"

#include <array>

namespace vx {

namespace {

// One register per channel in channel order; -1 means that the channel records none.
constexpr std::array<std::int32_t, SampleChannelCount> Family0Registers = {12, 20, 121, -1};
constexpr std::array<std::int32_t, SampleChannelCount> BigServoRegisters = {12, 20, 169, -1};
constexpr std::array<std::int32_t, SampleChannelCount> StepperRegisters = {12, -1, -1, -1};
constexpr std::array<std::int32_t, SampleChannelCount> Colours = {0xFF0000, 0x008000, 0x000000, 0x800080};

// Period in seconds, largest count, count step: 896 samples of 0.00192 s span about 1.72 s.
constexpr SSampleFamilyConstants Family0Constants{0.00192, 896, 56};
constexpr SSampleFamilyConstants BigServoConstants{1.0 / 770, 512, 64};
constexpr SSampleFamilyConstants StepperConstants{0.001, 2500, 78};

void SetFamily(SSampleSetup& setup, int family, const std::array<std::int32_t, SampleChannelCount>& registers,
               int count)
{
    for (int c = 0; c < SampleChannelCount; ++c)
        setup.Channels[c].Register[family] = registers[static_cast<std::size_t>(c)];
    setup.SampleCount[family] = count;
}

} // namespace

SSampleSetup DefaultSampleSetup()
{
    SSampleSetup setup = SSampleSetup::Empty();
    setup.TriggerKind = tkForwardBackward;
    setup.Distance = 10000;
    setup.MaxDistance = 5000000;
    // Families that match none of the three cases keep the registers and count that Empty() gave
    // them.
    for (int family = 0; family < SampleFamilyCount; ++family) {
        if (family == 0)
            SetFamily(setup, family, Family0Registers, Family0Constants.MaxSampleCount);
        else if (IsBigServoFamily(family))
            SetFamily(setup, family, BigServoRegisters, BigServoConstants.MaxSampleCount);
        else if (IsStepperFamily(family))
            SetFamily(setup, family, StepperRegisters, StepperConstants.MaxSampleCount);
    }
    for (int c = 0; c < SampleChannelCount; ++c)
        setup.Channels[c].Colour = Colours[static_cast<std::size_t>(c)];
    return setup;
}

std::optional<SSampleFamilyConstants> SampleFamilyConstants(int family)
{
    if (family == 0)
        return Family0Constants;
    if (IsBigServoFamily(family))
        return BigServoConstants;
    if (IsStepperFamily(family))
        return StepperConstants;
    return std::nullopt;
}

void ApplySampleFamilyConstants(SSampleSetup& setup, int family)
{
    // An empty optional skips both assignments, so the period and the maximum count change
    // together or not at all.
    if (const auto constants = SampleFamilyConstants(family)) {
        setup.SamplePeriod = constants->SamplePeriod;
        setup.MaxSampleCount = constants->MaxSampleCount;
    }
}

} // namespace vx
