#pragma once
// Pictures and loads shared by the loader's tests.
#include "pictures/Bitmap.h"
#include "pictures/PngLoad.h"

#include "PngPictureMaker.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace vxtest {

// A picture whose every pixel differs from its neighbours, with alpha from 0 to 255 when the
// colour type has alpha: samples for colour types 0, 2, 4 and 6 at bit depth 8 or 16.
inline TPngPicture PatternPicture(std::uint32_t width, std::uint32_t height, int colourType, int bitDepth = 8)
{
    TPngPicture p;
    p.Width = width;
    p.Height = height;
    p.ColourType = colourType;
    p.BitDepth = bitDepth;
    const int channels = colourType == 0 ? 1 : colourType == 2 ? 3 : colourType == 4 ? 2 : 4;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                const std::uint32_t value = (x * 37 + y * 91 + static_cast<std::uint32_t>(c) * 53) % 256;
                p.Samples.push_back(static_cast<std::uint16_t>(bitDepth == 16 ? value * 257 + x : value));
            }
    return p;
}

// PNGLoad on a copy of the stream in a heap block of exactly its size, so that AddressSanitizer
// sees any read past its end.
inline void LoadExact(const std::vector<std::uint8_t>& stream, vx::TBitmap& bitmap, std::uint32_t x, std::uint32_t y,
                      const vx::TBackgroundTriple& background, std::uint8_t gray = 0, std::uint8_t noBackground = 0,
                      std::int32_t fade = 0)
{
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[stream.size()]);
    if (!stream.empty())
        std::memcpy(copy.get(), stream.data(), stream.size());
    vx::PNGLoad({copy.get(), stream.size()}, bitmap, x, y, background, gray, noBackground, fade);
}

// A bitmap whose every byte is fill.
inline vx::TBitmap FilledBitmap(int width, int height, vx::TPixelFormat format, std::uint8_t fill)
{
    vx::TBitmap bitmap(width, height, format);
    for (int row = 0; row < height; ++row)
        std::memset(bitmap.ScanLine(row), fill, bitmap.BytesPerLine());
    return bitmap;
}

// Every pixel byte of the bitmap, row by row, without the row padding.
inline std::vector<std::uint8_t> PixelBytes(const vx::TBitmap& bitmap)
{
    std::vector<std::uint8_t> bytes;
    const std::size_t rowBytes = static_cast<std::size_t>(bitmap.Width()) * bitmap.BytesPerPixel();
    for (int row = 0; row < bitmap.Height() && rowBytes != 0; ++row)
        bytes.insert(bytes.end(), bitmap.ScanLine(row), bitmap.ScanLine(row) + rowBytes);
    return bytes;
}

} // namespace vxtest
