#pragma once
// Monotonic millisecond clock in place of GetTickCount.
#include <cstdint>

namespace vx {

// Milliseconds since an arbitrary start; wraps like the 32-bit original.
std::uint32_t GetTickCount();
// The same clock without the wrap.
std::uint64_t GetTickCount64();

} // namespace vx
