#pragma once
// Cell helpers shared by the family tables.
#include "params/InitParam.h"

#include <cstdint>

namespace vx {

// The visibility word of a row in a collapse group: the group in the top byte, the mode mask below.
constexpr int InGroup(int group, std::uint32_t modes)
{
    return static_cast<int>((static_cast<std::uint32_t>(group) << 24) | (modes & 0xFFFFFFu));
}

// A whole-valued real that the table keeps in Real alone (Int stays 0), as the Info scales.
constexpr InitParam RealOnly(double value)
{
    InitParam cell;
    cell.Real = value;
    return cell;
}

} // namespace vx
