/*
 * Reads steady_clock in milliseconds; the 32-bit form keeps the low bits, wrapping after about
 * 49.7 days.
 */
#include "platform/Clock.h"

#include <chrono>

namespace vx {

std::uint64_t GetTickCount64()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::uint32_t GetTickCount()
{
    return static_cast<std::uint32_t>(GetTickCount64());
}

} // namespace vx
