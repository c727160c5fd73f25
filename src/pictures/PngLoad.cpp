/*
 * Checks the signature, fills one decode record with the call's arguments, runs the decoder on it
 * and turns a reported failure into an exception.
 */
#include "pictures/PngLoad.h"

#include "pictures/PngDecoder.h"
#include "platform/Errors.h"

#include <png.h>

namespace vx {

void PNGLoad(std::span<const std::uint8_t> stream, TBitmap& bitmap, std::uint32_t x, std::uint32_t y,
             const TBackgroundTriple& background, std::uint8_t grayFlag, std::uint8_t noBackgroundFlag,
             std::int32_t fadeDivisor)
{
    constexpr std::size_t SignatureSize = 8;
    if (stream.size() < SignatureSize || png_sig_cmp(stream.data(), 0, SignatureSize) != 0)
        throw Exception("Error in PNG signature");

    TPngDecode decode;
    decode.Bitmap = &bitmap;
    decode.X = x;
    decode.Y = y;
    decode.NoBackground = noBackgroundFlag != 0;
    decode.Rules.Gray = grayFlag != 0;
    decode.Rules.FadeDivisor = fadeDivisor;
    decode.Rules.Background = background;
    // The decoder is told that the 8 signature bytes are already read, so the source must start
    // after them.
    decode.Source.Position = stream.data() + SignatureSize;
    decode.Source.End = stream.data() + stream.size();

    const char* failure = RunPngDecoder(decode);
    // Tested before the text: a bitmap failure comes with an empty text, which would otherwise
    // replace the real exception.
    if (decode.BitmapFailure)
        std::rethrow_exception(decode.BitmapFailure);
    if (failure)
        throw Exception(failure);
}

} // namespace vx
