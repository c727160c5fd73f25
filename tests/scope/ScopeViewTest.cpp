// The drawing rendered offscreen: grid, curves, reference, information box, and sets that a
// file or a run can make degenerate.
#include "ScopeSets.h"
#include "WaitUntil.h"
#include "scope/ScopeFile.h"
#include "scope/ScopeView.h"

#include <gtest/gtest.h>

#include <QImage>

#include <atomic>
#include <functional>
#include <limits>
#include <set>
#include <thread>

using namespace vx;
using namespace vxtest;

namespace {

// With the zero point at 0.5 the zero line lies on row 392 x 0.5 = 196. A division is 25 pixels,
// so a value is expected on row 196 - 25 x value / PerDivision; the tests below take their rows
// from this.
constexpr int ViewWidth = 641;
constexpr int ViewHeight = 392;
constexpr TColor ViewBlue = 0xFF0000;
constexpr TColor ViewGreen = 0x00FF00;

// Compares colour only: the mask drops the alpha byte, which may differ with the image format.
bool Is(const QImage& image, int x, int y, TColor color)
{
    return (image.pixel(x, y) & 0xFFFFFF) == (ToQColor(color).rgb() & 0xFFFFFF);
}

int CountIn(const QImage& image, TColor color, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += Is(image, x, y, color) ? 1 : 0;
    return count;
}

int Count(const QImage& image, TColor color)
{
    return CountIn(image, color, image.rect());
}

// Scans the whole image, so a test that compares the result with one row also proves that the
// colour appears on no other.
std::set<int> RowsOf(const QImage& image, TColor color)
{
    std::set<int> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Is(image, x, y, color))
                rows.insert(y);
    return rows;
}

int RightmostOf(const QImage& image, TColor color)
{
    int right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Is(image, x, y, color))
                right = std::max(right, x);
    return right;
}

// Dark text pixels in the area; the red grid is not ink.
int InkIn(const QImage& image, const QRect& area)
{
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            // All three parts must be dark, so pure red with 255 in its red part is not counted;
            // text edges count once they are darker than half.
            ink += qRed(p) < 128 && qGreen(p) < 128 && qBlue(p) < 128 ? 1 : 0;
        }
    return ink;
}

// The view keeps a pointer to set, so the set must outlive it. The information box is switched off
// because its frame and text would add pixels to the counts; tests of the box switch it on again.
TScopeView ViewOf(TSampleSet& set)
{
    TScopeView view;
    view.SetCurrent(&set);
    view.SetShowInfoBox(false);
    return view;
}

} // namespace

TEST(ScopeView, GridAroundTheZeroLine)
{
    auto set = EmptySet(896);
    TScopeView view = ViewOf(*set);
    view.Redraw(ViewWidth, ViewHeight);
    const QImage& image = view.Image();
    ASSERT_EQ(image.size(), QSize(ViewWidth, ViewHeight));
    EXPECT_EQ(view.ImageWidth(), ViewWidth);
    EXPECT_EQ(view.ImageHeight(), ViewHeight);

    // Grid rows lie 25 pixels apart, counted from the zero line, such as 171 and 221, with a dot
    // in each fifth column. Grid columns lie at multiples of 25, with dots on rows 1, 6, 11 and so
    // on.
    for (QPoint p : {QPoint(0, 171), QPoint(5, 171), QPoint(10, 221), QPoint(25, 1), QPoint(25, 6), QPoint(25, 11),
                     QPoint(635, 21), QPoint(5, 371), QPoint(625, 391)})
        EXPECT_TRUE(Is(image, p.x(), p.y(), clRed)) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(1, 171), QPoint(25, 2), QPoint(26, 1), QPoint(5, 391)})
        EXPECT_TRUE(Is(image, p.x(), p.y(), 0xFFFFFF)) << p.x() << "," << p.y();

    // Single pixels: every fifth on a grid row, every 25th column on the other rows.
    EXPECT_EQ(CountIn(image, clRed, QRect(0, 171, ViewWidth, 1)), 129);
    EXPECT_EQ(CountIn(image, clRed, QRect(0, 172, ViewWidth, 1)), 0);
    // Columns 0 to 640 hold 129 multiples of 5 but only 26 multiples of 25. Row 176 lies between
    // two grid rows, so the second count applies.
    EXPECT_EQ(CountIn(image, clRed, QRect(0, 176, ViewWidth, 1)), 26);

    // The zero line is dotted on row 196 and nowhere else.
    const int zeroLine = CountIn(image, clRed, QRect(0, 196, ViewWidth, 1));
    EXPECT_GT(zeroLine, ViewWidth / 4);
    EXPECT_LT(zeroLine, ViewWidth);
    EXPECT_EQ(CountIn(image, clRed, QRect(0, 195, ViewWidth, 1)), 0);
    EXPECT_EQ(CountIn(image, clRed, QRect(0, 197, ViewWidth, 1)), 0);
}

