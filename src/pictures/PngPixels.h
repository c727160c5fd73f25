#pragma once
// What PNGLoad does to the decoder's 8-bit RGBA rows on their way into the bitmap: gray levels,
// compositing over the background, blue-green-red order, and the fade toward the background.
#include "pictures/Bitmap.h"

#include <array>
#include <cstdint>

namespace vx {

// Red, green, blue.
using TBackgroundTriple = std::array<std::uint8_t, 3>;

struct TPngPixelRules {
    bool Gray = false;
    // Composite over Background and drop alpha; off, alpha stays when KeepAlpha.
    bool Composite = true;
    // 32-bit pixels with the picture's alpha as their fourth byte.
    bool KeepAlpha = false;
    // 0: no fade.
    std::int32_t FadeDivisor = 0;
    TBackgroundTriple Background{};
};

// Gray level of a colour: weights of about 0.2126, 0.7151 and 0.0722 that sum to exactly 1.
std::uint8_t GrayLevel(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// The component with alpha a over the background component, to the nearest integer.
std::uint8_t Composite(std::uint8_t component, std::uint8_t alpha, std::uint8_t background);
// The byte pulled toward the background component by the divisor, held to 0 to 255.
std::uint8_t Fade(std::uint8_t byte, std::uint8_t background, std::int32_t divisor);

// Writes a width x height picture of RGBA rows into the bitmap at column x, row y. The caller
// has checked that the picture fits and that the bitmap's pixel size matches the rules.
void WritePicture(const std::uint8_t* const* rows, std::uint32_t width, std::uint32_t height,
                  TBitmap& bitmap, std::uint32_t x, std::uint32_t y, const TPngPixelRules& rules);

} // namespace vx
