#pragma once
// The name by which a parameter control travels in WM_VX_BINDCONTROL and WM_VX_UNBINDCONTROL:
// a serial number with the generation that each family switch raises. An id is never used
// twice in a process, so a request posted before a family switch can never reach a control
// made after it.
#include <cstdint>

namespace vx {

using TControlId = std::int64_t;
constexpr TControlId NoControlId = 0;

// Raised by the family switch before it builds the new controls.
void RaiseControlGeneration();
std::uint32_t ControlGeneration();
// A new id in the current generation.
TControlId NewControlId();
constexpr std::uint32_t GenerationOf(TControlId id)
{
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(id) >> 32);
}

} // namespace vx
