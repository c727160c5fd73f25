/*
 * Turns encoder resolution and sample timing into display scales. CountsPerRevolution supplies the
 * first argument of MotionScales, which must be neither zero nor empty because it is divided by,
 * as is the sample time.
 */
#include "mainwindow/UnitScaling.h"

#include <algorithm>

namespace vx {

std::optional<int> CountsPerRevolution(int family, bool absEncoder, std::optional<std::uint32_t> resolutionValue)
{
    // A missing control counts as resolution 0, which gives 8192 for the second group of families.
    const std::uint32_t resolution = resolutionValue.value_or(0);
    switch (family) {
    case 6: case 94:
        return absEncoder && resolution == 0 ? 8192 : 8000;
    case 14: case 46: case 70: case 78: case 86: case 22: case 102: case 110: case 38: case 54: case 118: case 126:
        return (resolution & 0x200000u) != 0 ? 8000 : 8192;
    default:
        return std::nullopt;
    }
}

std::vector<TMotionScale> MotionScales(int countsPerRevolution, double sampleTime, int divider)
{
    const double d = std::max(1, divider);
    // The product in 64 bits: a large divider must not wrap.
    const double dd = static_cast<double>(static_cast<std::int64_t>(std::max(1, divider)) * std::max(1, divider));
    // With 8000 counts and a sample time of 0.001, v is 60 / 8 = 7.5 and the velocity scale 7.5 /
    // 16 = 0.46875.
    const double v = 60.0 / (countsPerRevolution * sampleTime);
    const double a = v / (16.0 * sampleTime);
    std::vector<TMotionScale> scales;
    auto velocity = [&](int reg) { scales.push_back({reg, v * 0.0625, d}); };
    auto acceleration = [&](int reg) { scales.push_back({reg, a, dd}); };
    velocity(5);
    scales.push_back({33, v, std::nullopt});
    velocity(40);
    velocity(11);
    for (int reg = 65; reg <= 72; ++reg)
        velocity(reg);
    acceleration(6);
    acceleration(32);
    for (int reg = 73; reg <= 76; ++reg)
        acceleration(reg);
    return scales;
}

} // namespace vx