TEST(ScopeView, FlatCurveUnderAll)
{
    auto set = EmptySet(896);
    set->AddChannel(Flat(896, 130, 1, ViewBlue));
    TScopeView view = ViewOf(*set);
    view.Redraw(ViewWidth, ViewHeight);
    // 130 at 50 a division is 2.6 divisions or 65 pixels, so the curve lies on row 196 - 65 = 131.
    // Two samples to a step turn 896 samples into 448 points, in columns 0 to 447.
    EXPECT_DOUBLE_EQ(set->Channels[0]->PerDivision, 50);
    EXPECT_EQ(set->SamplesPerStep, 2);
    EXPECT_FALSE(view.ScrollBar().Enabled);
    const QImage& image = view.Image();
    EXPECT_EQ(RowsOf(image, ViewBlue), std::set<int>{131});
    EXPECT_EQ(CountIn(image, ViewBlue, QRect(0, 131, 447, 1)), 447);
    EXPECT_LE(RightmostOf(image, ViewBlue), 447);
}

TEST(ScopeView, NegativeFactorKeepsTheCurveWhereItIs)
{
    for (double factor : {1.0, -1.0}) {
        SCOPED_TRACE(factor);
        auto set = EmptySet(896);
        set->AddChannel(Flat(896, 10000, factor, ViewBlue));
        TScopeView view = ViewOf(*set);
        view.Redraw(ViewWidth, ViewHeight);
        view.UpdateLabels(false);
        // 10000 at 2000 a division is 5 divisions up, row 196 - 125 = 71. With the factor -1 both
        // the value and the scale change sign, so their quotient and the row stay the same and
        // only the label shows the minus.
        EXPECT_EQ(RowsOf(view.Image(), ViewBlue), std::set<int>{71});
        EXPECT_EQ(view.Labels().Rows[0].Scale, factor < 0 ? "-2000 Unit/div" : "2000 Unit/div");
    }
}

TEST(ScopeView, HiddenChannelIsScaledButNotDrawn)
{
    auto set = EmptySet(896);
    set->AddChannel(Flat(896, 10000, 1, ViewBlue));
    set->AddChannel(Flat(896, 300, 1, ViewGreen));
    set->Channels[0]->Visible = false;
    TScopeView view = ViewOf(*set);
    view.Redraw(ViewWidth, ViewHeight);
    EXPECT_EQ(Count(view.Image(), ViewBlue), 0);
    EXPECT_GT(Count(view.Image(), ViewGreen), 400);
    // Hiding must not skip the scaling: 10000 still gives 2000 a division, as it does for a
    // visible channel.
    EXPECT_DOUBLE_EQ(set->Channels[0]->PerDivision, 2000);
}

TEST(ScopeView, ScrolledZoomStartsAtTheBarsSample)
{
    // Samples 0 to 299 lie at 130, the rest at -130: under X1 at position 4 the image starts
    // at sample 100, so the step comes 200 pixels in.
    auto set = EmptySet(896);
    set->AddChannel(Channel(896, [](int i) { return i < 300 ? 130 : -130; }, 1, ViewBlue));
    set->ZoomXType = zxX1;
    TScopeView view = ViewOf(*set);
    // A bar position counts 25 samples here, so 4 gives sample 100. It is set before Redraw, which
    // takes it over into FirstSample.
    view.SetScrollPosition(4);
    view.Redraw(ViewWidth, ViewHeight);
    EXPECT_EQ(view.ScrollBar().Maximum, 11);
    EXPECT_TRUE(view.ScrollBar().Enabled);
    EXPECT_EQ(set->FirstSample, 100);
    // Columns 198 and 202 stand for samples 298 and 302, two to either side of the step. 130 lies
    // on row 131 above the zero line and -130 on row 261 below it.
    EXPECT_TRUE(Is(view.Image(), 198, 131, ViewBlue));
    EXPECT_TRUE(Is(view.Image(), 202, 261, ViewBlue));
    EXPECT_FALSE(Is(view.Image(), 202, 131, ViewBlue));
}

