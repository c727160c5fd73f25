#pragma once
// One decode of a PNG stream into a bitmap, as PNGLoad runs it. The record holds everything the
// decode touches; RunPngDecoder makes every libpng call behind one jump buffer and holds nothing
// with a destructor, so PNGError's long jump skips only C frames. The owner of the record frees
// the buffers of the call and raises the failure.
#include "pictures/Bitmap.h"
#include "pictures/PngHooks.h"
#include "pictures/PngPixels.h"

#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <exception>

namespace vx {

// The largest picture side the decoder accepts; the program's largest picture is 400 x 335.
inline constexpr std::uint32_t PngMaxPictureSide = 8192;

struct TPngDecode {
    // The call.
    TBitmap* Bitmap = nullptr;
    std::uint32_t X = 0;
    std::uint32_t Y = 0;
    bool NoBackground = false;
    TPngPixelRules Rules;
    TPngMemorySource Source;

    // The decoder and the picture header.
    TPngErrorContext Error;
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    png_uint_32 Width = 0;
    png_uint_32 Height = 0;

    // The buffers of the call: the decoder's RGBA picture and its row table.
    png_bytep Pixels = nullptr;
    png_bytepp Rows = nullptr;
    // What a bitmap operation threw, raised again by the owner.
    std::exception_ptr BitmapFailure;

    TPngDecode() = default;
    TPngDecode(const TPngDecode&) = delete;
    TPngDecode& operator=(const TPngDecode&) = delete;
    ~TPngDecode()
    {
        std::free(Rows);
        std::free(Pixels);
    }
};

// Decodes the stream behind decode.Source (its signature already checked and skipped) into
// decode.Bitmap. Returns null on success, else the failure text; the decoder is destroyed on
// every path. A failing bitmap operation sets decode.BitmapFailure.
const char* RunPngDecoder(TPngDecode& decode);

} // namespace vx
