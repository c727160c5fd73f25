/*
 * Draws the small picture for each command, chosen by number from a table of functions.
 * DrawCommandGlyph first scales the painter, so the glyph functions work in fixed 32-unit
 * coordinates whatever the canvas size. The glyphs share one painter and its state: Arrow leaves
 * no pen and a filled brush behind, so a glyph sets its pen and brush again before drawing further
 * outlines. Later shapes cover earlier ones, which makes the order of calls part of the picture.
 */
#include "Drawing.h"
#include "Pictures.h"

#include <QPolygonF>

namespace picturegen {

namespace {

// Every glyph is drawn in a 32 x 32 square; the small ones are squeezed to 32 x 20.

void Jump(QPainter& p)
{
    Outline(p, Ink, 2.4);
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(8, 26), QPointF(8, 8));
    Arrow(p, QPointF(8, 8), QPointF(26, 8), Sky, 2.6);
    // Starts where the first arrow ends, so the path climbs, crosses and comes down as one line.
    Arrow(p, QPointF(26, 8), QPointF(26, 26), Sky, 2.6);
}

void Condition(QPainter& p)
{
    Outline(p, Ink, 1.4);
    p.setBrush(Amber);
    p.drawPolygon(QPolygonF({{14, 3}, {25, 14}, {14, 25}, {3, 14}}));
    // Leaves from the diamond's right corner at (25, 14).
    Arrow(p, QPointF(25, 14), QPointF(30, 28), Sky, 2.2);
}

void Move(QPainter& p)
{
    Outline(p, Ink, 1.2);
    p.setBrush(Steel);
    p.drawRoundedRect(QRectF(3, 6, 12, 12), 2, 2);
    Arrow(p, QPointF(8, 25), QPointF(30, 25), Go, 3);
}

void SetPosition(QPainter& p)
{
    Outline(p, Signal, 2);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 18), 9, 9);
    p.drawLine(QPointF(16, 6), QPointF(16, 30));
    p.drawLine(QPointF(4, 18), QPointF(28, 18));
    // Drawn last because Arrow replaces the pen and brush; its tip stops at y 13, inside the
    // circle that spans 9 to 27.
    Arrow(p, QPointF(16, 0), QPointF(16, 13), Ink, 2);
}

void SavePosition(QPainter& p)
{
    // Covers the whole square, so this glyph has no transparent pixels; it has to come before the
    // other shapes.
    p.fillRect(QRectF(0, 0, 32, 32), QColor(255, 250, 230));
    Outline(p, Ink, 1.2);
    p.setBrush(Sky);
    p.drawRect(QRectF(4, 4, 20, 22));
    // The circle overlaps the lower right corner of the blue square, so it is drawn after it, and
    // without a fill so that the square shows through.
    Outline(p, Signal, 2);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(22, 22), 6, 6);
}

void SetOutputs(QPainter& p)
{
    p.fillRect(QRectF(0, 0, 32, 32), QColor(240, 246, 232));
    Outline(p, Ink, 1.2);
    p.setBrush(QColor(150, 200, 140));
    p.drawRect(QRectF(3, 6, 12, 20));
    Arrow(p, QPointF(15, 16), QPointF(30, 16), QColor(210, 80, 10), 3);
}

void ZeroSearch(QPainter& p)
{
    Outline(p, Ink, 2);
    p.drawLine(QPointF(4, 6), QPointF(4, 28));
    Arrow(p, QPointF(28, 20), QPointF(7, 20), Go, 2.6);
    // Magnifier sets its own pens, so nothing needs restoring after the arrow.
    Magnifier(p, QPointF(18, 9), 5, Ink);
}

void Wait(QPainter& p)
{
    Clock(p, QPointF(16, 16), 13);
}

void Remark(QPainter& p)
{
    Outline(p, Ink, 1.4);
    p.setBrush(QColor(255, 246, 170));
    // The points at (14, 21), (7, 28) and (8, 21) form the bubble's tail, hanging from its bottom
    // edge.
    p.drawPolygon(QPolygonF({{3, 4}, {29, 4}, {29, 21}, {14, 21}, {7, 28}, {8, 21}, {3, 21}}));
    p.setPen(QPen(Steel, 1.5));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(7, 9 + 4 * i), QPointF(25, 9 + 4 * i));
}

void Register(QPainter& p)
{
    Outline(p, Ink, 1.4);
    p.setBrush(SteelLight);
    p.drawRect(QRectF(14, 6, 16, 20));
    p.setPen(QPen(Ink, 1));
    // Three inner lines at y 11, 16 and 21 divide the box, which spans 6 to 26, into four equal
    // cells.
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(14, 6 + 5 * i), QPointF(30, 6 + 5 * i));
}

