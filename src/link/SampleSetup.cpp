/*
 * Checks a setup record for one motor family and returns the first fault found as text, touching
 * nothing in the record.
 */
#include "link/SampleSetup.h"

#include "link/SampleBitList.h"

namespace vx {

namespace {

constexpr int HighestRegister = 255;
// Leaves out tkModule, so kind 5 is refused as unknown.
constexpr int LastTriggerKind = tkBit;

} // namespace

std::string SampleSetupFault(const SSampleSetup& setup, int family)
{
    // Must come first, since family indexes the arrays below: 127 would still fit Register but
    // lies past the end of SampleCount.
    if (family < 0 || family >= SampleFamilyCount)
        return "unknown motor family";
    if (setup.TriggerKind < tkSingleMove || setup.TriggerKind > LastTriggerKind)
        return "unknown trigger kind";
    if (setup.TriggerKind == tkBit && (setup.BitIndex < 0 || setup.BitIndex >= SampleBitItemCount))
        return "bit trigger item out of range";
    if (setup.TriggerKind == tkRegister) {
        if (setup.TriggerRegister < 0 || setup.TriggerRegister > HighestRegister)
            return "trigger register out of range";
    }
    for (const SSampleChannel& channel : setup.Channels) {
        const int reg = channel.Register[family];
        // -1 passes because it marks a channel without a register.
        if (reg < -1 || reg > HighestRegister)
            return "channel register out of range";
    }
    const int count = setup.SampleCount[family];
    // The samples before the trigger are part of the total, so they may equal count but not exceed
    // it.
    if (count < 0 || setup.PreTriggerSamples < 0 || setup.PreTriggerSamples > count)
        return "sample counts out of range";
    return {};
}

} // namespace vx
