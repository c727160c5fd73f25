// The drawing's arithmetic without painting: zoom and scroll bar, the 1-2-5 steps, the scaling
// of a channel, the labels, the mouse readout, the information box lines and the menu state.
#include "ScopeSets.h"
#include "scope/ScopeLabels.h"
#include "scope/ScopeScaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vx;
using namespace vxtest;

namespace {

// The image size behind the expected numbers: 641 pixels wide for zoom and scrolling, 392 high for
// the channel scales.
constexpr int Width = 641;
constexpr int Height = 392;
// Colours keep blue in the highest byte and red in the lowest.
constexpr TColor Blue = 0xFF0000;
constexpr TColor Green = 0x00FF00;

} // namespace

TEST(ScopeZoom, ZoomAndScrollBarOf896SamplesIn641Pixels)
{
    struct TCase {
        int zoom;
        int pixelsPerStep, samplesPerStep;
        int maximum;
        bool enabled;
    };
    // All needs 896 / 641 = 1.4 samples a pixel, rounded up to 2, and then everything fits. At X1
    // 896 - 641 = 255 pixels stick out, which is 10.2 scroll steps of 25 pixels, rounded up to 11.
    // At X5 3839 / 25 = 153.6 gives 154.
    const TCase cases[] = {
        {zxAll, 1, 2, 0, false},
        {zxX1, 1, 1, 11, true},  // over = 255
        {zxX5, 5, 1, 154, true},  // 4480 pixels, over = 3839
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.zoom);
        auto set = EmptySet(896);
        SetZoom(*set, c.zoom, Width);
        EXPECT_EQ(set->ZoomXType, c.zoom);
        EXPECT_EQ(set->PixelsPerStep, c.pixelsPerStep);
        EXPECT_EQ(set->SamplesPerStep, c.samplesPerStep);
        const TScrollBarState bar = ScrollBarFor(*set, Width, 0);
        EXPECT_EQ(bar.Maximum, c.maximum);
        EXPECT_EQ(bar.Enabled, c.enabled);
    }
}

TEST(ScopeZoom, ScrollPositionGivesTheFirstSampleAndStaysInsideTheBar)
{
    auto set = EmptySet(896);
    SetZoom(*set, zxX5, Width);
    // Positions outside the bar are pulled back to its ends, 154 and 0.
    EXPECT_EQ(ScrollBarFor(*set, Width, 500).Position, 154);
    EXPECT_EQ(ScrollBarFor(*set, Width, -3).Position, 0);
    EXPECT_EQ(FirstSampleAt(*set, 10), 50);  // 10 x 25 pixels at 5 pixels a sample
    SetZoom(*set, zxAll, 100);               // 9 samples a pixel
    EXPECT_EQ(set->SamplesPerStep, 9);
    // A scroll step is 25 pixels whatever the zoom, so 2 steps at 9 samples a pixel give 2 x 25 x
    // 9 = 450. The 9 comes from 896 / 100, rounded up.
    EXPECT_EQ(FirstSampleAt(*set, 2), 450);
}

// A zoom value the code does not know is kept as long as both steps are above 0.
TEST(ScopeZoom, AnUnknownZoomKeepsUsableStepsAndZoomsUnusableOnesAll)
{
    auto set = EmptySet(896);
    set->ZoomXType = 9;
    set->PixelsPerStep = 5;
    set->SamplesPerStep = 3;
    SetZoom(*set, 9, Width);
    EXPECT_EQ(set->ZoomXType, 9);
    EXPECT_EQ(set->PixelsPerStep, 5);
    EXPECT_EQ(set->SamplesPerStep, 3);

    // In each pair at least one step is 0 or less. The set then falls back to All, which gives 1
    // pixel and 2 samples a step at this width.
    for (auto [pixels, samples] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{-5, 2}}) {
        set->PixelsPerStep = pixels;
        set->SamplesPerStep = samples;
        SetZoom(*set, 9, Width);
        EXPECT_EQ(set->ZoomXType, zxAll);
        EXPECT_EQ(set->PixelsPerStep, 1);
        EXPECT_EQ(set->SamplesPerStep, 2);
    }
}

