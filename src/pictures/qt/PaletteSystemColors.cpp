/*
 * Supplies system colours from the Qt palette by registering PaletteColor as the provider.
 */
#include "pictures/qt/PaletteSystemColors.h"

#include "pictures/Color.h"

#include <QGuiApplication>
#include <QPalette>

namespace vx {

namespace {

TColor ToColor(const QColor& colour)
{
    // Red goes into the lowest byte: red 255, green 128, blue 0 gives 0x0080FF.
    return colour.red() | colour.green() << 8 | colour.blue() << 16;
}

TColor PaletteColor(int index)
{
    // Fetched on each call, so a palette change shows at the next lookup.
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case COLOR_BTNFACE:
        return ToColor(palette.color(QPalette::Button));
    case COLOR_MENUBAR:
        return ToColor(palette.color(QPalette::Window));
    case COLOR_MENUHILIGHT:
        return ToColor(palette.color(QPalette::Highlight));
    default:
        return 0;
    }
}

} // namespace

void UsePaletteSystemColors()
{
    SetSystemColorProvider(PaletteColor);
}

} // namespace vx
