/*
 * Converts entries of an image list into Qt images, pixmaps and icons. ImageListImage does the
 * pixel work, merging colour and mask into one ARGB image, and the other functions build on it.
 */
#include "pictures/qt/ImageListPixmap.h"

#include <QImage>

namespace vx {

QImage ImageListImage(const TImageList& list, int index)
{
    const TImageListImage& image = list.Image(index);
    const TBitmap& pixels = image.Pixels;
    QImage argb(pixels.Width(), pixels.Height(), QImage::Format_ARGB32);
    for (int row = 0; row < pixels.Height(); ++row) {
        // The source holds three bytes per pixel in the order blue, green, red, hence the step of
        // 3 and the reversed indexes below.
        const std::uint8_t* from = pixels.ScanLine(row);
        auto* to = reinterpret_cast<QRgb*>(argb.scanLine(row));
        for (int column = 0; column < pixels.Width(); ++column, from += 3)
            to[column] = image.Transparent(column, row) ? qRgba(0, 0, 0, 0) : qRgb(from[2], from[1], from[0]);
    }
    return argb;
}

QPixmap ImageListPixmap(const TImageList& list, int index)
{
    // QPixmap needs a running QGuiApplication, which the QImage step does not.
    return QPixmap::fromImage(ImageListImage(list, index));
}

std::vector<QPixmap> ImageListPixmaps(const TImageList& list)
{
    std::vector<QPixmap> pixmaps;
    pixmaps.reserve(static_cast<std::size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i)
        pixmaps.push_back(ImageListPixmap(list, i));
    return pixmaps;
}

QIcon ImageListIcon(const TImageList& normal, const TImageList& disabled, const TImageList& hot, int index)
{
    QIcon icon;
    // The same index is read from all three lists, so it has to be valid in each of them.
    icon.addPixmap(ImageListPixmap(normal, index), QIcon::Normal);
    icon.addPixmap(ImageListPixmap(disabled, index), QIcon::Disabled);
    icon.addPixmap(ImageListPixmap(hot, index), QIcon::Active);
    return icon;
}

} // namespace vx
