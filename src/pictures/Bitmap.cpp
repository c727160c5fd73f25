/*
 * Keeps the pixels in one byte buffer whose rows are padded to a multiple of four bytes.
 * SetPixelFormat and SetSize fill a new buffer before they change any member, so a failed
 * allocation leaves the bitmap as it was. Pointers from ScanLine hold only until the buffer is
 * replaced.
 */
#include "pictures/Bitmap.h"

#include <stdexcept>
#include <utility>

namespace vx {

TBitmap::TBitmap(int width, int height, TPixelFormat format)
{
    // The format comes first so that SetSize can work out the row length; at size 0 by 0 there is
    // nothing to convert.
    SetPixelFormat(format);
    SetSize(width, height);
}

int TBitmap::BytesPerPixel(TPixelFormat format)
{
    switch (format) {
    case TPixelFormat::pf24bit:
        return 3;
    case TPixelFormat::pf32bit:
        return 4;
    case TPixelFormat::pfNone:
        break;
    }
    return 0;
}

std::size_t TBitmap::LineBytes(int width, TPixelFormat format)
{
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(BytesPerPixel(format));
    // Rounds up to the next multiple of four: three 24-bit pixels take 9 bytes and the row 12.
    return (bytes + 3) & ~std::size_t{3};
}

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    if (format == FFormat)
        return;
    const std::size_t lineBytes = LineBytes(FWidth, format);
    std::vector<std::uint8_t> pixels(lineBytes * static_cast<std::size_t>(FHeight));
    const int fromSize = BytesPerPixel(FFormat);
    const int toSize = BytesPerPixel(format);
    // From or to pfNone there are no colours to copy; leaving pfNone gives zero bytes at the size
    // already set.
    if (fromSize != 0 && toSize != 0) {
        for (int row = 0; row < FHeight; ++row) {
            const std::uint8_t* from = FPixels.data() + static_cast<std::size_t>(row) * FBytesPerLine;
            std::uint8_t* to = pixels.data() + static_cast<std::size_t>(row) * lineBytes;
            for (int column = 0; column < FWidth; ++column, from += fromSize, to += toSize) {
                to[0] = from[0];
                to[1] = from[1];
                to[2] = from[2];
                if (toSize == 4)
                    to[3] = 255;
            }
        }
    }
    FFormat = format;
    FBytesPerLine = lineBytes;
    FPixels = std::move(pixels);
}

void TBitmap::SetSize(int width, int height)
{
    if (width < 0 || height < 0)
        throw std::invalid_argument("bitmap size must not be negative");
    const std::size_t lineBytes = LineBytes(width, FFormat);
    std::vector<std::uint8_t> pixels(lineBytes * static_cast<std::size_t>(height));
    FWidth = width;
    FHeight = height;
    FBytesPerLine = lineBytes;
    FPixels = std::move(pixels);
}

const std::uint8_t* TBitmap::ScanLine(int row) const
{
    // A bitmap without a format can have a height, but its rows hold no bytes to point at.
    if (row < 0 || row >= FHeight || FFormat == TPixelFormat::pfNone)
        throw std::out_of_range("scan line index out of range");
    return FPixels.data() + static_cast<std::size_t>(row) * FBytesPerLine;
}

std::uint8_t* TBitmap::ScanLine(int row)
{
    // std::as_const picks the const overload, which does the range check; without it this method
    // would call itself.
    return const_cast<std::uint8_t*>(std::as_const(*this).ScanLine(row));
}

} // namespace vx