// Steps of 0 would otherwise end up as divisors, so each function has its own answer for them: no
// scrolling, first sample 0, no sample index and an empty text.
TEST(ScopeZoom, UnsetStepsGiveNoScrollingAndNoReadoutIndex)
{
    auto set = EmptySet(896);
    set->PixelsPerStep = 0;
    set->SamplesPerStep = 0;
    const TScrollBarState bar = ScrollBarFor(*set, Width, 4);
    EXPECT_EQ(bar.Maximum, 0);
    EXPECT_FALSE(bar.Enabled);
    EXPECT_EQ(FirstSampleAt(*set, 4), 0);
    EXPECT_FALSE(SampleIndexAt(*set, 100));
    EXPECT_EQ(TimeScaleText(*set), "");
}

TEST(ScopeZoom, AllKeepsAStepForEmptyAndHugeSetsAndTinyImages)
{
    auto set = EmptySet(0);
    SetZoom(*set, zxAll, Width);
    EXPECT_EQ(set->SamplesPerStep, 1);
    // Neither an empty nor a negative count may bring the step below 1, because other calculations
    // rely on a step above 0.
    set->Count = -5000;
    SetZoom(*set, zxAll, Width);
    EXPECT_EQ(set->SamplesPerStep, 1);
    set->Count = 896;
    SetZoom(*set, zxAll, 0);  // counts as one pixel
    EXPECT_EQ(set->SamplesPerStep, 896);
    set->Count = std::numeric_limits<std::int32_t>::max();
    SetZoom(*set, zxX5, Width);
    // 5 x 2147483647 is 10737418235, far above 32 bits. Less 641 pixels and divided by 25 that is
    // 429496703.8, rounded up.
    EXPECT_EQ(ScrollBarFor(*set, Width, 0).Maximum, 429496704);  // no 32-bit overflow of 5 x Count
}

// Rounds up to 1, 2 or 5 times a power of ten: 15 gives 20 and 201 gives 500. An exact power of
// ten stays as it is, whereas an exact 2 goes on to 5. Zero and negative values give 1, so a scale
// is never 0.
TEST(ScopeNiceStep, OneTwoFiveSeries)
{
    const std::pair<double, double> cases[] = {
        {3, 5}, {15, 20}, {1, 1}, {2, 5}, {0, 1}, {-4, 1}, {1000, 1000}, {0.03, 0.05}, {1275.5, 2000}, {25, 50}, {201, 500},
    };
    for (auto [x, step] : cases)
        EXPECT_DOUBLE_EQ(NiceStep(x), step) << x;
}

