/*
 * Paints lines of text at a given pixel offset and reports the pointer through signals. It does
 * not scroll by itself: the owner passes the lines and the offset to SetLines, which schedules a
 * repaint.
 */
#include "params/TickerMemo.h"

#include <QMouseEvent>
#include <QPainter>

namespace vx {

TTickerMemo::TTickerMemo(QWidget* parent) : QWidget(parent)
{
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    // Without tracking, Qt reports moves only while a button is held, and pointerMoved would miss
    // a hovering pointer.
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    setPalette(colours);
}

int TTickerMemo::LineHeight() const
{
    // Qt gives a pixel size of -1 for a font set in points, so the measured height is used then.
    return font().pixelSize() > 0 ? font().pixelSize() : fontMetrics().height();
}

void TTickerMemo::SetLines(const QStringList& lines, int scrollOffset)
{
    FLines = lines;
    FScrollOffset = scrollOffset;
    update();
}

void TTickerMemo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const int height = LineHeight();
    for (int k = 0; k < FLines.size(); ++k)
        painter.drawText(QRect(2, k * height - FScrollOffset, width() - 2, height + 2), Qt::AlignLeft | Qt::AlignTop,
                         FLines[k]);
}

void TTickerMemo::enterEvent(QEnterEvent*)
{
    emit pointerEntered();
}

void TTickerMemo::leaveEvent(QEvent*)
{
    emit pointerLeft();
}

void TTickerMemo::mouseMoveEvent(QMouseEvent* event)
{
    emit pointerMoved(event->position().toPoint(), event->globalPosition().toPoint());
}

} // namespace vx
