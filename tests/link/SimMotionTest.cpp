// The simulated motor's live values, driven through its frames at chosen times (no clock, no
// line): velocity and position moves, passive mode, the status bits, the load, the supply
// voltage, reset position, the restarts and load defaults.
#include "SimMotion.h"
#include "SimPresets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

namespace {

using vxsim::TSimFrame;
using vxsim::TSimMotion;
using vxsim::TSimMotor;

// Drives a simulated motor by frames alone and compares its registers with motion worked out by
// hand. TMovingMotor holds the motor and a clock; its helpers build a frame, hand it over with the
// current time and decode the reply. Time stands still unless a test moves it, so several reads in
// a row see the same instant and each expected value can be computed exactly. Tests therefore set
// up registers first, then pass samples, then read. The restart tests must also move the clock
// past the silence before they expect an answer.
constexpr std::int64_t Sample = TSimMotion::SampleUs;
constexpr int Address = 1;

// A motor of a family with its factory values and motion, and a clock the test moves.
struct TMovingMotor {
    TSimMotor Motor{Address, 0};
    std::int64_t NowUs = 1000000;

    // The save comes last so that the flash already holds the preset and factory values when a
    // test restarts the motor.
    explicit TMovingMotor(int family = 0, std::uint32_t seed = 1)
    {
        vxsim::ApplyPreset(Motor, family);
        vxsim::ApplyFactoryValues(Motor, family, 777);
        vxsim::InstallMotion(Motor, family, seed);
        Motor.SaveFlash();
    }

    // Only the clock moves here. The motor learns of the new time with the next frame, so the
    // motion shows at the next read or write.
    void Pass(std::int64_t samples) { NowUs += samples * Sample; }

    // True when the motor acknowledged.
    bool Write(int reg, std::int32_t value, int width = 4)
    {
        // The value follows address, register and width, low byte first: 1234 in two bytes goes
        // out as 0xD2, 0x04. The cast to unsigned lets a negative value be cut into its two's
        // complement bytes.
        TSimFrame frame;
        frame.Command = 'R';
        frame.Params = {Address, static_cast<std::uint8_t>(reg), static_cast<std::uint8_t>(width)};
        for (int i = 0; i < width; ++i)
            frame.Params.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
        return !Motor.HandleFrame(frame, NowUs).empty();
    }

    bool Command(std::uint8_t command)
    {
        TSimFrame frame;
        frame.Command = command;
        frame.Params = {Address};
        return !Motor.HandleFrame(frame, NowUs).empty();
    }

    // The value a read of the register gets now; nothing while the motor is silent.
    std::optional<std::int32_t> Read(int reg)
    {
        TSimFrame frame;
        frame.Command = 'P';
        frame.Params = {Address, static_cast<std::uint8_t>(reg)};
        const auto replies = Motor.HandleFrame(frame, NowUs);
        if (replies.empty())
            return std::nullopt;
        // After three header bytes each parameter takes two places, itself and its complement. The
        // value starts at parameter 3, hence offset 3 + 2 * 3 = 9, and its four bytes lie at 9,
        // 11, 13 and 15.
        const auto& b = replies[0].Bytes;
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(b[9 + 2 * i]) << (8 * i);
        return static_cast<std::int32_t>(value);
    }

    // A silent motor is recorded as a failure and read as 0, so the test runs on. Where silence is
    // expected, use Read.
    std::int32_t Value(int reg)
    {
        const auto value = Read(reg);
        EXPECT_TRUE(value.has_value()) << "register " << reg << " unanswered";
        return value.value_or(0);
    }

