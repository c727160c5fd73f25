/*
 * Draws the picture for a message: a disc with either an information mark or a question mark, the
 * latter with a warning triangle beside it. All sizes derive from the canvas height, and both
 * marks scale with the disc's radius.
 */
#include "Drawing.h"
#include "Pictures.h"

#include <QPainterPath>

namespace picturegen {

namespace {

void QuestionMark(QPainter& p, QPointF centre, qreal size)
{
    p.setPen(QPen(Paper, size * 0.22, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath hook;
    hook.moveTo(centre + QPointF(-size * 0.35, -size * 0.3));
    hook.cubicTo(centre + QPointF(-size * 0.35, -size * 0.8), centre + QPointF(size * 0.4, -size * 0.8),
                 centre + QPointF(size * 0.35, -size * 0.3));
    hook.cubicTo(centre + QPointF(size * 0.3, 0), centre, centre + QPointF(0, size * 0.25));
    p.drawPath(hook);
    // The round cap turns this point into the mark's dot, as wide as the stroke.
    p.drawPoint(centre + QPointF(0, size * 0.62));
}

void InformationMark(QPainter& p, QPointF centre, qreal size)
{
    p.setPen(QPen(Paper, size * 0.24, Qt::SolidLine, Qt::RoundCap));
    p.drawPoint(centre + QPointF(0, -size * 0.55));
    p.drawLine(centre + QPointF(0, -size * 0.15), centre + QPointF(0, size * 0.6));
}

} // namespace

void DrawMessageIcon(QPainter& p, QSizeF canvas, bool information)
{
    // A blue disc with its mark at the left; the question icon also warns, with a triangle beside.
    const qreal r = canvas.height() / 2 - 3;
    const QPointF centre(r + 6, canvas.height() / 2);
    Outline(p, Ink, 2);
    p.setBrush(Sky);
    p.drawEllipse(centre, r, r);
    if (information) {
        InformationMark(p, centre, r);
    } else {
        QuestionMark(p, centre, r);
        // At height 60 the radius is 27 and the triangle spans x 72 to 126, so the canvas must be
        // wider than that.
        WarningTriangle(p, QRectF(centre.x() + r + 12, 4, 2 * r, 2 * r - 2));
    }
}

} // namespace picturegen
