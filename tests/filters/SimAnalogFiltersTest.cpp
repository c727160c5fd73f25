// The simulated stepper's analogue input filters: the selected input shows in 102 to 105, and
// a bit of register 100 takes them over into its input.
#include "SimAnalogFilters.h"
#include "SimMotor.h"

#include <gtest/gtest.h>

namespace {

vxsim::TSimFrame Write(int reg, int value)
{
    vxsim::TSimFrame frame;
    frame.Command = 'R';
    frame.Params = {1, static_cast<std::uint8_t>(reg), 2, static_cast<std::uint8_t>(value & 0xFF),
                    static_cast<std::uint8_t>((value >> 8) & 0xFF)};
    return frame;
}

TEST(SimAnalogFilters, SelectShowsAnInputAndABitTakesTheValuesOver)
{
    vxsim::TSimMotor motor(1, 1);
    const auto filters = vxsim::TSimAnalogFilters::Install(motor);
    filters->SetInput(3, {10, 20, 30, 40});
    motor.HandleFrame(Write(101, 3), 0);
    EXPECT_EQ(motor.Register(102), 10);
    EXPECT_EQ(motor.Register(105), 40);
    for (const auto& [reg, value] : {std::pair{102, 205}, std::pair{103, 102}, std::pair{104, 7}, std::pair{105, 9}})
        motor.HandleFrame(Write(reg, value), 0);
    motor.HandleFrame(Write(100, 1 << 4), 0);
    EXPECT_EQ(filters->Input(5), (vxsim::TSimAnalogFilters::TSettings{205, 102, 7, 9}));
    EXPECT_EQ(filters->Input(3), (vxsim::TSimAnalogFilters::TSettings{10, 20, 30, 40}));
    // An input outside 1 to 8 selects nothing.
    motor.HandleFrame(Write(101, 9), 0);
    EXPECT_EQ(motor.Register(102), 205);
}

} // namespace
