#pragma once
// A list of images of one size: 24-bit pixels, each with a 1-bit mask that marks its
// transparent pixels.
#include "pictures/Bitmap.h"
#include "pictures/Color.h"

#include <cstdint>
#include <vector>

namespace vx {

struct TImageListImage {
    TBitmap Pixels;
    // Width x Height entries, row by row: 1 where the image is transparent.
    std::vector<std::uint8_t> Mask;

    bool Transparent(int column, int row) const;
};

class TImageList {
public:
    TImageList(int width, int height);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // On for a new list: AddMasked then builds a mask.
    bool Masked = true;
    // The colour the windows set for drawing the list; the list itself does not use it.
    TColor BkColor = clNone;

    int Count() const { return static_cast<int>(FImages.size()); }
    const TImageListImage& Image(int index) const;

    // Appends a copy of the bitmap, which must be the list's image size, and returns its index.
    // With Masked on, every pixel of exactly the mask colour, as it resolves now, is transparent.
    int AddMasked(const TBitmap& bitmap, TColor maskColor);

private:
    int FWidth;
    int FHeight;
    std::vector<TImageListImage> FImages;
};

} // namespace vx
