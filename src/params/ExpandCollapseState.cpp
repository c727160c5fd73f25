/*
 * Defines the shared collapse bytes, zero at start, so groups begin expanded.
 */
#include "params/ExpandCollapseState.h"

namespace vx {

std::array<std::uint8_t, 256> ExpandCollapseState{};

} // namespace vx
