#include "Drawing.h"
#include "Pictures.h"

#include <QPolygonF>

#include <cmath>

namespace picturegen {

void DrawRadioInverter(QPainter& p, QSizeF canvas)
{
    // Two arrows of opposite direction around a turning shaft: the motor's direction inverted.
    const qreal y = canvas.height() / 2;
    Arrow(p, QPointF(30, y - 5), QPointF(4, y - 5), Go, 2.4);
    Arrow(p, QPointF(70, y + 5), QPointF(96, y + 5), Signal, 2.4);
    Outline(p, Ink, 1.4);
    p.setBrush(SteelLight);
    p.drawEllipse(QPointF(50, y), 9, 9);
    p.setBrush(Ink);
    p.drawEllipse(QPointF(50, y), 3, 3);
}

void DrawAnalogueInput(QPainter& p, QSizeF canvas)
{
    // A sine wave into a terminal.
    p.fillRect(QRectF(QPointF(0, 0), canvas), QColor(236, 246, 255));
    QPolygonF wave;
    for (int x = 0; x <= 60; ++x)
        wave << QPointF(6 + x, canvas.height() / 2 - 8 * std::sin(x * 0.21));
    p.setPen(QPen(Sky, 2));
    p.drawPolyline(wave);
    Arrow(p, QPointF(68, canvas.height() / 2), QPointF(84, canvas.height() / 2), Ink, 1.6);
    Outline(p, Ink, 1.2);
    p.setBrush(Amber);
    p.drawRect(QRectF(86, 4, 10, canvas.height() - 8));
}

void DrawEncoderInput(QPainter& p, QSizeF canvas)
{
    // Two square waves a quarter period apart.
    for (int channel = 0; channel < 2; ++channel) {
        QPolygonF wave;
        const qreal high = 3 + channel * 10;
        const qreal low = high + 7;
        for (int period = 0; period < 5; ++period) {
            const qreal x = 4 + period * 18 + channel * 4.5;
            wave << QPointF(x, low) << QPointF(x, high) << QPointF(x + 9, high) << QPointF(x + 9, low)
                 << QPointF(x + 18, low);
        }
        p.setPen(QPen(channel ? Signal : Go, 1.6));
        p.drawPolyline(wave);
    }
}

void DrawDigitalOutput(QPainter& p, QSizeF canvas)
{
    // A strip of four output terminals; the fourth is lit and drives its arrow.
    p.fillRect(QRectF(QPointF(0, 0), canvas), QColor(240, 246, 232));
    Outline(p, Ink, 1);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(i == 3 ? QColor(250, 120, 30) : QColor(150, 200, 140));
        p.drawRect(QRectF(6 + 14 * i, 5, 10, canvas.height() - 10));
    }
    Arrow(p, QPointF(66, canvas.height() / 2), QPointF(96, canvas.height() / 2), QColor(210, 80, 10), 2.2);
}

} // namespace picturegen
