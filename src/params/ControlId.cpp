#include "params/ControlId.h"

#include <atomic>

namespace vx {

namespace {
// Controls are made on the GUI thread; the atomics only keep the counters sound if not.
std::atomic<std::uint32_t> Generation{1};
std::atomic<std::uint32_t> Serial{0};
} // namespace

void RaiseControlGeneration()
{
    Generation.fetch_add(1);
}

std::uint32_t ControlGeneration()
{
    return Generation.load();
}

TControlId NewControlId()
{
    const std::uint64_t serial = Serial.fetch_add(1) + 1u;
    // The serial keeps counting across generations, so even a wrap of the generation word
    // cannot repeat an id within 2^32 controls.
    return static_cast<TControlId>((static_cast<std::uint64_t>(Generation.load()) << 32) | (serial & 0xFFFFFFFFu));
}

} // namespace vx
