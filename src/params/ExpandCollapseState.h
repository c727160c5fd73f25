#pragma once
// One byte per collapse group of parameter controls (1 = collapsed). A group number means the
// same group in every family's table; the main window loads and saves the bytes.
#include <array>
#include <cstdint>

namespace vx {

extern std::array<std::uint8_t, 256> ExpandCollapseState;

} // namespace vx
