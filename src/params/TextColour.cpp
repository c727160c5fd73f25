#include "params/TextColour.h"

#include <QPalette>
#include <QWidget>

namespace vx {

void SetTextColour(QWidget* widget, const QColor& colour)
{
    if (!widget)
        return;
    QPalette palette = widget->palette();
    if (palette.color(QPalette::Active, QPalette::WindowText) == colour &&
        palette.color(QPalette::Disabled, QPalette::WindowText) == colour &&
        palette.color(QPalette::Inactive, QPalette::WindowText) == colour)
        return;
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

} // namespace vx
