/*
 * Draws a row of lamps two pixels apart with a label centred above each. The base class calls
 * MakeGeometry first, as BitmapSize, DrawLamps and Layout read FGeometry. The gap of 2 given there
 * stands as a literal in the other three as well, so a new gap must go into all of them, or HitBit
 * no longer matches the drawn lamps.
 */
#include "params/ParamBitLamps.h"

#include "params/LampImage.h"
#include "params/TextColour.h"
#include "platform/Numbers.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

namespace vx {

int DigitsHeight(const QFont& font)
{
    return QFontMetrics(font).boundingRect(QStringLiteral("0123456789")).height();
}

TLampGeometry CParamBitLamps::MakeGeometry(int w, int h) const
{
    return TLampGeometry{lsRow, w, h, 2, DigitsHeight(FHost.CaptionFont()) + 2, FBitWidth};
}

QSize CParamBitLamps::BitmapSize() const
{
    const TLampGeometry& g = FGeometry;
    // Eight 16-pixel lamps need 18 * 8 - 2 = 142 pixels, as no gap follows the last; zero bits
    // would give -2, which max lifts to 1.
    return QSize(std::max(1, (g.ImageWidth + 2) * g.BitWidth - 2), g.ImageHeight + g.TextBand);
}

QColor CParamBitLamps::FillColour() const
{
    return FParent ? FParent->palette().window().color() : QColor(Qt::lightGray);
}

void CParamBitLamps::DrawLamps(QPainter& painter, std::uint32_t v)
{
    const TLampGeometry& g = FGeometry;
    QFont font = FHost.CaptionFont();
    for (int k = 0; k < g.BitWidth; ++k) {
        const int b = g.BitOfLamp(k);
        const QString text = LampLabel(k);
        font.setBold(Bold(b));
        painter.setFont(font);
        painter.setPen(Qt::black);
        // Measured after setFont, since bold changes the width. For 16-pixel lamps, k = 1 and a
        // text 8 wide, x is 18 + 8 - 4 - 1 = 21.
        const int textWidth = painter.fontMetrics().horizontalAdvance(text);
        const int x = RoundHalfAway((g.ImageWidth + 2) * k + g.ImageWidth / 2.0 - textWidth / 2.0) - 1;
        painter.drawText(QPoint(x, 2 + painter.fontMetrics().ascent()), text);
        painter.drawPixmap((g.ImageWidth + 2) * k, g.TextBand, LampPicture(((v >> b) & 1u) != 0));
    }
}

QPoint CParamBitLamps::Layout(bool visible, int x, int y)
{
    const TLampGeometry& g = FGeometry;
    FLampImage->move(x + 5, y);
    FLampImage->setVisible(visible);
    if (FVoltageText) {
        // Room for eight lamps is left whatever BitWidth is.
        const int left = x + 8 * (g.ImageWidth + 2) + 20;
        FVoltageText->move(left, y);
        FVoltageText2->move(left, y + g.TextBand);
        for (QLabel* text : {FVoltageText.data(), FVoltageText2.data()}) {
            SetTextColour(text, Qt::blue);
            text->setVisible(visible);
        }
    }
    return QPoint(x, y + FLampImage->height());
}

} // namespace vx
