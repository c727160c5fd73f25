#pragma once
// What a lamp row's picture shows: the square of each bit's lamp, compared with the pictures of
// the window's lamp list as they stand on the row's background.
#include "params/LampImageList.h"
#include "params/ParamBitLamps3.h"

#include <QImage>
#include <QPainter>
#include <QRect>

namespace vxtest {

// The lamp of a bit as the row's picture draws it, the highest bit at the top.
inline QRect LampRect(const vx::CParamBitLamps3& lamps, int bit)
{
    const vx::TLampGeometry& g = lamps.Geometry();
    const int k = g.BitWidth - 1 - bit;
    return QRect(0, g.ImageHeight * k, g.ImageWidth, g.ImageHeight);
}

// The picture of the lamp list's image over the lamps' background.
inline QImage LampListImage(int index)
{
    QImage image(vx::LampImageList->ImageSize(), QImage::Format_ARGB32);
    image.fill(vx::LampImageList->Background());
    QPainter painter(&image);
    painter.drawPixmap(0, 0, vx::LampImageList->Image(index));
    return image;
}

// No lamp: the background alone.
inline QImage BlankLamp()
{
    QImage image(vx::LampImageList->ImageSize(), QImage::Format_ARGB32);
    image.fill(vx::LampImageList->Background());
    return image;
}

inline QImage DrawnLamp(const vx::CParamBitLamps3& lamps, int bit)
{
    return lamps.Image()->pixmap().toImage().copy(LampRect(lamps, bit)).convertToFormat(QImage::Format_ARGB32);
}

// The lamp of the bit shows the list's lit image (LampImageIndex) or the unlit one after it.
inline bool LampLit(const vx::CParamBitLamps3& lamps, int bit, int litImage)
{
    return DrawnLamp(lamps, bit) == LampListImage(litImage);
}

} // namespace vxtest