TEST(ScopeView, ReferenceWithTheSameSampleTimeIsDrawnInSilverBehind)
{
    auto current = EmptySet(896);
    current->AddChannel(Flat(896, 130, 1, ViewBlue));
    // The difference of 1e-12 s is far below a sample interval, so the comparison of sample times
    // has to allow a tolerance.
    auto reference = EmptySet(896, 0.00192 + 1e-12);
    reference->AddChannel(Flat(896, 60, 1, ViewGreen));
    reference->AddChannel(Flat(896, 130, 1, ViewGreen));  // under the current curve
    reference->ZoomXType = zxX5;
    TScopeView view = ViewOf(*current);
    view.SetReference(reference.get());
    const TRedrawResult result = view.Redraw(ViewWidth, ViewHeight);
    EXPECT_FALSE(result.ReferenceDropped);
    EXPECT_EQ(view.Reference(), reference.get());
    const QImage& image = view.Image();
    // 60 is drawn at the current channel's 50 a division: 30 pixels above the zero line, row 166.
    // The reference's second curve falls on row 131, where the current curve is drawn over it, so
    // silver is seen on one row only.
    EXPECT_EQ(RowsOf(image, clSilver), std::set<int>{166});
    EXPECT_EQ(CountIn(image, clSilver, QRect(0, 166, 447, 1)), 447);  // on the current zoom "All"
    EXPECT_EQ(CountIn(image, ViewBlue, QRect(0, 131, 447, 1)), 447);
    EXPECT_EQ(Count(image, ViewGreen), 0);
    // The reference keeps its own zoom.
    EXPECT_EQ(reference->ZoomXType, zxX5);
    EXPECT_EQ(reference->PixelsPerStep, 5);
}

TEST(ScopeView, ReferenceWithAnotherSampleTimeIsDroppedOnce)
{
    auto current = EmptySet(896);
    current->AddChannel(Flat(896, 130, 1, ViewBlue));
    auto reference = EmptySet(896, 0.001);
    reference->AddChannel(Flat(896, 60, 1, ViewGreen));
    TScopeView view = ViewOf(*current);
    view.SetReference(reference.get());
    EXPECT_TRUE(view.Redraw(ViewWidth, ViewHeight).ReferenceDropped);
    EXPECT_EQ(view.Reference(), nullptr);
    EXPECT_EQ(Count(view.Image(), clSilver), 0);
    // The first redraw already cleared the reference, so a caller is told of the drop once and not
    // on each later redraw.
    EXPECT_FALSE(view.Redraw(ViewWidth, ViewHeight).ReferenceDropped);

    // The current set as its own reference is neither drawn twice nor dropped.
    view.SetReference(current.get());
    EXPECT_FALSE(view.Redraw(ViewWidth, ViewHeight).ReferenceDropped);
    EXPECT_EQ(view.Reference(), current.get());
    EXPECT_EQ(Count(view.Image(), clSilver), 0);
}

TEST(ScopeView, InformationBoxLinesByFamily)
{
    auto set = EmptySet(896);
    set->V_Soll = 2097;
    set->A_Soll = 40;
    set->T_Soll = 1023;
    set->Kvout = 1.26;
    TScopeView view = ViewOf(*set);
    const QRect box(ViewWidth - 170, 10, 160, 70);
    // The box is split into an upper and a lower part, so that a family which shows fewer lines
    // can be told by where ink is missing.
    const QRect upperLines(ViewWidth - 165, 15, 150, 28);
    const QRect lowerLines(ViewWidth - 165, 45, 150, 30);

    view.Redraw(ViewWidth, ViewHeight);
    EXPECT_EQ(InkIn(view.Image(), box), 0);

    view.SetShowInfoBox(true);
    view.Redraw(ViewWidth, ViewHeight);
    const QImage& image = view.Image();
    EXPECT_TRUE(Is(image, ViewWidth - 170, 45, clBlack));  // the frame's left side
    EXPECT_TRUE(Is(image, ViewWidth - 11, 45, clBlack));   // its right side
    EXPECT_TRUE(Is(image, ViewWidth - 100, 10, clBlack));  // its top
    EXPECT_FALSE(Is(image, ViewWidth - 170, 10, clBlack));  // a round corner
    EXPECT_GT(InkIn(image, upperLines), 50);
    EXPECT_GT(InkIn(image, lowerLines), 50);

    view.SetFamily(17);
    view.Redraw(ViewWidth, ViewHeight);
    EXPECT_GT(InkIn(view.Image(), upperLines), 50);
    EXPECT_EQ(InkIn(view.Image(), lowerLines), 0);
}

