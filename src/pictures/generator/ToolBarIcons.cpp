/*
 * Paints the tool bar pictures and the warning sign. DrawToolBarIcon calls ScaleTo with 32 and
 * then picks a routine from a table by button number; those routines use fixed coordinates on a 32
 * by 32 grid, so one drawing serves both icon sizes. Shapes are painted from back to front, which
 * makes the order of calls within a routine matter. DrawWarningSign works from the canvas size
 * instead.
 */
#include "Drawing.h"
#include "Pictures.h"

#include <QPolygonF>

#include <cmath>

namespace picturegen {

namespace {

void Folder(QPainter& p)
{
    Outline(p, QColor(120, 80, 10), 1.4);
    p.setBrush(QColor(228, 170, 50));
    p.drawPolygon(QPolygonF({{3, 8}, {12, 8}, {14, 11}, {27, 11}, {27, 26}, {3, 26}}));
    // The front leaf shares the corner (3, 26) with the back and leans to the right, which makes
    // the folder look open.
    p.setBrush(QColor(252, 212, 92));
    p.drawPolygon(QPolygonF({{6, 15}, {30, 15}, {26, 26}, {3, 26}}));
}

void Disk(QPainter& p)
{
    Outline(p, Ink, 1.4);
    p.setBrush(Sky);
    p.drawPolygon(QPolygonF({{4, 4}, {25, 4}, {28, 7}, {28, 28}, {4, 28}}));
    p.setBrush(QColor(236, 244, 255));
    p.drawRect(QRectF(8, 17, 16, 11));
    p.setBrush(QColor(30, 60, 120));
    p.drawRect(QRectF(10, 4, 12, 8));
    p.setBrush(SteelLight);
    p.drawRect(QRectF(17, 5, 3, 6));
}

void FlashChip(QPainter& p)
{
    Outline(p, Ink, 1.2);
    // Four pins on each side, at heights 9, 14, 19 and 24. They end at x = 6 and x = 26, exactly
    // where the chip body begins and ends.
    for (int i = 0; i < 4; ++i) {
        p.drawLine(QPointF(2, 9 + 5 * i), QPointF(6, 9 + 5 * i));
        p.drawLine(QPointF(26, 9 + 5 * i), QPointF(30, 9 + 5 * i));
    }
    p.setBrush(QColor(36, 90, 60));
    p.drawRoundedRect(QRectF(6, 5, 20, 24), 2, 2);
    // Drawn last so that the arrow lies over the chip it points into.
    Arrow(p, QPointF(16, 1), QPointF(16, 20), Amber, 3);
}

void ResetPosition(QPainter& p)
{
    CircularArrow(p, QPointF(16, 16), 11, Sky, 3);
    Outline(p, Signal, 1.6);
    p.drawLine(QPointF(16, 11), QPointF(16, 21));
    p.drawLine(QPointF(11, 16), QPointF(21, 16));
}

void ClearErrors(QPainter& p)
{
    Outline(p, QColor(120, 10, 10), 1.4);
    p.setBrush(Signal);
    p.drawEllipse(QPointF(14, 14), 11, 11);
    // The round cap turns the single point below into a dot 3 units wide, which completes the
    // exclamation mark.
    p.setPen(QPen(Paper, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14, 8), QPointF(14, 15));
    p.drawPoint(QPointF(14, 20));
    Check(p, QRectF(18, 20, 12, 9), Go, 3.2);
}

void ResetMotor(QPainter& p)
{
    Outline(p, Ink, 1.2);
    p.setBrush(Steel);
    p.drawRoundedRect(QRectF(4, 12, 18, 14), 2, 2);
    p.setBrush(SteelLight);
    p.drawRect(QRectF(22, 17, 6, 4));
    // Centred on (13, 11), the arrow overlaps the motor body, whose top is at 12, so it has to
    // follow the body.
    CircularArrow(p, QPointF(13, 11), 8, Go, 2.6);
}

void Funnel(QPainter& p)
{
    Outline(p, Ink, 1.4);
    p.setBrush(QColor(96, 170, 230));
    p.drawPolygon(QPolygonF({{3, 5}, {29, 5}, {19, 17}, {19, 27}, {13, 30}, {13, 17}}));
    p.setPen(QPen(QColor(20, 80, 160), 1.2));
    // Each line is 6 units shorter than the one above, following the cone: x runs from 7 to 25 at
    // height 9 and from 13 to 19 at height 13.
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(7 + 3 * i, 9 + 2 * i), QPointF(25 - 3 * i, 9 + 2 * i));
}

void ComScan(QPainter& p)
{
    ConnectorFace(p, QRectF(2, 4, 22, 11), 9, QColor(140, 180, 230));
    Magnifier(p, QPointF(18, 20), 6, Ink);
}

void Stop(QPainter& p)
{
    QPolygonF octagon;
    for (int i = 0; i < 8; ++i) {
        // Starting at 22.5 degrees puts flat sides at the top, bottom, left and right; the first
        // corner falls near (28.9, 21.4).
        const qreal angle = (22.5 + 45 * i) * M_PI / 180;
        octagon << QPointF(16 + 14 * std::cos(angle), 16 + 14 * std::sin(angle));
    }
    Outline(p, QColor(110, 0, 0), 1.4);
    p.setBrush(Signal);
    p.drawPolygon(octagon);
    // Without this the bar would get the dark outline of the octagon.
    p.setPen(Qt::NoPen);
    p.setBrush(Paper);
    p.drawRect(QRectF(7, 13, 18, 6));
}

} // namespace

void DrawToolBarIcon(QPainter& p, QSizeF canvas, int button)
{
    using TDraw = void (*)(QPainter&);
    // The position in the table is the button number, so a reordering changes which icon each id
    // shows. The number is used directly as the index and must lie between 0 and 8.
    static constexpr TDraw Buttons[] = {Folder, Disk, FlashChip, ResetPosition, ClearErrors, ResetMotor, Funnel, ComScan, Stop};
    ScaleTo(p, canvas, 32);
    Buttons[button](p);
}

void DrawWarningSign(QPainter& p, QSizeF canvas)
{
    // Leaves a margin of 2 on each side: a 36 by 32 canvas gives a 32 by 28 rectangle.
    WarningTriangle(p, QRectF(2, 2, canvas.width() - 4, canvas.height() - 4));
}

} // namespace picturegen
