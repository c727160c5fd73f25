/*
 * Provides the basic shapes from which the pictures are composed, each drawn straight onto the
 * caller's painter. The shapes set the pen and brush they need but do not restore the old ones, so
 * a caller must set its own again afterwards. Outline changes only the pen, and the brush stays as
 * it was. Stroke widths are either passed in or derived from the shape's size, so that shapes keep
 * their proportions when enlarged.
 */
#include "Drawing.h"

#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace picturegen {

void ScaleTo(QPainter& p, QSizeF canvas, qreal units)
{
    p.scale(canvas.width() / units, canvas.height() / units);
}

void Outline(QPainter& p, const QColor& ink, qreal width)
{
    p.setPen(QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& color, qreal width)
{
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
    const QPointF d = to - from;
    const qreal length = std::hypot(d.x(), d.y());
    // The two ends must differ, since equal points would divide by a length of 0.
    const QPointF unit = d / length;
    const QPointF normal(-unit.y(), unit.x());
    const qreal head = width * 2.2;
    // The shaft stops short of the tip so that its round cap stays hidden under the head. At width
    // 2 the head value is 4.4: the shaft ends 4.4 from the tip, while the head's base lies 7.04
    // back and reaches 4.4 to each side.
    p.drawLine(from, to - unit * head);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(QPolygonF({to, to - unit * head * 1.6 + normal * head, to - unit * head * 1.6 - normal * head}));
}

void CircularArrow(QPainter& p, QPointF centre, qreal radius, const QColor& color, qreal width)
{
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap));
    // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock. Starting
    // at 100 and sweeping -290 runs clockwise to -190, which is the 170 degrees used for the head.
    p.drawArc(box, 100 * 16, -290 * 16);
    // The head at the arc's end, 170 degrees, pointing on clockwise.
    const qreal end = 170.0 * M_PI / 180.0;
    // The sine is subtracted because y grows downwards on the canvas.
    const QPointF tip(centre.x() + radius * std::cos(end), centre.y() - radius * std::sin(end));
    // The clockwise tangent at the arc's end; with the outward direction below it forms the axes
    // on which the head is built.
    const QPointF along(std::sin(end), std::cos(end));
    const QPointF out(std::cos(end), -std::sin(end));
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const qreal h = width * 1.6;
    // The base sits 0.3 behind the arc's end, so the head overlaps the stroke and no gap shows
    // between them.
    p.drawPolygon(QPolygonF({tip + along * h * 1.4, tip - along * 0.3 + out * h, tip - along * 0.3 - out * h}));
}

void WarningTriangle(QPainter& p, const QRectF& box)
{
    Outline(p, Ink, box.width() / 18);
    p.setBrush(Amber);
    p.drawPolygon(QPolygonF({QPointF(box.center().x(), box.top()), box.bottomRight(), box.bottomLeft()}));
    const qreal x = box.center().x();
    p.setPen(QPen(Ink, box.width() / 9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(x, box.top() + box.height() * 0.35), QPointF(x, box.top() + box.height() * 0.68));
    // With a round cap a single point becomes a dot as wide as the pen, here the dot of the
    // exclamation mark.
    p.drawPoint(QPointF(x, box.top() + box.height() * 0.84));
}

void Cross(QPainter& p, QPointF centre, qreal half, const QColor& color, qreal width)
{
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + QPointF(-half, -half), centre + QPointF(half, half));
    p.drawLine(centre + QPointF(-half, half), centre + QPointF(half, -half));
}

void Check(QPainter& p, const QRectF& box, const QColor& color, qreal width)
{
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(box.left(), box.center().y()),
                              QPointF(box.left() + box.width() * 0.4, box.bottom()), box.topRight()}));
}

void Magnifier(QPainter& p, QPointF centre, qreal radius, const QColor& color)
{
    p.setPen(QPen(color, radius * 0.7, Qt::SolidLine, Qt::RoundCap));
    const QPointF handle(radius * 0.75, radius * 0.75);
    // The handle begins about 1.06 radii from the centre, because 0.75 is applied to both axes,
    // and so starts at the rim of the lens.
    p.drawLine(centre + handle, centre + handle * 2.0);
    Outline(p, color, radius * 0.35);
    p.setBrush(QColor(200, 230, 255, 170));
    p.drawEllipse(centre, radius, radius);
}

void Clock(QPainter& p, QPointF centre, qreal radius)
{
    Outline(p, Ink, radius * 0.16);
    p.setBrush(QColor(255, 250, 226));
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(Ink, radius * 0.14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, centre + QPointF(0, -radius * 0.7));
    p.drawLine(centre, centre + QPointF(radius * 0.5, radius * 0.2));
}

void LightningBolt(QPainter& p, const QRectF& box, const QColor& color)
{
    // Maps fractions of the box to canvas points, so the bolt stretches with any box.
    const auto at = [&box](qreal fx, qreal fy) { return QPointF(box.left() + box.width() * fx, box.top() + box.height() * fy); };
    Outline(p, Ink, box.width() / 14);
    p.setBrush(color);
    p.drawPolygon(QPolygonF({at(0.6, 0), at(0.1, 0.55), at(0.45, 0.55), at(0.3, 1), at(0.9, 0.4), at(0.55, 0.4), at(0.8, 0)}));
}

void ConnectorFace(QPainter& p, const QRectF& box, int pins, const QColor& shell)
{
    const qreal slant = box.width() * 0.08;
    Outline(p, Ink, box.height() / 14);
    p.setBrush(shell);
    p.drawPolygon(QPolygonF({box.topLeft(), box.topRight(), box.bottomRight() - QPointF(slant, 0),
                             box.bottomLeft() + QPointF(slant, 0)}));
    // The upper row takes the extra pin of an odd count: 9 pins give 5 above and 4 below.
    const int top = (pins + 1) / 2;
    const qreal step = box.width() / (top + 1);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    const qreal r = box.height() * 0.1;
    for (int i = 0; i < top; ++i)
        p.drawEllipse(QPointF(box.left() + step * (i + 1), box.top() + box.height() * 0.32), r, r);
    // The half step places each lower pin midway between upper positions; with 9 pins they stand
    // at 1.5 to 4.5 steps under 1 to 5.
    for (int i = 0; i < pins - top; ++i)
        p.drawEllipse(QPointF(box.left() + step * (i + 1.5), box.top() + box.height() * 0.68), r, r);
}

} // namespace picturegen
