/*
 * Computes a run's timing and its channel register writes from the sample setup and the motor's
 * family, without sending anything itself. StartTimes returns its results separately, and
 * ApplyStartTimes copies the four millisecond values into the record, while D, Q and X remain
 * working values. ChannelRegisterWrites reads the channel selection alone and does not depend on
 * the times.
 */
#include "scope/StartArithmetic.h"

#include "link/MotorKinds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace vx {

namespace {

constexpr int Family0ChannelRegister = 112;
constexpr int BigServoChannelRegister = 158;
constexpr long long MoveMargin = 50;  // samples kept out of the moves
constexpr double BackMoveExtraMs = 100;
constexpr int LargestShift = 62;

// Milliseconds truncated toward zero, held to the int32 range, none below 0.
std::int32_t TruncatedMs(double ms)
{
    // The range is tested before the cast, because converting an out-of-range double to an integer
    // is undefined.
    if (std::isnan(ms) || ms <= 0)
        return 0;
    if (ms >= std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::trunc(ms));
}

long long AccelerationSamples(int family, int velocity, int acceleration, int sCurve)
{
    // Velocity 5000 at acceleration 10 takes 500 samples; a big servo with sCurve 6 adds 64,
    // making 564. An acceleration of 0 skips the division.
    long long d = acceleration == 0 ? 0 : std::llabs(velocity) / std::llabs(acceleration);
    if (IsBigServoFamily(family)) {
        // 2 to the power sCurve; beyond the int32 range d only caps the forward move at q.
        const double s = std::trunc(std::ldexp(1.0, std::clamp(sCurve, -LargestShift, LargestShift)) + d);
        d = static_cast<long long>(std::min(s, static_cast<double>(std::numeric_limits<std::int32_t>::max())));
    }
    return std::max(d, 0LL);
}

} // namespace

SStartTimes StartTimes(int family, const SSampleSetup& setup, int velocity, int acceleration, int sCurve)
{
    SStartTimes t;
    const long long n = family >= 0 && family < SampleFamilyCount ? setup.SampleCount[family] : 0;
    t.D = AccelerationSamples(family, velocity, acceleration, sCurve);
    t.Q = (n - MoveMargin) / 4;
    // With 2050 samples Q is 500. A D of 300 gives X = 1000 - 300 = 700, while a D of 600 gives
    // 500; the two formulas meet at D = Q. A family outside the table has n = 0 and a negative X,
    // which TruncatedMs turns into 0.
    t.X = t.Q < t.D ? t.Q : (n - MoveMargin) / 2 - t.D;
    const double periodMs = setup.SamplePeriod * 1000;
    t.ForwardMoveTime = TruncatedMs(static_cast<double>(t.X) * periodMs);
    // A total of 2 s with a forward move of 700 ms waits 2000 - 700 + 100 = 1400 ms.
    t.BackMoveWait = TruncatedMs(setup.TotalTime * 1000 - t.ForwardMoveTime + BackMoveExtraMs);
    t.SampleWait = TruncatedMs(setup.TotalTime * 1000);
    t.PreTriggerTime = TruncatedMs(setup.PreTriggerSamples * periodMs);
    return t;
}

void ApplyStartTimes(SSampleSetup& setup, const SStartTimes& times)
{
    setup.ForwardMoveTime = times.ForwardMoveTime;
    setup.BackMoveWait = times.BackMoveWait;
    setup.SampleWait = times.SampleWait;
    setup.PreTriggerTime = times.PreTriggerTime;
}

std::vector<SChannelWrite> ChannelRegisterWrites(int family, const SSampleSetup& setup)
{
    std::vector<SChannelWrite> writes;
    if (family < 0 || family >= SampleRegisterSlots)
        return writes;
    for (int i = 0; i < SampleChannelCount; ++i) {
        // A negative selection is treated by family: family 0 sends its low 16 bits, so -1 becomes
        // 65535, big servos get it unchanged and steppers get 0. A family in none of the three
        // branches adds no writes.
        const std::int32_t r = setup.Channels[i].Register[family];
        if (family == 0)
            writes.push_back({Family0ChannelRegister + i, static_cast<std::uint16_t>(r), 2});
        else if (IsBigServoFamily(family))
            writes.push_back({BigServoChannelRegister + i, r, 2});
        else if (IsStepperFamily(family))
            writes.push_back({Family0ChannelRegister + i, r < 0 ? 0 : r, family == 17 ? 4 : 2});
    }
    return writes;
}

} // namespace vx