TEST(ScopeScaleChannel, LargestSampleFillsHalfTheHeight)
{
    struct TCase {
        const char* what;
        std::int32_t value;
        double factor;
        double perDivision;
    };
    // Half of 392 pixels at 25 a division is 7.84 divisions. A peak of 10000 needs 10000 / 7.84 =
    // 1275.5 a division, which becomes 2000, and a negative factor passes its sign on to the
    // scale. The lowest 32-bit value has no positive counterpart in 32 bits, so its magnitude has
    // to be taken in a wider type: 2147483648 / 7.84 is about 274 million, giving 500 million.
    const TCase cases[] = {
        {"zeros", 0, 1, 50},                  // less than a raw unit a pixel: 25 x 1
        {"zeros scaled", 0, 0.1, 5},          // 25 x 0.1 = 2.5
        {"flat 10000", 10000, 1, 2000},       // 1275.5 a division
        {"flat 10000 negative", 10000, -1, -2000},
        {"negative samples", -10000, 1, 2000},
        {"factor 0", 500, 0, 1},
        {"lowest sample", std::numeric_limits<std::int32_t>::min(), 1, 500000000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto channel = Flat(10, c.value, c.factor, Blue);
        ScaleChannel(*channel, HalfDivisions(Height));
        EXPECT_DOUBLE_EQ(channel->PerDivision, c.perDivision);
    }
    EXPECT_DOUBLE_EQ(HalfDivisions(Height), 7.84);
}

TEST(ScopeScaleChannel, NoHeightLeavesTheScaleAsItWas)
{
    auto channel = Flat(10, 10000, 1, Blue);
    ScaleChannel(*channel, HalfDivisions(Height));
    // Without height there are no divisions to divide by, so the earlier 2000 has to remain.
    ScaleChannel(*channel, HalfDivisions(0));
    EXPECT_DOUBLE_EQ(channel->PerDivision, 2000);
    EXPECT_EQ(ScaleText(*channel), "2000 Unit/div");
}

// A division is 25 pixels and the samples are 1.92 ms apart. X1 shows 25 samples a division, 48
// ms; All shows 50, 96 ms; X5 shows 5, 9.6 ms.
TEST(ScopeLabels, TimeScaleByZoom)
{
    auto set = EmptySet(896);
    SetZoom(*set, zxX1, Width);
    EXPECT_EQ(TimeScaleText(*set), "48.0 ms/div");
    SetZoom(*set, zxAll, Width);
    EXPECT_EQ(TimeScaleText(*set), "96.0 ms/div");
    SetZoom(*set, zxX5, Width);
    EXPECT_EQ(TimeScaleText(*set), "9.6 ms/div");
}

TEST(ScopeLabels, RowsFollowTheChannelsAndEmptyTheRest)
{
    auto set = EmptySet(896);
    set->AddChannel(Flat(896, 10000, -1, Blue, "Velocity", "RPM"));
    set->AddChannel(Flat(896, 0, 1, Green, "Torque", "%"));
    SetZoom(*set, zxAll, Width);
    for (auto& channel : set->Channels)
        ScaleChannel(*channel, HalfDivisions(Height));

    TScopeLabels labels;
    labels.Rows[0].Value = "12.0";
    // Fills a row that has no channel in this set, to show that leftovers of an earlier set are
    // cleared even when values are to be kept.
    labels.Rows[2] = {"old", "1.0", "mm", "5 mm/div", Green};
    // The last argument decides whether rows with a channel keep the value under the mouse. Names,
    // units, scales and colours are set either way.
    UpdateLabels(labels, set.get(), true);
    EXPECT_EQ(labels.TimeScale, "96.0 ms/div");
    EXPECT_EQ(labels.Rows[0].Name, "Velocity");
    EXPECT_EQ(labels.Rows[0].Scale, "-2000 RPM/div");
    EXPECT_EQ(labels.Rows[0].Color, Blue);
    EXPECT_EQ(labels.Rows[0].Value, "12.0");
    EXPECT_EQ(labels.Rows[1].Scale, "50 %/div");
    EXPECT_EQ(labels.Rows[1].Color, Green);
    for (int k : {2, 3}) {
        EXPECT_EQ(labels.Rows[k].Name, "");
        EXPECT_EQ(labels.Rows[k].Value, "");
        EXPECT_EQ(labels.Rows[k].Unit, "");
        EXPECT_EQ(labels.Rows[k].Scale, "");
    }

    UpdateLabels(labels, set.get(), false);
    EXPECT_EQ(labels.Rows[0].Value, "");

    labels.Time = "384.0";
    labels.Rows[0].Value = "3.0";
    // Without a set everything is emptied, the time included, although the values were asked to be
    // kept.
    UpdateLabels(labels, nullptr, true);
    EXPECT_EQ(labels.TimeScale, "");
    EXPECT_EQ(labels.Time, "");
    EXPECT_EQ(labels.Rows[0].Name, "");
    EXPECT_EQ(labels.Rows[0].Scale, "");
    EXPECT_EQ(labels.Rows[0].Value, "");
}

TEST(ScopeReadout, TimeAndValuesUnderTheMouse)
{
    auto set = EmptySet(896);
    set->AddChannel(Channel(896, [](int i) { return i - 300; }, 0.25, Blue, "Position", "mm"));
    set->AddChannel(Channel(896, [](int i) { return 200 - i; }, -1, Green, "Error", "inc"));
    set->AddChannel(Flat(150, 7, 1, Green, "Short", "V"));  // ends before sample 200
    SetZoom(*set, zxAll, Width);

    TScopeLabels labels;
    labels.Rows[2].Value = "old";
    // At 2 samples a pixel, pixel 100 is sample 200. The time is 200 x 1.92 = 384 ms and the first
    // channel shows (200 - 300) x 0.25 = -25. The third channel ends at sample 149, so its row is
    // left untouched.
    ASSERT_TRUE(ShowReadout(labels, set.get(), 100));  // sample 200
    EXPECT_EQ(labels.Time, "384.0");
    EXPECT_EQ(labels.TimeUnit, "ms");
    EXPECT_EQ(labels.Rows[0].Value, "-25.0");
    EXPECT_EQ(labels.Rows[0].Unit, "mm");
    EXPECT_EQ(labels.Rows[1].Value, "0.0");  // 0 x -1 has no sign
    EXPECT_EQ(labels.Rows[2].Value, "old");
    EXPECT_EQ(labels.Rows[2].Unit, "");

    // Scrolling shifts the index: 10 + 200 is sample 210, and (210 - 300) x 0.25 is -22.5.
    set->FirstSample = 10;
    ASSERT_TRUE(ShowReadout(labels, set.get(), 100));
    EXPECT_EQ(labels.Rows[0].Value, "-22.5");

    set->FirstSample = 0;
    const TScopeLabels before = labels;
    // Pixel 448 would be sample 896, one past the last. The call returns false and leaves the
    // labels as they were, just as it does without a set.
    EXPECT_FALSE(ShowReadout(labels, set.get(), 448));  // sample 896 is past the end
    EXPECT_FALSE(ShowReadout(labels, nullptr, 100));
    EXPECT_EQ(labels.Time, before.Time);
    EXPECT_EQ(labels.Rows[0].Value, before.Rows[0].Value);
}

// Family 0 gets four lines in converted units, for example torque 1023 as 300 %. Families 1 and 17
// get two, and their velocity is the set's own number, 2097, without conversion.
TEST(ScopeInfoBox, LinesByFamily)
{
    auto set = EmptySet(896);
    set->Revcounts = 4096;
    set->V_Soll = 2097;
    set->A_Soll = 40;
    set->T_Soll = 1023;
    set->Kvout = 1.26;
    const std::vector<TInfoLine> servo = InfoBoxLines(*set, 0);
    ASSERT_EQ(servo.size(), 4u);
    EXPECT_EQ(servo[0].Label, "Max velocity");
    EXPECT_EQ(servo[0].Value, "1000");
    EXPECT_EQ(servo[0].Unit, "RPM");
    EXPECT_EQ(servo[1].Label, "Acceleration");
    EXPECT_EQ(servo[1].Value, "9934");
    EXPECT_EQ(servo[1].Unit, "RPM/s");
    EXPECT_EQ(servo[2].Label, "Torque");
    EXPECT_EQ(servo[2].Value, "300");
    EXPECT_EQ(servo[2].Unit, "%");
    EXPECT_EQ(servo[3].Label, "Load");
    EXPECT_EQ(servo[3].Value, "1.3");
    EXPECT_EQ(servo[3].Unit, "");

    for (int family : {1, 17}) {
        const std::vector<TInfoLine> stepper = InfoBoxLines(*set, family);
        ASSERT_EQ(stepper.size(), 2u);
        EXPECT_EQ(stepper[0].Value, "2097");
        EXPECT_EQ(stepper[1].Value, "382");
    }
}

// Zoom items need a set and the separator needs a channel. A hidden channel keeps its menu item
// and only loses the check mark, so it can be shown again. Places beyond the set's channels stay
// invisible.
TEST(ScopeMenu, ChannelItemsFollowTheSet)
{
    EXPECT_FALSE(DrawingMenuState(nullptr).ZoomItemsVisible);
    EXPECT_FALSE(DrawingMenuState(nullptr).Channels[0].Visible);

    auto set = EmptySet(896);
    TDrawingMenuState empty = DrawingMenuState(set.get());
    EXPECT_TRUE(empty.ZoomItemsVisible);
    EXPECT_FALSE(empty.ChannelSeparatorVisible);

    set->AddChannel(Flat(896, 0, 1, Blue, "Velocity"));
    set->AddChannel(Flat(896, 0, 1, Blue, "Follow error"));
    set->AddChannel(Flat(896, 0, 1, Blue, "Torque"));
    set->Channels[1]->Visible = false;
    const TDrawingMenuState state = DrawingMenuState(set.get());
    EXPECT_TRUE(state.ZoomItemsVisible);
    EXPECT_TRUE(state.ChannelSeparatorVisible);
    const char* captions[] = {"Show Velocity", "Show Follow error", "Show Torque"};
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(state.Channels[k].Visible);
        EXPECT_EQ(state.Channels[k].Caption, captions[k]);
        EXPECT_EQ(state.Channels[k].Checked, k != 1);
    }
    EXPECT_FALSE(state.Channels[3].Visible);
}
