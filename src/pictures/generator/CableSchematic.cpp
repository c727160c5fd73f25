#include "Drawing.h"
#include "Pictures.h"

#include <QPolygonF>

#include <array>

namespace picturegen {

namespace {

// A 9-pin plug seen from its side, its pins as a column of pads; returns the pads' centres
// from pin 1 down.
std::array<QPointF, 9> Plug(QPainter& p, QPointF topLeft, bool padsOnRight)
{
    Outline(p, Ink, 2);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawRoundedRect(QRectF(topLeft, QSizeF(60, 250)), 8, 8);
    std::array<QPointF, 9> pads;
    for (int pin = 0; pin < 9; ++pin) {
        pads[pin] = topLeft + QPointF(padsOnRight ? 60 : 0, 25 + 25 * pin);
        p.setBrush(Ink);
        p.drawEllipse(pads[pin], 6, 6);
    }
    return pads;
}

} // namespace

void DrawCableSchematic(QPainter& p, QSizeF canvas)
{
    // The computer's plug on the left, the motor's on the right; receive and transmit cross,
    // ground runs straight through.
    const auto pc = Plug(p, QPointF(20, 40), true);
    const auto motor = Plug(p, QPointF(canvas.width() - 80, 40), false);
    p.setPen(QPen(Ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const qreal left = pc[0].x() + 40;
    const qreal right = motor[0].x() - 40;
    p.drawPolyline(QPolygonF({pc[1], {left, pc[1].y()}, {right, motor[2].y()}, motor[2]}));
    p.drawPolyline(QPolygonF({pc[2], {left, pc[2].y()}, {right, motor[1].y()}, motor[1]}));
    p.drawLine(pc[4], motor[4]);
    // Ground mark under the ground wire.
    const qreal x = canvas.width() / 2;
    const qreal y = pc[4].y();
    p.drawLine(QPointF(x, y), QPointF(x, y + 30));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(x - 16 + 5 * i, y + 30 + 6 * i), QPointF(x + 16 - 5 * i, y + 30 + 6 * i));
    // The cable's outer sheath, dashed, around the wires.
    p.setPen(QPen(Ink, 1.5, Qt::DashLine));
    p.drawRoundedRect(QRectF(left - 10, pc[0].y() - 10, right - left + 20, pc[5].y() - pc[0].y() + 20), 12, 12);
}

} // namespace picturegen
