/*
 * Turns a QImage into a PNG file through libpng. The picture is first converted to straight RGBA,
 * then repacked row by row into the channels of the stored kind, and libpng writes those rows to
 * the open file. Failures to open the file and errors raised by libpng both leave as
 * std::runtime_error.
 */
#include "PngFileWriter.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace picturegen {

namespace {

// The rows in the stored kind, from straight (not premultiplied) RGBA.
std::vector<std::vector<png_byte>> StoredRows(const QImage& rgba, TStoredKind kind)
{
    // Rows start empty and grow by 4, 3 or 2 bytes per pixel depending on the kind, while the
    // source always advances by 4.
    std::vector<std::vector<png_byte>> rows(rgba.height());
    for (int y = 0; y < rgba.height(); ++y) {
        const uchar* pixel = rgba.constScanLine(y);
        std::vector<png_byte>& row = rows[y];
        for (int x = 0; x < rgba.width(); ++x, pixel += 4) {
            switch (kind) {
            case TStoredKind::Rgba:
                row.insert(row.end(), pixel, pixel + 4);
                break;
            case TStoredKind::Rgb:
                row.insert(row.end(), pixel, pixel + 3);
                break;
            case TStoredKind::GrayAlpha:
                // The weights add up to 256 and the 128 rounds to nearest: pure red gives (255 *
                // 54 + 128) / 256 = 54, and white stays 255.
                row.push_back(static_cast<png_byte>((pixel[0] * 54 + pixel[1] * 183 + pixel[2] * 19 + 128) / 256));
                row.push_back(pixel[3]);
                break;
            }
        }
    }
    return rows;
}

int ColourType(TStoredKind kind)
{
    switch (kind) {
    case TStoredKind::Rgb:
        return PNG_COLOR_TYPE_RGB;
    case TStoredKind::GrayAlpha:
        return PNG_COLOR_TYPE_GRAY_ALPHA;
    default:
        return PNG_COLOR_TYPE_RGB_ALPHA;
    }
}

} // namespace

void WritePngFile(const std::string& path, const QImage& picture, TStoredKind kind, bool interlaced)
{
    // PNG stores colours that are not multiplied by alpha, so a premultiplied picture has to be
    // converted before its bytes are copied.
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    auto rows = StoredRows(rgba, kind);
    // These point into the buffers of rows, which must neither move nor change until
    // png_write_image has returned.
    std::vector<png_bytep> rowPointers;
    for (auto& row : rows)
        rowPointers.push_back(row.data());

    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file)
        throw std::runtime_error("cannot create " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back here, where setjmp then returns nonzero. The rows,
    // the pointers and the file are created before this point, so the throw releases them in the
    // usual way. The test of info comes first because png may be null.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot write " + path);
    }
    png_init_io(png, file.get());
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rgba.width()), static_cast<png_uint_32>(rgba.height()), 8,
                 ColourType(kind), interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    if (interlaced)
        png_set_interlace_handling(png);
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

} // namespace picturegen
