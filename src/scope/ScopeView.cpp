/*
 * Renders sample sets into a QImage, from the background up: grid, zero line, reference set,
 * current set, information box. Redraw drives it and first settles the zoom, then the scroll
 * range, then the first sample, because each is computed from the one before. Drawing also writes
 * to the sets: zoom steps, FirstSample and each channel's PerDivision change, and the labels and
 * the mouse readout work from the current set afterwards. The sets are held by plain pointers that
 * are not deleted here, so they must outlive their use by the view.
 */
#include "scope/ScopeView.h"

#include "platform/Numbers.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vx {
namespace {

// Two sets share a time axis when their sample times differ by less than this.
constexpr double SameSampleTime = 1e-10;
// A zero line further out than this lies off every image; holding it there keeps the rows in
// range whatever a file's zero point says.
constexpr double FarthestZeroRow = 1 << 20;

// Horizontal insets count from the image's right edge, so the box spans 160 pixels and its text
// starts 5 pixels inside. Within a line the value ends 110 pixels from the text start and the unit
// begins at 113, a gap of 3.
constexpr int InfoBoxLeftInset = 170;
constexpr int InfoBoxRightInset = 10;
constexpr int InfoBoxTop = 10;
constexpr int InfoBoxBottom = 80;
constexpr int InfoBoxCorner = 10;
constexpr int InfoTextInset = 165;
constexpr int InfoFirstLine = 15;
constexpr int InfoLineStep = 15;
constexpr int InfoValueEnd = 110;
constexpr int InfoUnitOffset = 113;

// The row of a sample, or nothing when it has no place in the int range.
std::optional<int> SampleRow(double sample, double factor, double perDivision, std::int64_t baseRow)
{
    // Rows grow downward, so a positive offset is subtracted: sample 2000 at factor 1 and 1000 per
    // division lies 50 pixels above baseRow. A PerDivision of 0 gives infinity or NaN, which the
    // next test turns into no row.
    const double offset = GridStep * sample * factor / perDivision;
    if (!std::isfinite(offset) || std::fabs(offset) > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    const std::int64_t row = baseRow - RoundHalfAway(offset);
    if (row < std::numeric_limits<int>::min() || row > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(row);
}

// Draws the points gathered so far as one connected line and empties the buffer for the next
// stretch. A single point has no line to draw and is discarded.
void FlushRun(QPainter& painter, std::vector<QPoint>& run)
{
    if (run.size() > 1)
        painter.drawPolyline(run.data(), static_cast<int>(run.size()));
    run.clear();
}

void DrawChannel(QPainter& painter, const TSampleSet& set, const SChannelData& channel, const QRect& rectangle, int zeroY,
                 std::vector<QPoint>& run)
{
    if (!std::isfinite(channel.PerDivision))
        return;
    // The smallest of the three counts is the limit, so a Count larger than the stored data cannot
    // lead to a read past its end.
    const std::int64_t samples = std::min<std::int64_t>({set.Count, channel.Count, static_cast<std::int64_t>(channel.Data.size())});
    const std::int64_t baseRow = static_cast<std::int64_t>(zeroY) + rectangle.top();
    run.clear();
    for (std::int64_t c = 0; c < rectangle.width(); c += set.PixelsPerStep) {
        // At 5 pixels per sample column 15 shows the third sample after FirstSample; at 4 samples
        // per pixel it shows the sixtieth. Multiplying before dividing keeps the integer result
        // exact for whole steps.
        const std::int64_t i = c * set.SamplesPerStep / set.PixelsPerStep + set.FirstSample;
        if (i < 0 || i >= samples)
            continue;
        const std::optional<int> y = SampleRow(channel.Sample(static_cast<std::size_t>(i)), channel.Factor, channel.PerDivision, baseRow);
        // A sample without a row ends the line here, so the trace shows a gap instead of joining
        // its neighbours across it.
        if (!y) {
            FlushRun(painter, run);
            continue;
        }
        run.emplace_back(rectangle.left() + static_cast<int>(c), *y);
    }
    FlushRun(painter, run);
}

} // namespace

QColor ToQColor(TColor color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

int ZeroRow(int height, double zeroPoint)
{
    // The zero point is a fraction of the height from the top: 0.5 of 400 pixels is row 200. NaN
    // has to be caught before the clamp, which would pass it on to the integer conversion.
    const double row = std::trunc(height * zeroPoint);
    if (std::isnan(row))
        return 0;
    return static_cast<int>(std::clamp(row, -FarthestZeroRow, FarthestZeroRow));
}

void DrawSet(QPainter& painter, TSampleSet& set, const QRect& rectangle, int zeroY, std::optional<TColor> colour)
{
    if (!HasDrawableZoom(set))
        return;
    const double halfDivisions = HalfDivisions(rectangle.height());
    std::vector<QPoint> run;
    run.reserve(static_cast<std::size_t>(std::max(rectangle.width(), 0)));
    for (const auto& channel : set.Channels) {
        ScaleChannel(*channel, halfDivisions);
        if (!channel->Visible)
            continue;
        painter.setPen(QPen(ToQColor(colour.value_or(channel->Color)), 1, Qt::SolidLine));
        DrawChannel(painter, set, *channel, rectangle, zeroY, run);
    }
}

TRedrawResult TScopeView::Redraw(int width, int height)
{
    TRedrawResult result;
    FImageWidth = std::max(width, 0);
    FImageHeight = std::max(height, 0);
    if (FImageWidth == 0 || FImageHeight == 0) {
        FImage = QImage();
        return result;
    }
    // The image is reallocated only when its size changes; otherwise the fill below clears the
    // previous drawing.
    if (FImage.width() != FImageWidth || FImage.height() != FImageHeight)
        FImage = QImage(FImageWidth, FImageHeight, QImage::Format_RGB32);
    FImage.fill(Qt::white);
    if (!FCurrent) {
        // Without a set the labels are cleared here. With a set they are left alone, so new scales
        // reach them through a separate UpdateLabels call after the redraw.
        UpdateLabels(false);
        return result;
    }
    const int zeroY = ZeroRow(FImageHeight, FCurrent->ZeroPoint);
    // The grid is written straight into the scan lines, so it is finished before a painter is
    // opened on the same image.
    DrawGrid(zeroY);

    QPainter painter(&FImage);
    QPen zeroLine(ToQColor(clRed), 1, Qt::DotLine);
    painter.setPen(zeroLine);
    painter.drawLine(0, zeroY, FImageWidth, zeroY);

    // Repeated on each redraw because the "All" zoom depends on the image width. The old scroll
    // position is then held to the new range before the first sample is taken from it.
    SetZoom(*FCurrent, FCurrent->ZoomXType, FImageWidth);
    FScrollBar = ScrollBarFor(*FCurrent, FImageWidth, FScrollBar.Position);
    FCurrent->FirstSample = FirstSampleAt(*FCurrent, FScrollBar.Position);

    result.ReferenceDropped = DrawReference(painter, zeroY);
    DrawSet(painter, *FCurrent, FImage.rect(), zeroY, std::nullopt);
    if (FShowInfoBox)
        DrawInfoBox(painter);
    return result;
}

void TScopeView::DrawGrid(int zeroY)
{
    const QRgb red = ToQColor(clRed).rgb();
    auto dotRow = [&](std::int64_t y) {
        if (y < 0 || y >= FImageHeight)
            return;
        QRgb* line = reinterpret_cast<QRgb*>(FImage.scanLine(static_cast<int>(y)));
        for (int x = 0; x < FImageWidth; x += DotStep)
            line[x] = red;
    };
    // Walks up from the zero line and mirrors each row below it: with zeroY 200, row 175 is paired
    // with 225. The 64-bit type keeps the doubled zeroY and the mirrored rows from overflowing.
    for (std::int64_t y = static_cast<std::int64_t>(zeroY) - GridStep; y > 0; y -= GridStep) {
        dotRow(y);
        dotRow(2 * static_cast<std::int64_t>(zeroY) - y);
    }
    // The dots of the vertical lines keep step with the zero line. The remainder of a negative
    // zeroY is negative in C++, so -7 gives -2 and is moved up to row 3.
    int firstRow = zeroY % DotStep;
    if (firstRow < 0)
        firstRow += DotStep;
    for (int y = firstRow; y < FImageHeight; y += DotStep) {
        QRgb* line = reinterpret_cast<QRgb*>(FImage.scanLine(y));
        for (int x = 0; x < FImageWidth; x += GridStep)
            line[x] = red;
    }
}

// Draws the reference behind the current set on the current set's time axis; true when it had
// to be dropped because the axes differ.
bool TScopeView::DrawReference(QPainter& painter, int zeroY)
{
    if (!FReference || FReference == FCurrent)
        return false;
    // Written as a negated "less than" so that a NaN sample time counts as a different axis.
    if (!(std::fabs(FReference->SampleTime - FCurrent->SampleTime) < SameSampleTime)) {
        FReference = nullptr;
        return true;
    }
    // The reference borrows the current set's zoom and first sample for this drawing, so equal
    // columns show equal times. Its own zoom type is put back afterwards; FirstSample keeps the
    // borrowed value.
    const int ownZoom = FReference->ZoomXType;
    SetZoom(*FReference, FCurrent->ZoomXType, FImageWidth);
    FReference->FirstSample = FCurrent->FirstSample;
    DrawSet(painter, *FReference, FImage.rect(), zeroY, clSilver);
    SetZoom(*FReference, ownZoom, FImageWidth);
    return false;
}

void TScopeView::DrawInfoBox(QPainter& painter)
{
    painter.setPen(QPen(ToQColor(clBlack), 1, Qt::SolidLine));
    painter.setBrush(Qt::white);
    // The corners given are the box's own pixels left and right; a stroke adds one pixel.
    const int left = FImageWidth - InfoBoxLeftInset;
    const int right = FImageWidth - InfoBoxRightInset;
    const QRect box(left, InfoBoxTop, right - left - 1, InfoBoxBottom - InfoBoxTop - 1);
    painter.drawRoundedRect(box, InfoBoxCorner / 2.0, InfoBoxCorner / 2.0);
    painter.setBrush(Qt::NoBrush);

    const int x = FImageWidth - InfoTextInset;
    const int lineHeight = painter.fontMetrics().height();
    const int flags = Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine;
    int y = InfoFirstLine;
    for (const TInfoLine& line : InfoBoxLines(*FCurrent, FFamily)) {
        painter.drawText(QRect(x, y, InfoValueEnd, lineHeight), flags | Qt::AlignLeft, QString::fromStdString(line.Label));
        // Label and value share one rectangle, aligned to opposite ends; with TextDontClip a long
        // text runs on instead of being cut.
        painter.drawText(QRect(x, y, InfoValueEnd, lineHeight), flags | Qt::AlignRight, QString::fromStdString(line.Value));
        painter.drawText(QRect(x + InfoUnitOffset, y, InfoValueEnd, lineHeight), flags | Qt::AlignLeft,
                         QString::fromStdString(line.Unit));
        y += InfoLineStep;
    }
}

} // namespace vx
