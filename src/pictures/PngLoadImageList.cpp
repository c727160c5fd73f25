/*
 * Loads consecutively numbered pictures through one shared 24-bit work bitmap and appends it to
 * the image list after each decode. The bitmap is filled only once, before the loop.
 */
#include "pictures/PngLoadImageList.h"

#include "pictures/PngLoadResource.h"

namespace vx {

void FillWithColor(TBitmap& bitmap, TColor color)
{
    const TBackgroundTriple rgb = ColorTriple(color);
    for (int row = 0; row < bitmap.Height(); ++row) {
        std::uint8_t* pixel = bitmap.ScanLine(row);
        for (int column = 0; column < bitmap.Width(); ++column, pixel += 3) {
            pixel[0] = rgb[2];
            pixel[1] = rgb[1];
            pixel[2] = rgb[0];
        }
    }
}

void PNGLoadImageList(TImageList& list, std::int32_t firstId, std::int32_t count, TColor color, TPoint position,
                      std::uint8_t grayFlag, const TPictureSource& source)
{
    TBitmap work(list.Width(), list.Height(), TPixelFormat::pf24bit);
    FillWithColor(work, color);
    for (std::int32_t i = 0; i < count; ++i) {
        // Added as unsigned so that a run crossing the top of the range wraps, 2147483647 + 1
        // giving -2147483648, instead of overflowing a signed integer.
        const auto id = static_cast<std::int32_t>(static_cast<std::uint32_t>(firstId) + static_cast<std::uint32_t>(i));
        PNGLoadResource(work, id, color, position, grayFlag, 0, 0, source);
        list.AddMasked(work, color);
    }
}

} // namespace vx
