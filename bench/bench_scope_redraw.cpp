// A redraw of the scope drawing: four channels of 2500 samples into a 1920 x 600 image, beside
// its floor, a bare polyline of the same points into the same image. Goal: under 16 ms a redraw.
// Medians of warm runs.
#include "BenchVerdict.h"
#include "scope/ScopeView.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Redraw, the floor image and the zero row in CurvePoints share these sizes, so both timings cover
// the same area.
constexpr int Width = 1920;
constexpr int Height = 600;
constexpr int Samples = 2500;
constexpr int Channels = 4;
// An odd count leaves a true middle: index 50 of 101 sorted times, with 50 on either side.
constexpr int Runs = 101;
constexpr double GoalMs = 16.0;

// The caller owns the set; main hands the view a bare pointer to it.
std::unique_ptr<vx::TSampleSet> BenchSet()
{
    auto set = std::make_unique<vx::TSampleSet>();
    set->Count = Samples;
    set->SampleTime = 0.00192;
    const vx::TColor colors[Channels] = {0x0000FF, 0x008000, 0xFF0000, 0x800080};
    for (int k = 0; k < Channels; ++k) {
        auto channel = std::make_unique<vx::SChannelData>(Samples);
        // Amplitude and frequency both grow with the channel: the last one swings 4000 counts at
        // 0.04 rad a sample, about 16 periods over the 2500 samples.
        for (int i = 0; i < Samples; ++i)
            channel->Data[static_cast<std::size_t>(i)] =
                static_cast<std::int32_t>(std::lround(1000.0 * (k + 1) * std::sin(i * 0.01 * (k + 1))));
        channel->Factor = 0.5 * (k + 1);
        channel->Color = colors[k];
        channel->ChannelName = "Channel";
        channel->UnitName = "U";
        set->AddChannel(std::move(channel));
    }
    return set;
}

double MedianMs(const std::function<void()>& work)
{
    // Five untimed runs first, so that first-use costs stay out of the median.
    for (int i = 0; i < 5; ++i)
        work();
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // Only the middle element has to be in its sorted place, so a full sort is not needed.
    std::nth_element(times.begin(), times.begin() + Runs / 2, times.end());
    return times[Runs / 2];
}

// The points the drawing makes of each channel, in its own colour.
std::vector<std::vector<QPoint>> CurvePoints(vx::TScopeView& view)
{
    // The image must already be drawn at the measured size, as its width sets how many columns get
    // points; main calls Redraw first.
    const QImage& image = view.Image();
    std::vector<std::vector<QPoint>> curves;
    const vx::TSampleSet& set = *view.Current();
    const int zeroY = vx::ZeroRow(Height, set.ZeroPoint);
    for (const auto& channel : set.Channels) {
        std::vector<QPoint> points;
        for (int c = 0; c < image.width(); c += set.PixelsPerStep) {
            // c is a multiple of PixelsPerStep, so the division is exact: with 2 pixels and 3
            // samples a step, column 4 takes sample 6 after FirstSample.
            const long long i = static_cast<long long>(c) * set.SamplesPerStep / set.PixelsPerStep + set.FirstSample;
            if (i >= set.Count)
                continue;
            // One division is 25 pixels: a scaled value equal to PerDivision lies 25 rows above
            // zeroY, since rows count downwards.
            const double offset = 25.0 * channel->Data[static_cast<std::size_t>(i)] * channel->Factor / channel->PerDivision;
            points.emplace_back(c, zeroY - static_cast<int>(std::lround(offset)));
        }
        // A channel without points still adds its empty curve, which keeps the curve indices equal
        // to those of set.Channels.
        curves.push_back(std::move(points));
    }
    return curves;
}

} // namespace

int main(int argc, char** argv)
{
    // Must precede the application object, which picks its platform when constructed; a value
    // already in the environment is kept.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    const int font = QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (font >= 0)
        QGuiApplication::setFont(QFont(QFontDatabase::applicationFontFamilies(font).value(0), 8));

    auto set = BenchSet();
    vx::TScopeView view;
    view.SetCurrent(set.get());
    view.Redraw(Width, Height);
    const std::vector<std::vector<QPoint>> curves = CurvePoints(view);
    std::size_t points = 0;
    for (const auto& curve : curves)
        points += curve.size();

    const double redraw = MedianMs([&] { view.Redraw(Width, Height); });
    QImage floorImage(Width, Height, QImage::Format_RGB32);
    floorImage.fill(Qt::white);
    // The painter's setup and end are timed too, but the white fill is not: each run draws over
    // the last.
    const double floor = MedianMs([&] {
        QPainter painter(&floorImage);
        for (std::size_t k = 0; k < curves.size(); ++k) {
            painter.setPen(QPen(vx::ToQColor(set->Channels[k]->Color), 1));
            painter.drawPolyline(curves[k].data(), static_cast<int>(curves[k].size()));
        }
    });

    std::printf("scope redraw: %d channels x %d samples into %d x %d, %zu points drawn\n", Channels, Samples, Width,
                Height, points);
    std::printf("  Redraw           %8.3f ms (median of %d)\n", redraw, Runs);
    std::printf("  drawPolyline     %8.3f ms (the floor)\n", floor);
    const bool met = vxbench::PrintVerdict("scope Redraw " + vxbench::Format("%.3f ms", redraw),
                                           vxbench::Format("under %.0f ms", GoalMs), redraw < GoalMs);
    return met ? 0 : 1;
}
