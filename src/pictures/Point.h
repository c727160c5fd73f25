#pragma once
#include <cstdint>

namespace vx {

// A position in a bitmap: column x, then row y.
struct TPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

} // namespace vx
