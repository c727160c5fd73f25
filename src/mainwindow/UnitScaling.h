#pragma once
// The display scales and entry-limit factors of the big-servo motion registers, from the
// sample period, the sample-time divider and the counts per revolution.
#include <cstdint>
#include <optional>
#include <vector>

namespace vx {

// Counts per revolution of the family; nothing for the families whose rows carry fixed scales.
// resolutionValue is the "Motor resolution" control's value (nothing when it is missing).
std::optional<int> CountsPerRevolution(int family, bool absEncoder, std::optional<std::uint32_t> resolutionValue);

struct TMotionScale {
    int Register = 0;
    double Scale = 0.0;
    std::optional<double> LimitFactor;
};

// The scales in the order they are applied. A divider below 1 counts as 1.
std::vector<TMotionScale> MotionScales(int countsPerRevolution, double sampleTime, int divider);

} // namespace vx
