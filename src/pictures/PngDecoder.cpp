#include "pictures/PngDecoder.h"

#include <csetjmp>
#include <cstddef>
#include <cstdint>

namespace vx {

namespace {

constexpr char OutOfMemory[] = "Visual PNG: out of memory";
constexpr char InvalidBitDepth[] = "PNGLoad: Invalid bit depth";
constexpr char WidthTooSmall[] = "PNG Load: Bitmap width too small";
constexpr char HeightTooSmall[] = "PNG Load: Bitmap height too small";

void ReleaseDecoder(TPngDecode& d)
{
    png_destroy_read_struct(&d.Png, d.Info ? &d.Info : nullptr, nullptr);
    d.Png = nullptr;
    d.Info = nullptr;
}

// libpng only decodes: every picture comes out as 8-bit RGBA rows, whole even when interlaced.
// No gamma, background or gray request is made, so colour chunks change no pixel. Returns
// whether the picture has alpha.
bool RequestRgbaRows(TPngDecode& d)
{
    int bitDepth = 0;
    int colourType = 0;
    png_get_IHDR(d.Png, d.Info, &d.Width, &d.Height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
    const bool hasTrns = png_get_valid(d.Png, d.Info, PNG_INFO_tRNS) != 0;
    if (bitDepth == 16)
        png_set_strip_16(d.Png);
    if (colourType == PNG_COLOR_TYPE_PALETTE || bitDepth < 8 || hasTrns)
        png_set_expand(d.Png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(d.Png);
    const bool hasAlpha = hasTrns || (colourType & PNG_COLOR_MASK_ALPHA) != 0;
    if (!hasAlpha)
        png_set_add_alpha(d.Png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(d.Png);
    png_read_update_info(d.Png, d.Info);
    return hasAlpha;
}

// Pixel format, the resize of an empty bitmap and the fit check. Returns null when the picture
// fits, else the failure text.
const char* FitBitmap(TPngDecode& d, bool hasAlpha) noexcept
{
    if (d.Rules.Gray && d.NoBackground && hasAlpha)
        return InvalidBitDepth;
    d.Rules.Composite = !d.NoBackground;
    d.Rules.KeepAlpha = d.NoBackground && hasAlpha;
    const std::uint64_t right = std::uint64_t{d.X} + d.Width;
    const std::uint64_t bottom = std::uint64_t{d.Y} + d.Height;
    try {
        TBitmap& bitmap = *d.Bitmap;
        bitmap.SetPixelFormat(d.Rules.KeepAlpha ? TPixelFormat::pf32bit : TPixelFormat::pf24bit);
        // Beyond the picture limit an empty bitmap stays empty and fails the fit check.
        if (bitmap.Width() == 0 && bitmap.Height() == 0 && right <= PngMaxPictureSide && bottom <= PngMaxPictureSide)
            bitmap.SetSize(static_cast<int>(right), static_cast<int>(bottom));
        if (right > static_cast<std::uint64_t>(bitmap.Width()))
            return WidthTooSmall;
        if (bottom > static_cast<std::uint64_t>(bitmap.Height()))
            return HeightTooSmall;
    } catch (...) {
        d.BitmapFailure = std::current_exception();
        return "";
    }
    return nullptr;
}

// The decoder's picture and its row table, bounded by the bitmap the picture fits in.
void AllocateBuffers(TPngDecode& d)
{
    const std::size_t rowBytes = png_get_rowbytes(d.Png, d.Info);
    if (png_get_channels(d.Png, d.Info) != 4 || png_get_bit_depth(d.Png, d.Info) != 8 || rowBytes < std::size_t{d.Width} * 4)
        png_error(d.Png, InvalidBitDepth);
    d.Pixels = static_cast<png_bytep>(std::malloc(rowBytes * d.Height));
    d.Rows = static_cast<png_bytepp>(std::malloc(sizeof(png_bytep) * d.Height));
    if (!d.Pixels || !d.Rows)
        png_error(d.Png, OutOfMemory);
    for (png_uint_32 row = 0; row < d.Height; ++row)
        d.Rows[row] = d.Pixels + rowBytes * row;
}

} // namespace

const char* RunPngDecoder(TPngDecode& d)
{
    if (setjmp(d.Error.Jump) != 0) {
        ReleaseDecoder(d);
        return d.Error.Message;
    }
    d.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d.Error, PNGError, PNGError);
    if (!d.Png)
        return "Error creating PNG reading Structures";
    d.Info = png_create_info_struct(d.Png);
    if (!d.Info) {
        ReleaseDecoder(d);
        return "Error creating PNG info struct";
    }
    png_set_user_limits(d.Png, PngMaxPictureSide, PngMaxPictureSide);
    png_set_read_fn(d.Png, &d.Source, PNGReadData);
    png_set_sig_bytes(d.Png, 8);
    png_read_info(d.Png, d.Info);
    const bool hasAlpha = RequestRgbaRows(d);
    if (const char* failure = FitBitmap(d, hasAlpha)) {
        ReleaseDecoder(d);
        return failure;
    }
    AllocateBuffers(d);
    png_read_image(d.Png, d.Rows);
    WritePicture(d.Rows, d.Width, d.Height, *d.Bitmap, d.X, d.Y, d.Rules);
    png_read_end(d.Png, nullptr);
    ReleaseDecoder(d);
    return nullptr;
}

} // namespace vx
