/*
 * Emits clicked() when the left button is released inside the label; a release dragged outside
 * emits nothing.
 */
#include "params/ClickLabel.h"

#include <QMouseEvent>

namespace vx {

void TClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace vx