void SetRegister(QPainter& p)
{
    Register(p);
    // The tip touches the register's left edge at x 14, so moving the box in Register means moving
    // this arrow too.
    Arrow(p, QPointF(1, 16), QPointF(14, 16), Go, 2.6);
}

void RegisterJump(QPainter& p)
{
    Register(p);
    // Register leaves a pen of width 1 behind, too thin for this path.
    Outline(p, Sky, 2.4);
    p.drawLine(QPointF(10, 28), QPointF(3, 28));
    Arrow(p, QPointF(3, 28), QPointF(3, 6), Sky, 2.4);
}

void OperationMode(QPainter& p)
{
    Outline(p, Ink, 1.4);
    p.setBrush(QColor(200, 220, 250));
    p.drawRoundedRect(QRectF(3, 10, 26, 12), 6, 6);
    p.setBrush(Go);
    p.drawEllipse(QPointF(22, 16), 5, 5);
}

void Hourglass(QPainter& p)
{
    Outline(p, Ink, 1.4);
    p.setBrush(Amber);
    // The waist point (10, 16) appears twice, once on the way down and once on the way back, which
    // pinches the outline into two triangles.
    p.drawPolygon(QPolygonF({{3, 3}, {17, 3}, {10, 16}, {17, 29}, {3, 29}, {10, 16}}));
}

void WaitInput(QPainter& p)
{
    Hourglass(p);
    Arrow(p, QPointF(30, 16), QPointF(18, 16), Go, 2.6);
}

void WaitRegister(QPainter& p)
{
    p.fillRect(QRectF(0, 0, 32, 32), QColor(250, 244, 228));
    Hourglass(p);
    Outline(p, Ink, 1.2);
    p.setBrush(SteelLight);
    p.drawRect(QRectF(20, 8, 10, 16));
}

void FastCommand(QPainter& p)
{
    LightningBolt(p, QRectF(6, 2, 20, 28), Amber);
}

void Binary(QPainter& p)
{
    p.fillRect(QRectF(0, 0, 32, 32), QColor(232, 240, 255));
    // Ones tall, zeros short.
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    // Bars for ones run from y 5 to 27 and those for zeros from 17 to 27, so both stand on the
    // same base line.
    constexpr bool Bits[] = {true, false, true, true, false, true};
    for (int i = 0; i < 6; ++i)
        p.drawRect(QRectF(3 + 4.5 * i, Bits[i] ? 5 : 17, 3, Bits[i] ? 22 : 10));
}

void Calculator(QPainter& p)
{
    p.fillRect(QRectF(0, 0, 32, 32), QColor(244, 236, 222));
    Outline(p, Ink, 1.2);
    p.setBrush(QColor(60, 70, 110));
    p.drawRoundedRect(QRectF(6, 2, 20, 28), 2, 2);
    p.setBrush(QColor(190, 230, 170));
    p.drawRect(QRectF(9, 5, 14, 6));
    p.setBrush(Amber);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            p.drawRect(QRectF(9 + 5 * column, 14 + 5 * row, 3.5, 3.5));
}

void Comparison(QPainter& p)
{
    p.fillRect(QRectF(0, 0, 32, 32), QColor(236, 246, 236));
    Outline(p, Ink, 2.6);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{4, 5}, {16, 12}, {4, 19}}));
    Arrow(p, QPointF(20, 27), QPointF(20, 6), Sky, 2.4);
}

} // namespace

void DrawCommandGlyph(QPainter& p, QSizeF canvas, int commandId)
{
    using TDraw = void (*)(QPainter&);
    // The position in the table is the command's number less one; inserting or reordering entries
    // changes the picture of every command after that point.
    static constexpr TDraw Commands[] = {Jump,         Condition,    Move,      SetPosition, SavePosition, SetOutputs,
                                         ZeroSearch,   Wait,         Remark,    SetRegister, RegisterJump, OperationMode,
                                         WaitInput,    WaitRegister, FastCommand, Binary,    Calculator,   Comparison};
    // The axes scale separately: a 32 x 20 canvas gives factors 1 and 0.625, which flattens
    // circles and thins horizontal strokes.
    p.scale(canvas.width() / 32, canvas.height() / 32);
    // The id must lie between 1 and 18, as it indexes the table directly.
    Commands[commandId - 1](p);
}

} // namespace picturegen
