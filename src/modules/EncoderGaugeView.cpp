/*
 * Polls a gauge model with a timer and schedules a repaint when its range, progress or colour
 * differs from the values drawn last. Painting takes the new snapshot, which ends the repaint
 * requests until the model changes again. The model is held by reference and must outlive the
 * widget.
 */
#include "modules/EncoderGaugeView.h"

#include "mainwindow/EncoderGauge.h"

#include <QPainter>
#include <QTimer>

namespace vx {

namespace {
// The model has no signals; the register traffic moves it a few times a second at most.
constexpr int RefreshMs = 100;
} // namespace

TEncoderGaugeView::TEncoderGaugeView(const TEncoderGauge& gauge, QWidget* parent) : QWidget(parent), FGauge(gauge)
{
    FRefresh = new QTimer(this);
    FRefresh->setInterval(RefreshMs);
    connect(FRefresh, &QTimer::timeout, this, [this] { Refresh(); });
    FRefresh->start();
}

TEncoderGaugeView::TDrawn TEncoderGaugeView::Current() const
{
    return {FGauge.MinValue(), FGauge.MaxValue(), FGauge.Progress(), static_cast<int>(FGauge.Colour())};
}

void TEncoderGaugeView::Refresh()
{
    if (Current() != FDrawn)
        update();
}

int TEncoderGaugeView::FilledWidth() const
{
    // Widened before subtracting, since the difference of two ints may not fit an int. An empty or
    // reversed range gives no bar and avoids dividing by zero.
    const long long span = static_cast<long long>(FGauge.MaxValue()) - FGauge.MinValue();
    if (span <= 0)
        return 0;
    const long long done = static_cast<long long>(FGauge.Progress()) - FGauge.MinValue();
    // The frame takes one pixel on either side. With a range of 0 to 4096, progress 1024 and width
    // 202 the bar is 1024 * 200 / 4096 = 50 pixels.
    return static_cast<int>(done * (width() - 2) / span);
}

void TEncoderGaugeView::paintEvent(QPaintEvent*)
{
    FDrawn = Current();
    QPainter painter(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(frame, palette().color(QPalette::Base));
    const QColor bar = FGauge.Colour() == TEncoderGauge::Red ? QColor(Qt::red) : palette().color(QPalette::Highlight);
    painter.fillRect(QRect(1, 1, FilledWidth(), height() - 2), bar);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(frame);
}

} // namespace vx
