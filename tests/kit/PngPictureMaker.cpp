/*
 * Turns a TPngPicture into PNG bytes, and takes PNG streams apart and puts them together again.
 * MakePng packs the samples into rows and lets libpng write them into a vector through
 * AppendToVector. For a damaged stream, a test can split the result with SplitPngChunks, change
 * the list of chunks and pass it to JoinPngChunks, which recomputes the CRCs except where KeepCrc
 * is set.
 */
#include "PngPictureMaker.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <stdexcept>

namespace vxtest {

namespace {

// Samples per pixel; a palette picture has one, its index. MakePng gets here through PackRows
// first, so an unknown type throws before libpng is set up.
int Channels(int colourType)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    }
    throw std::invalid_argument("unknown PNG colour type");
}

// The picture's rows in PNG's own packing: samples below 8 bits packed from the high bits,
// 16-bit samples most significant byte first.
std::vector<std::vector<std::uint8_t>> PackRows(const TPngPicture& p)
{
    const std::size_t samplesPerRow = std::size_t{p.Width} * Channels(p.ColourType);
    // The loops below walk Samples by pointer, so its size has to match exactly.
    if (p.Samples.size() != samplesPerRow * p.Height)
        throw std::invalid_argument("picture samples do not match its size");
    std::vector<std::vector<std::uint8_t>> rows(p.Height);
    for (std::uint32_t y = 0; y < p.Height; ++y) {
        const std::uint16_t* samples = p.Samples.data() + samplesPerRow * y;
        std::vector<std::uint8_t>& row = rows[y];
        // Rounds up to whole bytes: three 4-bit samples are 12 bits and take 2 bytes. The zero
        // fill matters, because samples below 8 bits are ORed in.
        row.assign((samplesPerRow * p.BitDepth + 7) / 8, 0);
        for (std::size_t i = 0; i < samplesPerRow; ++i) {
            if (p.BitDepth == 16) {
                row[2 * i] = static_cast<std::uint8_t>(samples[i] >> 8);
                row[2 * i + 1] = static_cast<std::uint8_t>(samples[i]);
            } else if (p.BitDepth == 8) {
                row[i] = static_cast<std::uint8_t>(samples[i]);
            } else {
                // At depth 2, sample 5 starts at bit 10: byte 1, shifted left by 8 - 2 - 2 = 4. A
                // sample too large for the depth would spill into its neighbour's bits.
                const std::size_t bit = i * p.BitDepth;
                row[bit / 8] |= static_cast<std::uint8_t>(samples[i] << (8 - p.BitDepth - bit % 8));
            }
        }
    }
    return rows;
}

