/*
 * Wraps the memory of a bitmap in a QImage of the matching format and returns a deep copy; pixel
 * formats other than 24 and 32 bits give a null image.
 */
#include "pictures/qt/BitmapImage.h"

#include <QtEndian>

namespace vx {

QImage BitmapToImage(const TBitmap& bitmap)
{
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "Format_ARGB32 holds the bytes B, G, R, A only on little-endian machines");
    if (bitmap.Width() == 0 || bitmap.Height() == 0)
        return {};
    QImage::Format format;
    switch (bitmap.PixelFormat()) {
    case TPixelFormat::pf24bit:
        format = QImage::Format_BGR888;
        break;
    case TPixelFormat::pf32bit:
        format = QImage::Format_ARGB32;
        break;
    default:
        return {};
    }
    const QImage view(bitmap.ScanLine(0), bitmap.Width(), bitmap.Height(),
                      static_cast<qsizetype>(bitmap.BytesPerLine()), format);
    // The view only borrows the bitmap's memory, so returning it directly would tie the result to
    // the bitmap's lifetime.
    return view.copy();
}

} // namespace vx
