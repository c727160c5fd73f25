/*
 * Draws a five-level scale for speed or hardness, a marker for one level of it, and a grid
 * combining both. The scale and the marker take their positions from the same LevelBlock, so a
 * marker drawn with the same canvas size lands on its block. Levels run from 0 to 4.
 */
#include "Drawing.h"
#include "Pictures.h"

#include <QPolygonF>

namespace picturegen {

namespace {

// The five levels as blocks along the scale, growing from left to right.
QRectF LevelBlock(QSizeF canvas, int level)
{
    // The five slots share what is left after 15 units at each side. A canvas 180 wide gives slots
    // of 30 and blocks of 26, with heights from 14 to 54.
    const qreal width = (canvas.width() - 30) / 5;
    const qreal height = 14 + 10 * level;
    return QRectF(15 + width * level + 2, canvas.height() - 22 - height, width - 4, height);
}

QColor LevelColour(bool speed, int level)
{
    // At level 4 speed reaches (40, 210, 130) and hardness (240, 70, 60); a level much beyond that
    // would leave the 0 to 255 range.
    return speed ? QColor(40, 90 + 30 * level, 230 - 25 * level) : QColor(60 + 45 * level, 170 - 25 * level, 60);
}

} // namespace

void DrawFilterScale(QPainter& p, QSizeF canvas, bool speed)
{
    p.fillRect(QRectF(QPointF(0, 0), canvas), QColor(250, 248, 236));
    for (int level = 0; level < 5; ++level) {
        Outline(p, Ink, 1);
        p.setBrush(LevelColour(speed, level));
        p.drawRect(LevelBlock(canvas, level));
    }
    const qreal base = canvas.height() - 14;
    Arrow(p, QPointF(10, base), QPointF(canvas.width() - 8, base), Ink, 2);
    // Hardness shows a spring, speed a run of chevrons.
    Outline(p, Ink, 2);
    p.setBrush(Qt::NoBrush);
    if (speed) {
        for (int i = 0; i < 3; ++i)
            p.drawPolyline(QPolygonF({{12.0 + 8 * i, 6}, {18.0 + 8 * i, 12}, {12.0 + 8 * i, 18}}));
    } else {
        QPolygonF spring;
        // Even points lie low and odd ones high, so nine points make a zigzag that starts and ends
        // at y 18.
        for (int i = 0; i <= 8; ++i)
            spring << QPointF(10 + 4 * i, i % 2 ? 6 : 18);
        p.drawPolyline(spring);
    }
}

void DrawFilterMarker(QPainter& p, QSizeF canvas, bool speed, int level)
{
    const QRectF block = LevelBlock(canvas, level);
    p.setPen(QPen(Signal, 3));
    p.setBrush(Qt::NoBrush);
    // Two units out is the middle of the four-unit gap between neighbouring blocks.
    p.drawRect(block.adjusted(-2, -2, 2, 2));
    Outline(p, Ink, 1);
    p.setBrush(speed ? Sky : Signal);
    // The pointer stands under the axis, pointing up at the level.
    const qreal x = block.center().x();
    const qreal y = canvas.height() - 12;
    p.drawPolygon(QPolygonF({{x, y}, {x - 6, y + 11}, {x + 6, y + 11}}));
}

void DrawFilterGrid(QPainter& p, QSizeF canvas)
{
    p.fillRect(QRectF(QPointF(0, 0), canvas), QColor(250, 248, 236));
    // The grid has a fixed size, x 12 to 137 and y 0 to 125, and does not scale; only the lower
    // arrow follows the canvas.
    constexpr int Cell = 25;
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column) {
            const QColor shade = QColor(200 + 10 * row, 226 - 8 * column, 190 + 12 * column);
            p.fillRect(QRectF(12 + Cell * column, Cell * row, Cell, Cell), shade);
        }
    p.setPen(QPen(Ink, 1));
    for (int i = 0; i <= 5; ++i) {
        p.drawLine(QPointF(12 + Cell * i, 0), QPointF(12 + Cell * i, 5 * Cell));
        p.drawLine(QPointF(12, Cell * i), QPointF(12 + 5 * Cell, Cell * i));
    }
    // Hardness grows down the rows, speed along the columns.
    Arrow(p, QPointF(5, 4), QPointF(5, 5 * Cell), Signal, 1.6);
    Arrow(p, QPointF(14, canvas.height() - 5), QPointF(canvas.width() - 3, canvas.height() - 5), Sky, 1.6);
}

} // namespace picturegen
