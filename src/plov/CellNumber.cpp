/*
 * Wraps a double into 32 bits by remainder: -1.5 is cut to -1, becomes 4294967295 and ends as -1.
 */
#include "plov/CellNumber.h"

#include <cmath>

namespace vx {

std::int32_t TruncateToInt32(double value)
{
    if (!std::isfinite(value))
        return 0;
    constexpr double TwoTo32 = 4294967296.0;
    double low = std::fmod(std::trunc(value), TwoTo32);
    if (low < 0)
        low += TwoTo32;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(low));
}

} // namespace vx
