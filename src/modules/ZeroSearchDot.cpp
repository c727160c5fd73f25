/*
 * Turns a register value into an angle by the family's counts per revolution and projects it onto
 * the family's circle, giving the top left pixel of the dot.
 */
#include "modules/ZeroSearchDot.h"

#include <cmath>
#include <numbers>

namespace vx {

namespace {

struct TCircleGeometry {
    double CentreX, CentreY, Radius;
};

// Centre and radius must match the circle pictures drawn in ZeroSearchGroup.cpp, or the dot leaves
// the ring.
constexpr TCircleGeometry SmallCircle{73.5, 69.0, 63.0};
constexpr TCircleGeometry LargeCircle{49.5, 45.0, 40.5};

// Counter-clockwise from 3 o'clock; a growing value moves the dot clockwise.
double AngleOf(int family, int value)
{
    constexpr double pi = std::numbers::pi;
    const double v = value;
    switch (family) {
    // 4096 counts per revolution with 1024 at 12 o'clock; the default has 8192, with 4096 at the
    // top.
    case 0: return pi / 2 - (v - 1024) * pi / 2048;
    // 8000 counts per revolution; family 94 counts as family 6 does.
    case 6:
    case 94: return pi / 2 - (v - 4000) * pi / 4000;
    case 1:
    case 17: return 3 * pi / 2 - v * 0.000625 * 2 * pi;
    default: return pi / 2 - (v - 4096) * pi / 4096;
    }
}

} // namespace

TZeroCircle ZeroCircleOfFamily(int family)
{
    return family == 0 ? TZeroCircle::Small : TZeroCircle::Large;
}

TZeroSearchDot ZeroSearchDotOf(int family, int value)
{
    const TZeroCircle circle = ZeroCircleOfFamily(family);
    const TCircleGeometry& g = circle == TZeroCircle::Small ? SmallCircle : LargeCircle;
    const double a = AngleOf(family, value);
    TZeroSearchDot dot;
    dot.Circle = circle;
    // Screen y grows downwards, so the sine is subtracted. For family 2 and value 4096 the angle
    // is pi / 2: Top is 45 - 40.5 - 3 = 1.5, cut to 1, and Left is 49.5 - 3.5 = 46.
    dot.Top = static_cast<int>(std::trunc(g.CentreY - g.Radius * std::sin(a) - 3.0));
    dot.Left = static_cast<int>(std::trunc(g.CentreX + g.Radius * std::cos(a) - 3.5));
    return dot;
}

} // namespace vx
