#pragma once
// Decoding one PNG stream held in memory into a bitmap, with the picture's top-left pixel at
// column x, row y. Runs in the GUI thread and keeps nothing between calls.
#include "pictures/Bitmap.h"
#include "pictures/PngPixels.h"

#include <cstdint>
#include <span>

namespace vx {

// Pixels are composited over the background (red, green, blue), unless noBackgroundFlag keeps
// the picture's alpha in 32-bit pixels; grayFlag turns colours into gray levels first; a
// nonzero fadeDivisor then pulls the colour bytes toward the background. An empty bitmap is
// sized to hold the picture at (x, y); any other must hold it already. x and y are taken as
// unsigned. Every failure throws vx::Exception; the decoder's errors and warnings alike read
// "PNG Read error: " followed by the decoder's text.
void PNGLoad(std::span<const std::uint8_t> stream, TBitmap& bitmap, std::uint32_t x, std::uint32_t y,
             const TBackgroundTriple& background, std::uint8_t grayFlag, std::uint8_t noBackgroundFlag,
             std::int32_t fadeDivisor);

} // namespace vx
