/*
 * Draws lamps ten pixels apart under slanted names and overlays red lines taken from the status
 * register's control. MakeGeometry fixes the spacing and the height of the name band. BitmapSize
 * adds 50 pixels to width and height, which gives the last name room to run past its lamp, and
 * Layout takes the 50 off the height again when it places what follows.
 */
#include "params/ParamBitLamps2.h"

#include "params/LampImage.h"
#include "params/LampImageList.h"
#include "params/ParamBitLamps.h"
#include "platform/Numbers.h"

#include <QLabel>
#include <QPainter>

namespace vx {

TLampGeometry CParamBitLamps2::MakeGeometry(int w, int h) const
{
    return TLampGeometry{lsRow, w, h, 10, DigitsHeight(FHost.CaptionFont()) + 35, FBitWidth};
}

QSize CParamBitLamps2::BitmapSize() const
{
    const TLampGeometry& g = FGeometry;
    return QSize(std::max(1, (g.ImageWidth + 10) * g.BitWidth - 10 + 50), g.ImageHeight + g.TextBand + 50);
}

QColor CParamBitLamps2::FillColour() const
{
    return FLampList ? FLampList->Background() : QColor(Qt::lightGray);
}

void CParamBitLamps2::DrawLamps(QPainter& painter, std::uint32_t v)
{
    const TLampGeometry& g = FGeometry;
    std::uint32_t markers = 0;
    // Without a value register of 1 to 254, or a control for the status register, markers stays 0
    // and no line is drawn.
    if (FValueRegister >= 1 && FValueRegister <= 254)
        if (const CParamControl* status = FHost.FindControlByRegister(FStatusRegister))
            markers = static_cast<std::uint32_t>(status->GetValue());
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    painter.setFont(font);
    for (int k = 0; k < g.BitWidth; ++k) {
        const int b = g.BitOfLamp(k);
        const int x = RoundHalfAway((g.ImageWidth + 10) * k - 5.0);
        // The name turns about (x, 34) and rises to the right; restore brings back plain
        // coordinates for the picture and the lines.
        painter.save();
        painter.translate(x, 34);
        painter.rotate(-45);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(0, 0), LampLabel(k));
        painter.restore();
        painter.drawPixmap((g.ImageWidth + 10) * k, g.TextBand, LampPicture(((v >> b) & 1u) != 0));
        painter.setPen(QPen(Qt::red, 2));
        // Bit k gives the slanted line and bit k + 8 the level one. The bounds are needed because
        // a shift by 32 or more is undefined.
        if (k < 32 && ((markers >> k) & 1u))
            painter.drawLine(x - g.ImageWidth, g.TextBand + 15, x + g.ImageWidth, g.TextBand);
        if (k + 8 < 32 && ((markers >> (k + 8)) & 1u))
            painter.drawLine(x - 5, g.TextBand + 5, x + g.ImageWidth, g.TextBand + 5);
    }
}

QPoint CParamBitLamps2::Layout(bool visible, int x, int y)
{
    const TLampGeometry& g = FGeometry;
    FLampImage->move(x + 12, y + 12);
    FLampImage->setVisible(visible);
    if (FVoltageText) {
        const int left = x + 8 * (g.ImageWidth + 10) + 20;
        FVoltageText->move(left, y + 10);
        FVoltageText2->move(left, y + g.TextBand + 10);
        FVoltageText->setVisible(visible);
        FVoltageText2->setVisible(visible);
    }
    // With a 16-pixel lamp and a band of 50 the picture is 116 high, and the next control goes to
    // y + 86.
    return QPoint(x, y + FLampImage->height() - 50 + 20);
}

} // namespace vx
