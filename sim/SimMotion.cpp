/*
 * Moves a simulated motor forward in fixed samples and puts the results into its registers.
 * InstallMotion ties a TSimMotion to the motor's hooks: the tick hook runs Step, which reads mode
 * and set values from the registers, runs Sample over the elapsed time and ends in Publish; the
 * write hook runs Written, the restart hook Restarted. The exact position and velocity are kept as
 * doubles here, and the registers get rounded copies. Hooks run with the motor's lock held, so
 * they use the Locked accessors; ApplyFactoryValues and InstallMotion take that lock themselves
 * and must not be called from a hook.
 */
#include "SimMotion.h"

#include "SimPresets.h"

#include <algorithm>
#include <cmath>

namespace vxsim {

namespace {

constexpr int ControlBitsRegister = 36;
constexpr int StartupModeRegister = 37;
constexpr int PositionPointerRegister = 43;
// The positions lie two registers apart: pointer value 3 picks 49 + 2 * 2 = 53, and 8 picks 63.
constexpr int FirstPositionRegister = 49;
constexpr int PositionRegisterCount = 8;
constexpr std::int32_t PassiveMode = 0;
constexpr std::int32_t VelocityMode = 1;
constexpr std::int32_t PositionMode = 2;
// Beyond this many samples in one step a motor at rest or at constant velocity is moved in one go.
constexpr std::int64_t MaxSamplesPerStep = 100000;

bool IsStepper(int family)
{
    return family == 1 || family == 17;
}

// Returns the goal itself once it is within one step, so callers may compare with == afterwards:
// from 0 to 5 by 2 gives 2, 4, 5. The step must not be negative.
double Approach(double value, double goal, double step)
{
    if (value < goal)
        return std::min(goal, value + step);
    return std::max(goal, value - step);
}

} // namespace

// Family 0 keeps the defaults of the struct; any family that is neither 0 nor a stepper gets the
// large servo's registers.
TSimMotionProfile MotionProfile(int family)
{
    TSimMotionProfile p;
    p.Family = family;
    if (IsStepper(family)) {
        p.Load = -1;
        p.Supply = 97;
        p.SupplyUnits = 220;  // 24 V at 0.109 V a unit
        p.SupplyNoise = 2;
        p.Status = 25;
        p.VelocityDivisor = 1;
        p.NewPosition = 144;
        p.ApplyNewPositionBit = 0;
        p.CommandRegister = 24;
    } else if (family != 0) {
        p.Supply = 198;
        p.SupplyUnits = 366;  // 325 V at 0.889 V a unit
        p.SupplyNoise = 1;
        p.NewPosition = 4;
        p.ApplyNewPositionBit = 0x100;
        p.ActualVelocityAlso = 11;
    }
    return p;
}

TSimMotion::TSimMotion(TSimMotionProfile profile, std::uint32_t seed) : FProfile(profile), FNoise(seed) {}

void TSimMotion::TakeFactoryRegisters(const TSimMotor& motor)
{
    for (int r = 0; r < TSimMotor::RegisterCount; ++r)
        FFactory[static_cast<std::size_t>(r)] = motor.Register(r);
}

void TSimMotion::Sample(std::int32_t mode, double command, double target, double acceleration)
{
    const double before = std::fabs(FVelocity);
    const double divisor = FProfile.VelocityDivisor;
    // Forgets the rate of an interrupted coast, so that the next one is worked out from the
    // velocity it starts with.
    if (mode == VelocityMode || mode == PositionMode)
        FCoastStep = 0;
    if (mode == VelocityMode) {
        FVelocity = Approach(FVelocity, command, acceleration);
    } else if (mode == PositionMode) {
        // As fast as the set velocity allows and the remaining way can still be braked; the last
        // step lands on the target instead of passing it.
        const double distance = target - FPosition;
        const double direction = distance > 0 ? 1 : distance < 0 ? -1 : 0;
        // From v² = 2as, with the divisor turning counts into velocity units. Acceleration 2,
        // divisor 16 and 100 counts to go give sqrt(6400) = 80; braking from 80 takes 40 samples
        // at 2.5 counts on average, which is those 100 counts.
        const double brakable = std::sqrt(2 * acceleration * divisor * std::fabs(distance));
        FVelocity = Approach(FVelocity, direction * std::min(std::fabs(command), brakable), acceleration);
        const bool towards = FVelocity * direction > 0;
        // Arrival is a sample that would end less than half a count short of the target or beyond
        // it. Setting the position exactly is what lets Step and Publish test FPosition against
        // the target with ==.
        if (direction == 0 || (towards && std::fabs(FVelocity) / divisor >= std::fabs(distance) - 0.5)) {
            FPosition = target;  // arrived: it stands there
            FVelocity = 0;
        }
    } else {
        Coast();  // passive and the modes not modelled come to a standstill
    }
    FPosition += FVelocity / divisor;
    FChange = std::fabs(FVelocity) - before;
    const double load = FChange > 0 ? AcceleratingLoad : FVelocity != 0 ? TurningLoad : 0;
    // Goes 5 % of the remaining way each sample: from 0 towards 600 the load reads 30, then 58.5.
    FLoad += (load - FLoad) * LoadFollow;
}

void TSimMotion::Step(TSimMotor& motor, std::int64_t nowUs)
{
    // The first call, or a clock that went back, only sets the starting time; no movement is made
    // up for it.
    if (FLastUs < 0 || nowUs < FLastUs)
        FLastUs = nowUs;
    std::int64_t samples = (nowUs - FLastUs) / SampleUs;
    // Only whole samples are used up and the rest waits for the next call: 5000 us gives 2
    // samples, and 1160 us stay. Frequent short steps therefore lose no time.
    FLastUs += samples * SampleUs;
    const std::int32_t mode = motor.LockedRegister(FProfile.Mode);
    const double command = motor.LockedRegister(FProfile.Velocity);
    const double target = motor.LockedRegister(FProfile.Target);
    // At least 1, so that a zero acceleration register still lets the motor reach its goal.
    const double acceleration = std::max<double>(1, std::abs(motor.LockedRegister(FProfile.Acceleration)));
    // The stop command sets the mode register without running the write hook, so it is noticed
    // here. It must come before the loop, or the elapsed samples would still be run at the old
    // velocity.
    if (mode != VelocityMode && mode != PositionMode)
        StopOrCoast();  // passive (also by the stop command) stops at once, or coasts down
    for (; samples > 0; --samples) {
        // Steady means that further samples would change neither velocity nor target distance,
        // apart from the even travel in velocity mode. A motor still speeding up is sampled one by
        // one until it gets there.
        const bool steady = (mode == VelocityMode && FVelocity == command) ||
                            (mode != VelocityMode && FVelocity == 0 && (mode != PositionMode || FPosition == target));
        if (steady && samples > MaxSamplesPerStep) {
            // The position comes out as the loop would give it, but FLoad stays where it was.
            FPosition += FVelocity / FProfile.VelocityDivisor * static_cast<double>(samples);
            FChange = 0;
            break;
        }
        Sample(mode, command, target, acceleration);
    }
    Publish(motor);
}

// A negative time counts as 0. A coast already under way keeps its rate, unless the new time is 0,
// which stops the motor at the next StopOrCoast.
void TSimMotion::SetStopMs(int ms)
{
    FStopMs = std::max(0, ms);
}

void TSimMotion::StopOrCoast()
{
    if (FStopMs == 0) {
        FVelocity = 0;
        return;
    }
    // The rate is fixed once per coast; worked out again from the shrinking velocity it would
    // never bring the motor to rest in the set time. With 192 ms, which is 100 samples, a velocity
    // of 300 loses 3 each sample.
    if (FCoastStep <= 0) {
        const double samples = std::max(1.0, FStopMs * 1000.0 / SampleUs);
        FCoastStep = std::fabs(FVelocity) / samples;
    }
}

void TSimMotion::Coast()
{
    StopOrCoast();
    if (FVelocity > 0)
        FVelocity = std::max(0.0, FVelocity - FCoastStep);
    else
        FVelocity = std::min(0.0, FVelocity + FCoastStep);
    // At standstill the rate is cleared, so the next coast gets its own.
    if (FVelocity == 0)
        FCoastStep = 0;
}

// Each call draws one noise value, so the supply readings repeat under a seed only if the calls
// come in the same order too.
void TSimMotion::Publish(TSimMotor& motor)
{
    const TSimMotionProfile& p = FProfile;
    motor.LockedSetRegister(p.ActualPosition, static_cast<std::int32_t>(std::lround(FPosition)));
    const auto velocity = static_cast<std::int32_t>(std::lround(FVelocity / p.VelocityDivisor));
    motor.LockedSetRegister(p.ActualVelocity, velocity);
    if (p.ActualVelocityAlso >= 0)
        motor.LockedSetRegister(p.ActualVelocityAlso, velocity);
    if (p.Load >= 0)
        motor.LockedSetRegister(p.Load, static_cast<std::int32_t>(std::lround(FLoad)));
    std::uniform_int_distribution<int> noise(-p.SupplyNoise, p.SupplyNoise);
    motor.LockedSetRegister(p.Supply, p.SupplyUnits + noise(FNoise));
    // Only the three motion bits are replaced; the other status bits stay as stored.
    std::int32_t status = motor.LockedRegister(p.Status) & ~(InPositionBit | AcceleratingBit | DeceleratingBit);
    const std::int32_t mode = motor.LockedRegister(p.Mode);
    // Outside position mode there is no target to miss, so standing still is enough for the in
    // position bit.
    const bool atTarget = mode != PositionMode || FPosition == motor.LockedRegister(p.Target);
    if (FVelocity == 0 && atTarget)
        status |= InPositionBit;
    if (FChange > 0)
        status |= AcceleratingBit;
    else if (FChange < 0)
        status |= DeceleratingBit;
    motor.LockedSetRegister(p.Status, status);
}

void TSimMotion::Written(TSimMotor& motor, int reg, std::int64_t nowUs)
{
    const TSimMotionProfile& p = FProfile;
    const std::int32_t value = motor.LockedRegister(reg);
    // The restart saves the restored registers to flash and runs Restarted, which publishes; hence
    // the early return.
    if (reg == p.Mode && value == LoadDefaultsValue) {
        for (int r = 0; r < TSimMotor::RegisterCount; ++r)
            motor.LockedSetRegister(r, FFactory[static_cast<std::size_t>(r)]);
        motor.LockedRestart(nowUs, true);
        return;
    }
    // The new position replaces the exact one held here; without this the Publish below would put
    // the old value back.
    if (reg == p.ActualPosition) {
        FPosition = value;
    } else if (reg == ControlBitsRegister && p.ApplyNewPositionBit != 0 && (value & p.ApplyNewPositionBit)) {
        // The control bit adds the offset to the position, while the command register below sets
        // the position outright. The bit is cleared so that a later write to this register does
        // not apply it again unasked.
        FPosition += motor.LockedRegister(p.NewPosition);
        motor.LockedSetRegister(reg, value & ~p.ApplyNewPositionBit);
    } else if (reg == p.CommandRegister && value == p.ResetPositionCommand) {
        FPosition = motor.LockedRegister(p.NewPosition);
    } else if (reg == PositionPointerRegister && value >= 1 && value <= PositionRegisterCount) {
        // A move to one of the position registers (the test panel's reversing run).
        motor.LockedSetRegister(p.Target, motor.LockedRegister(FirstPositionRegister + 2 * (value - 1)));
    } else if (reg == p.Mode && value == PassiveMode) {
        StopOrCoast();
    }
    // Runs for every other register too, so a value written to a live register such as the actual
    // velocity is overwritten at once.
    Publish(motor);
}

// Called after the registers came back from flash, so the startup mode is the saved one. The mode
// is set before Publish, which reads it.
void TSimMotion::Restarted(TSimMotor& motor, std::int64_t nowUs)
{
    motor.LockedSetRegister(FProfile.Mode, motor.LockedRegister(StartupModeRegister));
    FVelocity = 0;
    FPosition = 0;
    FLoad = 0;
    FChange = 0;
    FLastUs = nowUs;
    Publish(motor);
}

// Changes the working registers only. Call it before InstallMotion for load defaults to restore
// these values, and SaveFlash after it for a plain restart to keep them.
void ApplyFactoryValues(TSimMotor& motor, int family, std::int32_t serial)
{
    const bool stepper = IsStepper(family);
    motor.SetRegister(5, stepper ? 300 : 2000);   // velocity: 300 RPM, about 950 RPM
    motor.SetRegister(6, stepper ? 2 : 20);       // acceleration
    motor.SetRegister(7, stepper ? 50 : 1023);    // run current, torque
    if (!stepper)
        motor.SetRegister(13, 256);               // load factor 1.0 (8.8 fixed point)
    motor.SetRegister(33, 10);                    // in position window
    motor.SetRegister(34, 3);                     // in position count
    if (family == 0) {
        motor.SetRegister(153, 3);  // Vox140
        motor.SetRegister(154, serial);
    } else if (stepper) {
        motor.SetRegister(152, serial);
    } else {
        if (const TBigServoPreset* preset = BigServoPreset(family))
            motor.SetRegister(203, preset->ModelCode);
        motor.SetRegister(204, serial);
    }
}

// The hooks share ownership of the motion, so it lives on in the motor even if the caller drops
// the result. The factory registers are taken first, before a hook can need them.
std::shared_ptr<TSimMotion> InstallMotion(TSimMotor& motor, int family, std::uint32_t seed)
{
    auto motion = std::make_shared<TSimMotion>(MotionProfile(family), seed);
    motion->TakeFactoryRegisters(motor);
    motor.SetReadHook({});
    motor.SetWriteHook([motion](TSimMotor& m, int reg, std::int64_t nowUs) {
        motion->Written(m, reg, nowUs);
        return true;
    });
    motor.SetTickHook([motion](TSimMotor& m, std::int64_t nowUs) { motion->Step(m, nowUs); });
    motor.SetRestartHook([motion](TSimMotor& m, std::int64_t nowUs) { motion->Restarted(m, nowUs); });
    return motion;
}

} // namespace vxsim
