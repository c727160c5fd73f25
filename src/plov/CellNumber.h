#pragma once
// Stored numbers as a 32-bit register takes them when they are cut, not rounded: toward zero,
// the low 32 bits beyond that range, 0 for not-a-number and the infinities. Cells come from
// files and motors, so no value may reach an out-of-range conversion.
#include <cstdint>

namespace vx {

std::int32_t TruncateToInt32(double value);

} // namespace vx
