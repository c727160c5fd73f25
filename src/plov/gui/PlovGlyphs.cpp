/*
 * Paints the command images in code: a framed box in the command's colour with its number on it.
 * The three public functions differ only in size and colour.
 */
#include "plov/gui/PlovGlyphs.h"

#include <QPainter>

namespace vx {
namespace {

constexpr QRgb GlyphBackground = 0xFFF0F0F0;

// A hue per command, and its number, so that no two stand-ins look alike.
QImage DrawGlyph(int commandId, int width, int height, bool gray)
{
    // Other numbers give a null image.
    if (commandId < 1 || commandId > 18)
        return {};
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(GlyphBackground);
    QPainter painter(&image);
    // Steps of 20 degrees keep the hues apart: command 1 gets 20, command 17 gets 340 and command
    // 18 wraps to 0.
    QColor colour = QColor::fromHsv((commandId * 20) % 360, 200, 200);
    if (gray) {
        const int level = qGray(colour.rgb());
        colour = QColor(level, level, level);
    }
    painter.setPen(Qt::black);
    painter.setBrush(colour);
    // The outline adds one pixel to the size, so 32 pixels leave a margin of two on each side.
    painter.drawRect(2, 2, width - 5, height - 5);
    QFont font = painter.font();
    font.setPixelSize(height / 2);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, width, height), Qt::AlignCenter, QString::number(commandId));
    return image;
}

} // namespace

QImage LargeCommandGlyph(int commandId) { return DrawGlyph(commandId, 32, 32, false); }
QImage GrayCommandGlyph(int commandId) { return DrawGlyph(commandId, 32, 32, true); }
QImage SmallCommandGlyph(int commandId) { return DrawGlyph(commandId, 32, 20, false); }

} // namespace vx
