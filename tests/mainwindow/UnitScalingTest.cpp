// The motion scaling of the big servos: counts per revolution, scales and limit factors.
#include "MainWindowTestKit.h"

#include "mainwindow/UnitScaling.h"
#include "params/ParamControlEdit.h"

#include <QCheckBox>

using namespace vx;
using namespace vxtest;

// Checks how encoder counts become display scales, first in the two free functions and then on a
// live window. The table tests feed CountsPerRevolution and MotionScales directly. The window
// tests set the sample time, call UpdateMotionScaling and read the result back from the controls'
// GetScale. The window call has to follow every change of its inputs, since the scales are read
// only after it.
TEST(MotionScaling, CountsPerRevolution)
{
    struct TCase {
        int Family;
        bool AbsEncoder;
        std::optional<std::uint32_t> Resolution;
        std::optional<int> Counts;
    };
    // Family 14 follows the resolution value: 0x200000 gives 8000, and zero or no value gives
    // 8192. Family 6 does so only with the absolute encoder flag and otherwise stays at 8000.
    // Families 0, 1 and 17 yield no count at all.
    const TCase cases[] = {
        {14, false, 0, 8192},        {14, false, 0x200000, 8000}, {14, false, std::nullopt, 8192},
        {126, false, 0x200000, 8000}, {6, false, 0x200000, 8000},  {6, false, 0, 8000},
        {6, true, 0, 8192},          {94, true, 0x200000, 8000},  {6, true, std::nullopt, 8192},
        {0, false, 0, std::nullopt}, {1, false, 0, std::nullopt}, {17, true, 0, std::nullopt},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CountsPerRevolution(c.Family, c.AbsEncoder, c.Resolution), c.Counts) << c.Family;
}

TEST(MotionScaling, ScalesAndLimitFactors)
{
    struct TCase {
        int Counts;
        double SampleTime;
        int Divider;
        double MaxVelocity, Acceleration, VelocityLimit, AccelerationLimit;
    };
    // The velocity scale is 60 / (counts * 16 * sample time): 60 / (8192 * 16 * 0.001) =
    // 0.457763671875. Dividing by the sample time once more gives the acceleration scale. A
    // divider of 4 multiplies the limits by 4 and 16, zero counts as 1, and 100000 squared needs a
    // double.
    const TCase cases[] = {
        {8192, 0.001, 1, 0.457763671875, 457.763671875, 1, 1},
        {8000, 0.001, 1, 0.46875, 468.75, 1, 1},
        {8192, 0.001, 4, 0.457763671875, 457.763671875, 4, 16},
        {8192, 0.001, 0, 0.457763671875, 457.763671875, 1, 1},
        {8192, 0.001, 100000, 0.457763671875, 457.763671875, 100000, 1e10},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Divider);
        const auto scales = MotionScales(c.Counts, c.SampleTime, c.Divider);
        ASSERT_EQ(scales.size(), 18u);
        EXPECT_EQ(scales[0].Register, 5);
        EXPECT_DOUBLE_EQ(scales[0].Scale, c.MaxVelocity);
        EXPECT_DOUBLE_EQ(*scales[0].LimitFactor, c.VelocityLimit);
        EXPECT_EQ(scales[1].Register, 33);
        EXPECT_DOUBLE_EQ(scales[1].Scale, c.MaxVelocity * 16);
        EXPECT_FALSE(scales[1].LimitFactor);
        EXPECT_EQ(scales[12].Register, 6);
        EXPECT_DOUBLE_EQ(scales[12].Scale, c.Acceleration);
        EXPECT_DOUBLE_EQ(*scales[12].LimitFactor, c.AccelerationLimit);
    }
}

namespace {

class WindowScaling : public TWindowFixture {};

} // namespace

TEST_F(WindowScaling, TheResolutionBitChoosesTheCountsOnFamily14)
{
    Switch(14);
    Window->FSampleTime = 0.001;
    auto* velocity = Find(5, "Max velocity");
    auto* acceleration = Find(6, "Acceleration");
    Window->UpdateMotionScaling(1);
    EXPECT_DOUBLE_EQ(velocity->GetScale(), 0.457763671875);
    EXPECT_DOUBLE_EQ(acceleration->GetScale(), 457.763671875);
    Find(39, "Motor resolution")->SetValue(0x200000);
    Window->UpdateMotionScaling(1);
    EXPECT_DOUBLE_EQ(velocity->GetScale(), 0.46875);
    EXPECT_DOUBLE_EQ(acceleration->GetScale(), 468.75);
}

TEST_F(WindowScaling, FamiliesWithFixedScalesAreLeftAlone)
{
    // These families have no counts per revolution, so even a divider of 4 must leave the scale as
    // the table set it.
    for (const int family : {0, 1, 17}) {
        Switch(family);
        CParamControl* control = Window->FindControlByRegister(family == 0 ? 5 : 7);
        const double before = control->GetScale();
        Window->FSampleTime = 0.001;
        Window->UpdateMotionScaling(4);
        EXPECT_DOUBLE_EQ(control->GetScale(), before) << family;
    }
}