    // Families may keep their status in another register, so the caller can pass the one from the
    // family's profile.
    bool InPosition(int statusRegister = 35) { return (Value(statusRegister) & TSimMotion::InPositionBit) != 0; }
};

TEST(SimMotion, VelocityModeRampsToTheCommandedVelocityAndTheLoadFollowsTheRamp)
{
    TMovingMotor m;
    m.Write(5, 1600);  // 100 counts a sample
    m.Write(6, 20);
    m.Write(2, 1);
    EXPECT_TRUE(m.InPosition()) << "at rest before the first sample";
    m.Pass(40);
    const int rising = m.Value(12);
    EXPECT_EQ(rising, 50) << "40 samples at 20 units a sample, 16 units a count";
    const int status = m.Value(35);
    EXPECT_FALSE(status & TSimMotion::InPositionBit);
    EXPECT_TRUE(status & TSimMotion::AcceleratingBit);
    const int loadAccelerating = m.Value(16);

    // The full ramp takes 1600 / 20 = 80 samples; with the 40 already passed, 200 more end well
    // inside the constant stretch.
    m.Pass(200);
    EXPECT_EQ(m.Value(12), 100);
    EXPECT_FALSE(m.Value(35) & (TSimMotion::AcceleratingBit | TSimMotion::DeceleratingBit));
    const int loadTurning = m.Value(16);
    EXPECT_GT(loadAccelerating, 3 * loadTurning) << "the load rises while the motor accelerates";
    EXPECT_GT(loadTurning, 0);

    const int before = m.Value(10);
    m.Pass(1000);
    EXPECT_EQ(m.Value(10) - before, 100 * 1000) << "100 counts a sample at constant velocity";

    m.Write(5, -800);  // reversing: decelerates first
    // Going from 1600 to -800 at 20 a sample takes 120 samples. After 10 the velocity is still
    // 1400 forwards, so the motor is slowing down; 400 more leave it at -800 / 16 = -50 counts.
    m.Pass(10);
    EXPECT_TRUE(m.Value(35) & TSimMotion::DeceleratingBit);
    m.Pass(400);
    EXPECT_EQ(m.Value(12), -50);
}

// Velocity and acceleration are in register units, 16 to a count per sample. Velocity stays
// positive even for a backward move, as the sign of the target gives the direction.
struct TMoveCase {
    const char* Name;
    std::int32_t Target;
    std::int32_t Velocity;
    std::int32_t Acceleration;
};

class SimMotionMoves : public ::testing::TestWithParam<TMoveCase> {};

TEST_P(SimMotionMoves, PositionModeReachesTheTargetWithoutOvershootAndSetsInPositionThere)
{
    const TMoveCase c = GetParam();
    TMovingMotor m;
    m.Write(5, c.Velocity);
    m.Write(6, c.Acceleration);
    m.Write(2, 2);
    m.Write(3, c.Target);
    int last = 0;
    bool arrived = false;
    // One sample per step lets the checks see every position on the way. The motor starts at 0, so
    // comparing absolute values works in both directions, and the bound of 5000 turns a move that
    // never ends into a failure.
    for (int step = 0; step < 5000 && !arrived; ++step) {
        m.Pass(1);
        const int position = m.Value(10);
        const int velocity = m.Value(12);
        ASSERT_LE(std::abs(position), std::abs(c.Target)) << "overshoot at step " << step;
        ASSERT_GE(std::abs(position), std::abs(last)) << "went back at step " << step;
        ASSERT_LE(std::abs(velocity), std::abs(c.Velocity) / 16) << "faster than the set velocity";
        last = position;
        arrived = m.InPosition();
        // Together with the check after the loop, this ties the bit to the target from both sides:
        // not late when the target is reached, and not early before it.
        if (!arrived) {
            EXPECT_NE(position, c.Target) << "at the target but not in position";
        }
    }
    ASSERT_TRUE(arrived);
    EXPECT_EQ(m.Value(10), c.Target);
    EXPECT_EQ(m.Value(12), 0);
    m.Pass(100);
    EXPECT_EQ(m.Value(10), c.Target) << "it stays there";
    EXPECT_TRUE(m.InPosition());
}

// The forward case has room for full speed: 80 samples of ramp cover about 4000 counts at each end
// of 20000. The shorter_than_the_ramps case would need 320 samples to reach 3200, but must start
// braking after about 10, near 6 counts a sample, to stop at 60.
INSTANTIATE_TEST_SUITE_P(Targets, SimMotionMoves,
                         ::testing::Values(TMoveCase{"forward", 20000, 1600, 20}, TMoveCase{"backward", -7000, 800, 5},
                                           TMoveCase{"shorter_than_the_ramps", 60, 3200, 10},
                                           TMoveCase{"one_count", 1, 1600, 20}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(SimMotion, PassiveModeAndTheStopCommandStopTheMotorWhereItIs)
{
    for (const bool byCommand : {false, true}) {
        TMovingMotor m;
        m.Write(5, 1600);
        m.Write(2, 1);
        m.Pass(500);
        ASSERT_EQ(m.Value(12), 100);
        if (byCommand)
            ASSERT_TRUE(m.Command('T'));
        else
            m.Write(2, 0, 2);
        // No time has passed since the stop, so the next check demands a velocity of 0 at once
        // rather than after a ramp.
        const int stopped = m.Value(10);
        EXPECT_EQ(m.Value(12), 0) << (byCommand ? "stop" : "passive");
        m.Pass(500);
        EXPECT_EQ(m.Value(10), stopped);
        EXPECT_TRUE(m.InPosition());
    }
}

TEST(SimMotion, WithAStopTimePassiveModeCoastsDownOverThatTime)
{
    // The small servo shows its actual velocity in register 12, a large one in 11 and 12.
    for (const int family : {0, 14}) {
        for (const bool byCommand : {false, true}) {
            SCOPED_TRACE(testing::Message() << "family " << family << (byCommand ? ", stop" : ", passive"));
            TMovingMotor m(family);
            // The constructor of TMovingMotor drops the motion object it installs, so motion is
            // installed again here to get hold of one whose stop time can be set.
            const auto motion = vxsim::InstallMotion(m.Motor, family, 1);
            motion->SetStopMs(960);  // 500 samples
            const std::vector<int> shown = family == 0 ? std::vector<int>{12} : std::vector<int>{11, 12};
            m.Write(5, 1600);
            m.Write(2, 1);
            m.Pass(500);
            for (const int reg : shown)
                ASSERT_EQ(m.Value(reg), 100) << reg;
            if (byCommand)
                ASSERT_TRUE(m.Command('T'));
            else
                m.Write(2, 0, 2);
            // Half of the 500 samples leaves half of the 100 counts. The tolerance of 1 allows for
            // rounding on the way down.
            m.Pass(250);
            for (const int reg : shown)
                EXPECT_NEAR(m.Value(reg), 50, 1) << reg;
            m.Pass(250);
            for (const int reg : shown)
                EXPECT_EQ(m.Value(reg), 0) << reg;
            m.Pass(10);
            EXPECT_TRUE(m.InPosition());
        }
    }
}

TEST(SimMotion, TheTestPanelsPositionRegisterWriteMovesToThatPosition)
{
    TMovingMotor m;
    m.Write(49, 3000);
    m.Write(51, -3000);
    m.Write(2, 2);
    // Writing 1 to register 43 moves to the position in register 49, writing 2 to the one in 51.
    // The bit must drop after one sample; otherwise the later check could pass on the bit left
    // from the previous stop.
    for (const int choice : {1, 2}) {
        m.Write(43, choice, 2);
        m.Pass(1);
        EXPECT_FALSE(m.InPosition());
        m.Pass(3000);
        EXPECT_TRUE(m.InPosition());
        EXPECT_EQ(m.Value(10), choice == 1 ? 3000 : -3000);
    }
}

TEST(SimMotion, ClearingTheErrorsKeepsTheStatusBitsOfTheMotion)
{
    TMovingMotor m;
    // The bits are set directly, without a frame. Writing 0 must then take 0x12 to 0x10: the error
    // goes, the motion bit stays.
    m.Motor.SetRegister(35, 0x10 | 0x02);  // in position, follow error
    m.Write(35, 0, 2);
    EXPECT_EQ(m.Value(35), TSimMotion::InPositionBit);
}

TEST(SimMotion, TheSupplyVoltageHasALittleNoiseThatTheSeedRepeats)
{
    // Each call starts a new motor and reads at the same times, so the seed is the only thing that
    // can make two series differ.
    const auto series = [](std::uint32_t seed) {
        TMovingMotor m(0, seed);
        std::vector<int> values;
        for (int i = 0; i < 20; ++i) {
            m.Pass(10);
            values.push_back(m.Value(151));
        }
        return values;
    };
    const auto first = series(7);
    EXPECT_EQ(series(7), first);
    EXPECT_NE(series(8), first);
    const auto profile = vxsim::MotionProfile(0);
    bool varies = false;
    for (int v : first) {
        EXPECT_LE(std::abs(v - profile.SupplyUnits), profile.SupplyNoise);
        varies = varies || v != first[0];
    }
    // Without this check a supply voltage that never moved would also satisfy the noise limit
    // above.
    EXPECT_TRUE(varies);
}

// The writes the window's "Reset position" sends per family.
struct TResetCase {
    const char* Name;
    int Family;
    std::vector<std::pair<int, std::int32_t>> Writes;  // MinusActual: minus the actual position
};

// A marker for a value known only when the test runs; with the motor at 4000 it is replaced by
// -4000. No case may use this number as a real value.
constexpr std::int32_t MinusActual = 0x7FFFFFFF;

class SimMotionResetPosition : public ::testing::TestWithParam<TResetCase> {};

TEST_P(SimMotionResetPosition, TheActualPositionBecomesZeroAndTheMotorStaysThere)
{
    const TResetCase& c = GetParam();
    TMovingMotor m(c.Family);
    const int statusRegister = vxsim::MotionProfile(c.Family).Status;
    m.Write(2, 2);
    m.Write(3, 4000);
    m.Pass(5000);
    const int actual = m.Value(10);
    ASSERT_EQ(actual, 4000);
    // The writes go out in the listed order with the clock standing still. The motor remains in
    // position mode, so a target left at 4000 would pull it away again; the 100 samples passed
    // afterwards would show that.
    for (auto [reg, value] : c.Writes)
        m.Write(reg, value == MinusActual ? -actual : value);
    EXPECT_EQ(m.Value(10), 0);
    m.Pass(100);
    EXPECT_EQ(m.Value(10), 0);
    EXPECT_TRUE(m.InPosition(statusRegister));
}

INSTANTIATE_TEST_SUITE_P(
    Families, SimMotionResetPosition,
    ::testing::Values(TResetCase{"small_servo", 0, {{163, MinusActual}, {36, 0x1400}, {3, 0}}},
                      TResetCase{"small_servo_older_firmware", 0, {{10, 0}, {3, 0}, {36, 0x400}}},
                      TResetCase{"big_servo", 6, {{4, MinusActual}, {36, 0x140}, {3, 0}}},
                      TResetCase{"stepper", 1, {{144, 0}, {24, 119}, {3, 0}}},
                      TResetCase{"stepper_17", 17, {{144, 0}, {24, 119}, {3, 0}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(SimMotion, SaveInFlashKeepsTheSettingsThroughTheRestartSilence)
{
    TMovingMotor m;
    m.Write(5, 1234);
    m.Write(2, 1);
    m.Pass(100);
    ASSERT_NE(m.Value(10), 0);
    // This command saves and restarts in one step, so the register reads below come from flash.
    // The later 'W' restarts without saving, which is why 99 is lost and 1234 returns.
    ASSERT_TRUE(m.Command('V'));
    EXPECT_FALSE(m.Read(1).has_value()) << "silent while it restarts";
    m.NowUs += std::int64_t{TSimMotor::DefaultRestartSilenceMs} * 1000;
    EXPECT_EQ(m.Value(5), 1234);
    EXPECT_EQ(m.Value(10), 0) << "a restarted motor counts from 0";
    m.Write(5, 99);
    ASSERT_TRUE(m.Command('W'));
    m.NowUs += std::int64_t{TSimMotor::DefaultRestartSilenceMs} * 1000;
    EXPECT_EQ(m.Value(5), 1234) << "a reset comes back with what was saved";
}

TEST(SimMotion, LoadDefaultsRestoresTheFactoryValuesAndRestarts)
{
    TMovingMotor m(17);
    const int factoryVelocity = m.Value(5);
    const int identity = m.Value(1);
    // A velocity other than the factory one is saved first. Otherwise a plain reload from flash
    // would look the same as restoring the defaults.
    m.Write(5, factoryVelocity + 50);
    ASSERT_TRUE(m.Command('V'));
    m.NowUs += std::int64_t{TSimMotor::DefaultRestartSilenceMs} * 1000;
    ASSERT_EQ(m.Value(5), factoryVelocity + 50);

    m.Write(2, TSimMotion::LoadDefaultsValue);
    EXPECT_FALSE(m.Read(1).has_value()) << "silent while it restarts";
    m.NowUs += std::int64_t{TSimMotor::DefaultRestartSilenceMs} * 1000;
    EXPECT_EQ(m.Value(5), factoryVelocity);
    EXPECT_EQ(m.Value(1), identity) << "still the same family";
    EXPECT_EQ(m.Value(2), 0) << "passive";
    // A second restart reloads from flash, so it tells restored defaults that were saved from ones
    // that were only set in memory.
    ASSERT_TRUE(m.Command('W'));
    m.NowUs += std::int64_t{TSimMotor::DefaultRestartSilenceMs} * 1000;
    EXPECT_EQ(m.Value(5), factoryVelocity) << "the defaults were saved";
}

} // namespace
