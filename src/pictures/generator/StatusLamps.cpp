/*
 * Paints a round status lamp, lit by a radial gradient whose bright centre sits up and to the
 * left.
 */
#include "Drawing.h"
#include "Pictures.h"

#include <QRadialGradient>

namespace picturegen {

void DrawLamp(QPainter& p, QSizeF canvas, bool output)
{
    // A lit input glows green, a lit output amber-red.
    const QColor lit = output ? QColor(240, 90, 20) : QColor(40, 200, 60);
    const QPointF centre(canvas.width() / 2, canvas.height() / 2);
    // A 10 pixel canvas gives r = 4.5 and an ellipse of radius 4, which leaves a pixel at each
    // edge for the outline.
    const qreal r = canvas.width() / 2 - 0.5;
    QRadialGradient glow(centre - QPointF(r / 3, r / 3), r * 1.4);
    glow.setColorAt(0, lit.lighter(170));
    glow.setColorAt(1, lit.darker(130));
    Outline(p, lit.darker(250), 1);
    p.setBrush(glow);
    p.drawEllipse(centre, r - 0.5, r - 0.5);
}

} // namespace picturegen
