/*
 * Draws lamps in a column, one picture height apart, with names to their right. MakeGeometry
 * chooses lsColumn, which makes HitBit test bands of ImageHeight, so DrawLamps must keep that same
 * pitch. The text band of 11 plays no part in the drawing here; Layout uses it to set the second
 * voltage text below the first.
 */
#include "params/ParamBitLamps3.h"

#include "params/LampImage.h"
#include "params/LampImageList.h"
#include "platform/Numbers.h"

#include <QLabel>
#include <QPainter>

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace vx {

TLampGeometry CParamBitLamps3::MakeGeometry(int w, int h) const
{
    return TLampGeometry{lsColumn, w, h, 2, 11, FBitWidth};
}

QSize CParamBitLamps3::BitmapSize() const
{
    const TLampGeometry& g = FGeometry;
    return QSize(4 * 2 + 5 * g.ImageWidth, std::max(1, (g.ImageHeight + 1) * g.BitWidth + 1));
}

QColor CParamBitLamps3::FillColour() const
{
    return FLampList ? FLampList->Background() : QColor(Qt::lightGray);
}

QFont CParamBitLamps3::LabelFont() const
{
    QFont font = FHost.CaptionFont();
    // FGeometry must be set by now; setPixelSize accepts no size below 1.
    font.setPixelSize(std::max(1, FGeometry.ImageHeight));
    return font;
}

int CParamBitLamps3::LabelBaseline() const
{
    // A capital height of 11.2 gives 1 + 12 = 13, so the row at y = 32 has its base line at 45.
    return 1 + static_cast<int>(std::ceil(QFontMetricsF(LabelFont()).capHeight()));
}

void CParamBitLamps3::DrawLamps(QPainter& painter, std::uint32_t v)
{
    const TLampGeometry& g = FGeometry;
    QFont font = LabelFont();
    for (int k = 0; k < g.BitWidth; ++k) {
        const int b = g.BitOfLamp(k);
        const QString label = LampLabel(k);
        // A lamp named --- loses its picture too, but its row stays as a blank, since y comes from
        // k.
        if (label == QStringLiteral("---"))
            continue;
        const int y = RoundHalfAway(static_cast<double>(g.ImageHeight) * k);
        font.setBold(Bold(b));
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(g.ImageWidth + 2, y + LabelBaseline()), label);
        painter.drawPixmap(0, y, LampPicture(((v >> b) & 1u) != 0));
    }
}

QPoint CParamBitLamps3::Layout(bool visible, int x, int y)
{
    const TLampGeometry& g = FGeometry;
    FLampImage->move(x + 10, y + 10);
    FLampImage->setVisible(visible);
    if (FVoltageText) {
        const int left = x + 8 * (g.ImageWidth + 2) + 20;
        FVoltageText->move(left, y);
        FVoltageText2->move(left, y + g.TextBand);
        FVoltageText->setVisible(visible);
        FVoltageText2->setVisible(visible);
    }
    // Only x advances: 16-pixel lamps make a picture 88 wide, which puts the next control at x +
    // 108.
    return QPoint(x + FLampImage->width() + 20, y);
}

} // namespace vx
