/*
 * Converts decoded RGBA rows into the bitmap's blue, green, red bytes, one scan line at a time.
 * Each pixel passes through the same fixed order: gray, then composite, then fade, with alpha
 * copied last if it is kept. Plain compositing takes a shorter loop that must give the same bytes
 * as the general one. All the arithmetic is on integers.
 */
#include "pictures/PngPixels.h"

#include <algorithm>
#include <cstddef>

namespace vx {

namespace {

constexpr std::uint32_t RedWeight = 6968;
constexpr std::uint32_t GreenWeight = 23434;
constexpr std::uint32_t BlueWeight = 2366;
constexpr std::uint32_t WeightScale = 32768;
static_assert(RedWeight + GreenWeight + BlueWeight == WeightScale);

// The common case, composited onto the background with nothing else asked: an opaque pixel is
// its colour and a clear one the background (as Composite gives them), so only the others need
// the arithmetic.
void WriteComposited(const std::uint8_t* from, std::uint8_t* to, std::uint32_t width, const std::uint8_t background[3]);

} // namespace

std::uint8_t GrayLevel(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    // The weights add up to the scale, so equal components come back unchanged and white gives 255
    // * 32768 / 32768 = 255. The largest sum, 8355840, fits easily in 32 bits; the division drops
    // the fraction.
    return static_cast<std::uint8_t>((RedWeight * red + GreenWeight * green + BlueWeight * blue) / WeightScale);
}

std::uint8_t Composite(std::uint8_t component, std::uint8_t alpha, std::uint8_t background)
{
    // 255 is odd, so the sum is never exactly halfway between two results.
    const unsigned sum = unsigned{component} * alpha + unsigned{background} * (255u - alpha);
    // Adding 127 turns the truncating division into rounding: component 101 at alpha 128 over 0
    // sums to 12928, and 13055 / 255 gives 51, where 12928 / 255 would give 50.
    return static_cast<std::uint8_t>((sum + 127u) / 255u);
}

std::uint8_t Fade(std::uint8_t byte, std::uint8_t background, std::int32_t divisor)
{
    // The divisor must not be 0; WritePicture tests for that before calling. Byte 200 over
    // background 100 with divisor 4 gives 125. A negative divisor pushes away from the background
    // and can leave the byte range, which is why the result is clamped.
    const std::int32_t faded = background + (std::int32_t{byte} - background) / divisor;
    return static_cast<std::uint8_t>(std::clamp(faded, 0, 255));
}

void WritePicture(const std::uint8_t* const* rows, std::uint32_t width, std::uint32_t height,
                  TBitmap& bitmap, std::uint32_t x, std::uint32_t y, const TPngPixelRules& rules)
{
    const std::size_t pixelSize = rules.KeepAlpha ? 4 : 3;
    // Bitmap bytes are blue, green, red; the background triple is red, green, blue.
    const std::uint8_t background[3] = {rules.Background[2], rules.Background[1], rules.Background[0]};
    // Any other rule needs the general loop, since WriteComposited knows neither gray nor fade and
    // steps three bytes a pixel.
    const bool compositeOnly = rules.Composite && !rules.Gray && rules.FadeDivisor == 0 && !rules.KeepAlpha;
    for (std::uint32_t row = 0; row < height; ++row) {
        const std::uint8_t* from = rows[row];
        std::uint8_t* to = bitmap.ScanLine(static_cast<int>(y + row)) + std::size_t{x} * pixelSize;
        if (compositeOnly) {
            WriteComposited(from, to, width, background);
            continue;
        }
        for (std::uint32_t column = 0; column < width; ++column, from += 4, to += pixelSize) {
            std::uint8_t colour[3] = {from[2], from[1], from[0]};
            const std::uint8_t alpha = from[3];
            if (rules.Gray)
                colour[0] = colour[1] = colour[2] = GrayLevel(from[0], from[1], from[2]);
            for (int i = 0; i < 3; ++i) {
                if (rules.Composite)
                    colour[i] = Composite(colour[i], alpha, background[i]);
                // The fade works on the composited value, so a fully clear pixel is already the
                // background and stays there.
                if (rules.FadeDivisor != 0)
                    colour[i] = Fade(colour[i], background[i], rules.FadeDivisor);
                to[i] = colour[i];
            }
            if (rules.KeepAlpha)
                to[3] = alpha;
        }
    }
}

namespace {

void WriteComposited(const std::uint8_t* from, std::uint8_t* to, std::uint32_t width, const std::uint8_t background[3])
{
    for (std::uint32_t column = 0; column < width; ++column, from += 4, to += 3) {
        const std::uint8_t alpha = from[3];
        if (alpha == 255) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        } else if (alpha == 0) {
            to[0] = background[0];
            to[1] = background[1];
            to[2] = background[2];
        } else {
            to[0] = Composite(from[2], alpha, background[0]);
            to[1] = Composite(from[1], alpha, background[1]);
            to[2] = Composite(from[0], alpha, background[2]);
        }
    }
}

} // namespace

} // namespace vx
