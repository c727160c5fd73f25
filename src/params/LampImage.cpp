/*
 * Passes mouse events on as signals; clicked carries no position, so a release first emits
 * pointerMoved for the receiver to keep the point.
 */
#include "params/LampImage.h"

#include <QMouseEvent>

namespace vx {

TLampImage::TLampImage(QWidget* parent) : QLabel(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TLampImage::mouseMoveEvent(QMouseEvent* event)
{
    emit pointerMoved(event->position().toPoint());
}

void TLampImage::mousePressEvent(QMouseEvent* event)
{
    emit pointerMoved(event->position().toPoint());
}

void TLampImage::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    emit pointerMoved(event->position().toPoint());
    // A press that is dragged off the picture and released outside is no click.
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace vx
