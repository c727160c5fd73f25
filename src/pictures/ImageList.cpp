/*
 * Keeps images of one size and settles each one's transparency as it is appended, by comparing its
 * pixels with the mask colour. Later colour changes do not affect images already held.
 */
#include "pictures/ImageList.h"

#include "platform/Errors.h"

#include <stdexcept>

namespace vx {

bool TImageListImage::Transparent(int column, int row) const
{
    if (column < 0 || row < 0 || column >= Pixels.Width() || row >= Pixels.Height())
        throw std::out_of_range("image pixel out of range");
    return Mask[static_cast<std::size_t>(row) * Pixels.Width() + column] != 0;
}

TImageList::TImageList(int width, int height) : FWidth(width), FHeight(height)
{
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("image list size must be positive");
}

const TImageListImage& TImageList::Image(int index) const
{
    // A negative index becomes a huge unsigned one, so at() throws for it too. The reference may
    // dangle after the next AddMasked, which can move the images.
    return FImages.at(static_cast<std::size_t>(index));
}

int TImageList::AddMasked(const TBitmap& bitmap, TColor maskColor)
{
    if (bitmap.Width() != FWidth || bitmap.Height() != FHeight || bitmap.PixelFormat() == TPixelFormat::pfNone)
        throw Exception("Image size does not match the image list");
    TImageListImage image{bitmap, std::vector<std::uint8_t>(static_cast<std::size_t>(FWidth) * FHeight, 0)};
    // The 3-byte steps of the mask loop rely on this format.
    image.Pixels.SetPixelFormat(TPixelFormat::pf24bit);
    if (Masked) {
        // ScanLine bytes run blue, green, red while the triple runs red, green, blue, hence the
        // crossed indexes below.
        const TBackgroundTriple rgb = ColorTriple(maskColor);
        for (int row = 0; row < FHeight; ++row) {
            const std::uint8_t* pixel = image.Pixels.ScanLine(row);
            for (int column = 0; column < FWidth; ++column, pixel += 3)
                image.Mask[static_cast<std::size_t>(row) * FWidth + column] =
                    pixel[0] == rgb[2] && pixel[1] == rgb[1] && pixel[2] == rgb[0];
        }
    }
    FImages.push_back(std::move(image));
    return Count() - 1;
}

} // namespace vx