void AppendToVector(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// AppendToVector stores everything at once, so there is nothing to flush.
void Flush(png_structp) {}

// libpng's writer behind its jump buffer; returns false when it reported an error.
bool WriteWithLibpng(png_structp png, png_infop info, const TPngPicture& p, png_bytepp rows,
                     std::vector<std::uint8_t>* out, png_colorp palette, png_bytep alphas)
{
    // libpng reports an error by jumping back here. The jump runs no destructors, so the vectors
    // live in MakePng and this function holds only pointers and references.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, AppendToVector, Flush);
    png_set_IHDR(png, info, p.Width, p.Height, p.BitDepth, p.ColourType,
                 p.Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (p.Gamma)
        png_set_gAMA_fixed(png, info, static_cast<png_fixed_point>(*p.Gamma));
    if (p.ColourType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette, static_cast<int>(p.Palette.size()));
    if (!p.PaletteAlpha.empty())
        png_set_tRNS(png, info, alphas, static_cast<int>(p.PaletteAlpha.size()), nullptr);
    // Writes the header chunks from what info holds, so gamma, palette and alphas have to be set
    // by now. png_write_image then makes the Adam7 passes itself from the full rows.
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

} // namespace

std::vector<std::uint8_t> MakePng(const TPngPicture& p)
{
    std::vector<std::vector<std::uint8_t>> packed = PackRows(p);
    // These point into packed, which has to stay unchanged until the writer is done.
    std::vector<png_bytep> rows;
    for (auto& row : packed)
        rows.push_back(row.data());
    std::vector<png_color> palette;
    for (const auto& entry : p.Palette)
        palette.push_back(png_color{entry[0], entry[1], entry[2]});
    std::vector<png_byte> alphas(p.PaletteAlpha.begin(), p.PaletteAlpha.end());

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        // png may itself be null here, which libpng's destroy function accepts.
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("cannot create the PNG writer");
    }
    std::vector<std::uint8_t> out;
    const bool written = WriteWithLibpng(png, info, p, rows.data(), &out, palette.data(), alphas.data());
    // Freed before the result is looked at, so the throw below leaks nothing.
    png_destroy_write_struct(&png, &info);
    if (!written)
        throw std::runtime_error("the PNG writer failed");
    return out;
}

TPngPicture SolidPicture(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 3> rgb,
                         std::optional<std::uint8_t> alpha)
{
    TPngPicture p;
    p.Width = width;
    p.Height = height;
    p.ColourType = alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    for (std::uint32_t i = 0; i < width * height; ++i) {
        p.Samples.insert(p.Samples.end(), rgb.begin(), rgb.end());
        if (alpha)
            p.Samples.push_back(*alpha);
    }
    return p;
}

std::vector<std::uint8_t> BigEndian32(std::uint32_t value)
{
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

std::vector<TPngChunk> SplitPngChunks(const std::vector<std::uint8_t>& stream)
{
    std::vector<TPngChunk> chunks;
    // Skips the 8-byte signature without checking it.
    std::size_t at = 8;
    auto read32 = [&](std::size_t pos) {
        return std::uint32_t{stream[pos]} << 24 | std::uint32_t{stream[pos + 1]} << 16 |
               std::uint32_t{stream[pos + 2]} << 8 | stream[pos + 3];
    };
    while (at < stream.size()) {
        // Length, type and CRC take 4 bytes each, so even an empty chunk needs 12.
        if (stream.size() - at < 12)
            throw std::runtime_error("PNG stream ends inside a chunk header");
        const std::uint32_t length = read32(at);
        // Subtracting from what is left keeps a huge declared length from overflowing a sum. With
        // 25 bytes left, a length of 13 just fits and 14 throws.
        if (stream.size() - at - 12 < length)
            throw std::runtime_error("PNG stream ends inside a chunk");
        TPngChunk chunk;
        chunk.Type.assign(reinterpret_cast<const char*>(&stream[at + 4]), 4);
        chunk.Data.assign(stream.begin() + static_cast<std::ptrdiff_t>(at + 8),
                          stream.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        // Taken as it stands and not verified, so a stream with a wrong CRC still splits.
        chunk.Crc = read32(at + 8 + length);
        chunks.push_back(std::move(chunk));
        at += 12 + length;
    }
    return chunks;
}

std::vector<std::uint8_t> JoinPngChunks(const std::vector<TPngChunk>& chunks)
{
    std::vector<std::uint8_t> out = {137, 80, 78, 71, 13, 10, 26, 10};
    for (const TPngChunk& chunk : chunks) {
        if (chunk.Type.size() != 4)
            throw std::invalid_argument("a PNG chunk type has 4 letters");
        const auto length = BigEndian32(static_cast<std::uint32_t>(chunk.Data.size()));
        out.insert(out.end(), length.begin(), length.end());
        // The CRC covers the type and the data but not the length, so it starts here.
        const std::size_t typeAt = out.size();
        out.insert(out.end(), chunk.Type.begin(), chunk.Type.end());
        out.insert(out.end(), chunk.Data.begin(), chunk.Data.end());
        uLong crc = crc32(0L, Z_NULL, 0);
        crc = crc32(crc, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
        const auto crcBytes = BigEndian32(chunk.KeepCrc ? chunk.Crc : static_cast<std::uint32_t>(crc));
        out.insert(out.end(), crcBytes.begin(), crcBytes.end());
    }
    return out;
}

TPngChunk MakePngChunk(const std::string& type, std::vector<std::uint8_t> data)
{
    TPngChunk chunk;
    chunk.Type = type;
    chunk.Data = std::move(data);
    return chunk;
}

std::size_t FindPngChunk(const std::vector<TPngChunk>& chunks, const std::string& type)
{
    for (std::size_t i = 0; i < chunks.size(); ++i)
        if (chunks[i].Type == type)
            return i;
    throw std::runtime_error("no " + type + " chunk in the PNG stream");
}

} // namespace vxtest
