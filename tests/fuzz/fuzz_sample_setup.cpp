// Arbitrary bytes as the stored sample setup record: only 3552 bytes replace the record; what
// loads is converted and mended, so the dialog can show every choice, loading it again changes
// nothing, and the start arithmetic on it stays within its ranges.
#include "link/SampleBitList.h"
#include "scope/SampleSetupArithmetic.h"
#include "scope/SampleSetupDefaults.h"
#include "scope/SampleSetupStore.h"
#include "scope/StartArithmetic.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool Same(const vx::SSampleSetup& a, const vx::SSampleSetup& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void CheckLoaded(const vx::SSampleSetup& s)
{
    if (s.Version == 18 || s.TriggerKind < vx::tkSingleMove || s.TriggerKind > vx::tkBit)
        std::abort();
    if (s.BitIndex < 0 || s.BitIndex >= vx::SampleBitItemCount || s.CompareOperator < 0 || s.CompareOperator > 3)
        std::abort();
    for (const auto& channel : s.Channels)
        if (channel.Unit[vx::SampleTextSize - 1] != '\0' || channel.Name[vx::SampleTextSize - 1] != '\0')
            std::abort();
    vx::SSampleSetup again = s;
    if (!vx::LoadSampleSetupBytes(again, reinterpret_cast<const std::uint8_t*>(&s), sizeof s) || !Same(again, s))
        std::abort();
}

void RunArithmetic(const vx::SSampleSetup& s, int family, int velocity, int acceleration, int sCurve)
{
    (void)vx::SampleSetupFault(s, family);
    const vx::SStartTimes t = vx::StartTimes(family, s, velocity, acceleration, sCurve);
    if (t.ForwardMoveTime < 0 || t.BackMoveWait < 0 || t.SampleWait < 0 || t.PreTriggerTime < 0 || t.D < 0)
        std::abort();
    for (const auto& write : vx::ChannelRegisterWrites(family, s))
        if (write.Width != 2 && write.Width != 4)
            std::abort();
    (void)vx::CompareRawOf(s.CompareValue, s.Channels[0].Scale);
    (void)vx::SampleTimeLabels(s.SampleCount[0], s.PreTriggerSamples, s.MaxSampleCount, s.SamplePeriod);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const vx::SSampleSetup defaults = vx::DefaultSampleSetup();
    vx::SSampleSetup setup = defaults;
    const bool loaded = vx::LoadSampleSetupBytes(setup, data, size);
    if (loaded != (size == sizeof setup) || (!loaded && !Same(setup, defaults)))
        std::abort();

    // The bytes padded or cut to a record's size, so that every input reaches the checks.
    std::vector<std::uint8_t> record(sizeof setup, 0);
    if (size > 0)
        std::memcpy(record.data(), data, std::min(size, record.size()));
    if (!vx::LoadSampleSetupBytes(setup, record.data(), record.size()))
        std::abort();
    CheckLoaded(setup);
    const int family = size > 0 ? data[0] % 130 - 1 : 0;
    std::int32_t motor[3] = {};
    if (size > sizeof setup)
        std::memcpy(motor, data + sizeof setup, std::min(size - sizeof setup, sizeof motor));
    RunArithmetic(setup, family, motor[0], motor[1], motor[2]);
    return 0;
}
