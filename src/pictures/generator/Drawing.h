#pragma once
// Shared pens, brushes and shapes of the picture generator. Every picture is drawn on a
// transparent canvas; the pictures stored without alpha get a background of their own.
#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>

namespace picturegen {

// Ink colours; none is a neutral gray, so no opaque pixel meets a gray button face exactly.
inline const QColor Ink(20, 28, 52);
inline const QColor Steel(104, 124, 150);
inline const QColor SteelLight(176, 196, 222);
inline const QColor Signal(214, 36, 30);
inline const QColor Go(34, 160, 64);
inline const QColor Amber(246, 190, 30);
inline const QColor Sky(46, 116, 214);
// A warm white for marks on dark ground.
inline const QColor Paper(255, 251, 236);

// Draws in a square of side units, scaled to fill the canvas.
void ScaleTo(QPainter& p, QSizeF canvas, qreal units);
void Outline(QPainter& p, const QColor& ink, qreal width);
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& color, qreal width);
// An arrow along most of a circle around centre, clockwise, with its head at the end.
void CircularArrow(QPainter& p, QPointF centre, qreal radius, const QColor& color, qreal width);
void WarningTriangle(QPainter& p, const QRectF& box);
void Cross(QPainter& p, QPointF centre, qreal half, const QColor& color, qreal width);
void Check(QPainter& p, const QRectF& box, const QColor& color, qreal width);
void Magnifier(QPainter& p, QPointF centre, qreal radius, const QColor& color);
void Clock(QPainter& p, QPointF centre, qreal radius);
void LightningBolt(QPainter& p, const QRectF& box, const QColor& color);
// A D-sub connector face of the given pins seen from the front.
void ConnectorFace(QPainter& p, const QRectF& box, int pins, const QColor& shell);

} // namespace picturegen