TEST(ScopeView, SixChannelsFromAFileDrawAllAndLabelFour)
{
    std::vector<std::string> lines = {"[Scope v0.9]", "ScopeName=Six", "ZoomXType=0", "SampleTime=0.00192", "Count=100"};
    const TColor colors[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0x808000};
    // Each channel has its own scale, which is why 1000 lies higher than 2000: 1000 takes 5
    // divisions at 200, 2000 takes 4 at 500. The six rows differ, so no curve hides another.
    const int levels[] = {1000, 2000, 3000, -1000, -2000, -3000};  // rows 71, 96, 46, 321, 296, 346
    for (int k = 0; k < 6; ++k) {
        std::string data;
        for (int i = 0; i < 100; ++i)
            data += (i ? "," : "") + std::to_string(levels[k]);
        lines.insert(lines.end(), {"NewChannel", "ChannelName=Channel " + std::to_string(k + 1), "UnitName=V",
                                   "Factor=1", "Color=" + std::to_string(colors[k]), "Data=" + data});
    }
    lines.push_back("[Scope end]");
    std::vector<std::unique_ptr<TSampleSet>> sets;
    ASSERT_EQ(ReadSampleSets(lines, sets), "");
    ASSERT_EQ(sets.size(), 1u);
    ASSERT_EQ(sets[0]->Channels.size(), 6u);

    TScopeView view = ViewOf(*sets[0]);
    view.Redraw(ViewWidth, ViewHeight);
    view.UpdateLabels(false);
    for (TColor color : colors)
        EXPECT_GT(Count(view.Image(), color), 90) << std::hex << color;
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(view.Labels().Rows[k].Name, "Channel " + std::to_string(k + 1));
    const TDrawingMenuState menu = view.MenuState();
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(menu.Channels[k].Caption, "Show Channel " + std::to_string(k + 1));
}

TEST(ScopeView, NoAreaDrawsNothingAndKeepsTheScales)
{
    auto set = EmptySet(896);
    set->AddChannel(Flat(896, 10000, 1, ViewBlue));
    TScopeView view = ViewOf(*set);
    view.Redraw(ViewWidth, ViewHeight);
    view.UpdateLabels(false);
    // An empty or negative size gives a null image. The scale and the time label must stay as the
    // last real drawing left them: 25 pixels x 2 samples x 1.92 ms = 96.0 ms a division.
    for (QSize size : {QSize(ViewWidth, 0), QSize(0, ViewHeight), QSize(-3, -3)}) {
        view.Redraw(size.width(), size.height());
        view.UpdateLabels(true);
        EXPECT_TRUE(view.Image().isNull());
        EXPECT_DOUBLE_EQ(set->Channels[0]->PerDivision, 2000);
        EXPECT_EQ(view.Labels().Rows[0].Scale, "2000 Unit/div");
        EXPECT_EQ(view.Labels().TimeScale, "96.0 ms/div");
    }
}

TEST(ScopeView, WithoutASetOnlyWhiteAndNoLabels)
{
    auto set = EmptySet(896);
    set->AddChannel(Flat(896, 10000, 1, ViewBlue));
    TScopeView view = ViewOf(*set);
    view.Redraw(ViewWidth, ViewHeight);
    view.UpdateLabels(false);
    view.SetCurrent(nullptr);
    view.Redraw(ViewWidth, ViewHeight);
    EXPECT_EQ(Count(view.Image(), 0xFFFFFF), ViewWidth * ViewHeight);
    EXPECT_EQ(view.Labels().Rows[0].Name, "");
    EXPECT_EQ(view.Labels().TimeScale, "");
    EXPECT_FALSE(view.MouseMove(10));
}

