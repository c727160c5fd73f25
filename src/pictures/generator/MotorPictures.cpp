/*
 * Draws a motor from the side, varied by model number, and its flange from the front. The side
 * view is built from left to right in overlapping layers, so later parts hide the edges of earlier
 * ones. Most positions follow from the body's top, left and length.
 */
#include "Drawing.h"
#include "Pictures.h"

#include <QLinearGradient>

namespace picturegen {

namespace {

// A cylinder body seen from the side, lit from above.
void Body(QPainter& p, const QRectF& box, const QColor& colour)
{
    // The gradient is tied to this box, so every body is shaded over its own full height.
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    shade.setColorAt(0, colour.lighter(160));
    shade.setColorAt(0.35, colour);
    shade.setColorAt(1, colour.darker(180));
    Outline(p, Ink, 1.5);
    p.setBrush(shade);
    p.drawRoundedRect(box, 6, 6);
}

} // namespace

void DrawMotor(QPainter& p, QSizeF canvas, int model)
{
    const qreal w = canvas.width();
    const qreal h = canvas.height();
    // Models 0 to 2 grow in height and length, and 3 to 5 repeat those sizes with a brake: model 4
    // has the height factor 0.47 of model 1.
    const qreal bodyHeight = h * (0.42 + 0.05 * (model % 3));
    const qreal top = (h - bodyHeight) / 2 - 8;
    const qreal left = 30;
    const qreal length = w * (0.40 + 0.05 * (model % 3));
    const bool brake = model >= 3;
    // Shaft, flange, body, the brake's ring behind the body, and the electronics box on top.
    Outline(p, Ink, 1.2);
    p.setBrush(SteelLight);
    p.drawRect(QRectF(4, top + bodyHeight * 0.44, left - 4, bodyHeight * 0.12));
    p.setBrush(Steel);
    // The flange starts at x 24 and covers the shaft's end, which runs on to 30.
    p.drawRect(QRectF(left - 6, top - 6, 10, bodyHeight + 12));
    Body(p, QRectF(left + 4, top, length, bodyHeight), QColor(70, 100, 150));
    // Tracks the rightmost face, so the gland and cable move out by 24 when a brake is fitted.
    qreal end = left + 4 + length;
    if (brake) {
        Body(p, QRectF(end, top + 4, 24, bodyHeight - 8), QColor(170, 60, 40));
        end += 24;
    }
    Body(p, QRectF(left + 12, top - 18, length * 0.55, 18), QColor(40, 130, 80));
    // Cable gland and cable.
    p.setBrush(Ink);
    p.drawRect(QRectF(end, top + bodyHeight * 0.3, 10, bodyHeight * 0.4));
    p.setPen(QPen(QColor(30, 30, 90), 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // A quarter ellipse, from its top clockwise to its right side, that makes the cable bend
    // downwards.
    p.drawArc(QRectF(end + 4, top + bodyHeight * 0.5, 40, h - top - bodyHeight * 0.5 - 6), 90 * 16, -90 * 16);
    // Mounting feet.
    p.setPen(QPen(Ink, 1.2));
    p.setBrush(Steel);
    p.drawRect(QRectF(left + 14, top + bodyHeight, length * 0.7, 8));
    p.drawRect(QRectF(left + 4, top + bodyHeight + 8, length * 0.9, 6));
}

void DrawMotorFlange(QPainter& p, QSizeF canvas)
{
    const QPointF centre(canvas.width() / 2, canvas.height() / 2);
    const qreal r = canvas.height() * 0.42;
    Outline(p, Ink, 1.5);
    p.setBrush(QColor(70, 100, 150));
    p.drawRoundedRect(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 6, 6);
    p.setBrush(SteelLight);
    p.drawEllipse(centre, r * 0.55, r * 0.55);
    p.setBrush(Ink);
    p.drawEllipse(centre, r * 0.15, r * 0.15);
    // The four holes sit on the diagonals, about 1.1 r from the centre, clear of the ring at 0.55
    // r.
    for (int dx : {-1, 1})
        for (int dy : {-1, 1})
            p.drawEllipse(centre + QPointF(dx * r * 0.78, dy * r * 0.78), r * 0.08, r * 0.08);
}

} // namespace picturegen
