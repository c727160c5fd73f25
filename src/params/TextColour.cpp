#include "params/TextColour.h"

#include <QPalette>
#include <QWidget>

namespace vx {

namespace {

// A palette that sets only the text colour; the widget takes every other role from its parent.
const QPalette& TextOnlyPalette(const QColor& colour)
{
    static QPalette palette;
    static QColor made;
    if (made != colour || !made.isValid()) {
        palette = QPalette();
        palette.setResolveMask(0);
        palette.setColor(QPalette::WindowText, colour);
        made = colour;
    }
    return palette;
}

} // namespace

void SetTextColour(QWidget* widget, const QColor& colour)
{
    if (!widget)
        return;
    const QPalette& current = widget->palette();
    if (current.color(QPalette::Active, QPalette::WindowText) == colour &&
        current.color(QPalette::Disabled, QPalette::WindowText) == colour &&
        current.color(QPalette::Inactive, QPalette::WindowText) == colour)
        return;
    widget->setPalette(TextOnlyPalette(colour));
}

} // namespace vx