TEST(ScopeView, DegenerateSetsDrawSafely)
{
    // Each case spoils a sound set whose flat curve would lie on row 71. An empty blueRows
    // therefore means that the curve is left out, {196} that it falls on the zero line and {71}
    // that the spoiling has no effect on its height.
    struct TCase {
        const char* what;
        std::function<void(TSampleSet&)> spoil;
        std::set<int> blueRows;  // where the curve lies; empty for none
    };
    const TCase cases[] = {
        {"no samples", [](TSampleSet& s) { s.Count = 0; }, {}},
        {"negative count", [](TSampleSet& s) { s.Count = -7; }, {}},
        {"factor 0", [](TSampleSet& s) { s.Channels[0]->Factor = 0; }, {196}},
        {"factor 1e300", [](TSampleSet& s) { s.Channels[0]->Factor = 1e300; }, {71}},
        {"factor too big to scale",
         [](TSampleSet& s) {
             // 10000 x 1e308 is beyond the largest double of about 1.8e308, so no finite scale
             // exists and the channel is left out as a whole, its zero samples included.
             s.Channels[0]->Factor = 1e308;  // the zeros alone would still give a row
             for (int i = 400; i < 896; ++i)
                 s.Channels[0]->Data[static_cast<std::size_t>(i)] = 0;
         },
         {}},
        {"not a number", [](TSampleSet& s) { s.Channels[0]->Factor = std::numeric_limits<double>::quiet_NaN(); }, {}},
        {"zoom 9 without steps",
         [](TSampleSet& s) {
             s.ZoomXType = 9;
             s.PixelsPerStep = 0;
             s.SamplesPerStep = 0;
         },
         {71}},
        {"zero point far below", [](TSampleSet& s) { s.ZeroPoint = 1e300; }, {}},
        {"zero point not a number", [](TSampleSet& s) { s.ZeroPoint = std::numeric_limits<double>::quiet_NaN(); }, {}},
        {"channel shorter than the set", [](TSampleSet& s) { s.Count = 5000; }, {71}},
        {"first sample past the end", [](TSampleSet& s) { s.FirstSample = 5000; }, {71}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto set = EmptySet(896);
        set->AddChannel(Flat(896, 10000, 1, ViewBlue));
        c.spoil(*set);
        TScopeView view = ViewOf(*set);
        view.SetShowInfoBox(true);
        view.Redraw(ViewWidth, ViewHeight);
        view.UpdateLabels(false);
        view.MouseMove(100);
        EXPECT_EQ(RowsOf(view.Image(), ViewBlue), c.blueRows);
        // The step is positive after the redraw, also where the case set it to 0.
        EXPECT_GT(set->SamplesPerStep, 0);
    }
}

TEST(ScopeView, SamplesBeyondTheRowRangeAreNotDrawn)
{
    // 25 x (2^31 - 1) x 1e298 overflows to infinity while the scale stays finite; such points
    // would otherwise land on the zero line.
    auto set = EmptySet(896);
    // Two samples share a column, so the change at sample 400 lies at column 200. The checks below
    // stay clear of that column on both sides.
    set->AddChannel(Channel(896, [](int i) { return i < 400 ? std::numeric_limits<std::int32_t>::max() : 0; }, 1e298, ViewBlue));
    TScopeView view = ViewOf(*set);
    view.Redraw(ViewWidth, ViewHeight);
    // Guards the premise: with an infinite scale the channel would be left out altogether, and the
    // empty left part would prove nothing about single samples.
    ASSERT_TRUE(std::isfinite(set->Channels[0]->PerDivision));
    EXPECT_EQ(CountIn(view.Image(), ViewBlue, QRect(0, 0, 199, ViewHeight)), 0);
    EXPECT_GT(CountIn(view.Image(), ViewBlue, QRect(201, 196, 240, 1)), 200);
}

TEST(ScopeView, RedrawsWhileAnUploadFillsTheSet)
{
    // The upload writes samples and requested values from its own thread while the timer
    // redraws; a redraw may see a part of them and the last one sees them all.
    auto set = EmptySet(896);
    set->AddChannel(Flat(896, 0, 1, ViewBlue));
    SChannelData& channel = *set->Channels[0];
    TScopeView view = ViewOf(*set);
    view.SetShowInfoBox(true);
    std::atomic<bool> done{false};
    std::thread upload([&] {
        for (std::size_t i = 0; i < 896; ++i)
            channel.SetSample(i, 130);
        set->Store(&TSampleSet::V_Soll, 2097);
        // Set last, so once the loop below reads true the samples and V_Soll are all written.
        done = true;
    });
    int redraws = 0;
    const bool finished = WaitUntil(
        [&] {
            view.Redraw(ViewWidth, ViewHeight);
            ++redraws;
            return done.load();
        },
        10000);
    // Joined before the ASSERT, which returns from the test on failure: destroying a thread that
    // is still joinable ends the program.
    upload.join();
    ASSERT_TRUE(finished);
    EXPECT_GE(redraws, 1);
    view.Redraw(ViewWidth, ViewHeight);
    // Row 131 alone shows that none of the old zeros, which would lie on row 196, is left.
    EXPECT_EQ(RowsOf(view.Image(), ViewBlue), std::set<int>{131});
    EXPECT_EQ(InfoBoxLines(*set, 0)[0].Value, "1000");
}
