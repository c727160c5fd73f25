#pragma once
// Synthetic PNG pictures for tests: whole pictures written by libpng's writer, and chunk lists
// to assemble damaged streams by hand.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vxtest {

// One picture: Samples holds every pixel's samples, row by row, at the picture's bit depth
// (1, 2, 4 or 8 bits: 0 to 2^depth - 1; 16 bits: 0 to 65535), as many a pixel as the colour type
// has channels: 0 gray, 2 RGB, 3 palette index, 4 gray and alpha, 6 RGB and alpha.
struct TPngPicture {
    std::uint32_t Width = 1;
    std::uint32_t Height = 1;
    int ColourType = 2;
    int BitDepth = 8;
    bool Interlaced = false;
    // gAMA in PNG's fixed point (100000 is 1.0); written before PLTE and IDAT.
    std::optional<std::uint32_t> Gamma;
    std::vector<std::uint16_t> Samples;
    // Colour type 3: red, green, blue entries, and the tRNS alphas of the first entries.
    std::vector<std::array<std::uint8_t, 3>> Palette;
    std::vector<std::uint8_t> PaletteAlpha;
};

std::vector<std::uint8_t> MakePng(const TPngPicture& picture);

// An 8-bit RGB (or RGBA with alpha) picture of one colour.
TPngPicture SolidPicture(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 3> rgb,
                         std::optional<std::uint8_t> alpha = std::nullopt);

// One chunk as it stands in a stream. Crc is recomputed by JoinPngChunks unless KeepCrc.
struct TPngChunk {
    std::string Type;
    std::vector<std::uint8_t> Data;
    std::uint32_t Crc = 0;
    bool KeepCrc = false;
};

// The chunks after the signature; throws std::runtime_error on a stream that does not split.
std::vector<TPngChunk> SplitPngChunks(const std::vector<std::uint8_t>& stream);
// The signature and the chunks, with their CRCs computed by zlib's crc32.
std::vector<std::uint8_t> JoinPngChunks(const std::vector<TPngChunk>& chunks);
// A chunk with the given type and data.
TPngChunk MakePngChunk(const std::string& type, std::vector<std::uint8_t> data);
// The 4 bytes of a value, most significant first.
std::vector<std::uint8_t> BigEndian32(std::uint32_t value);
// Index of the first chunk of the type; throws std::runtime_error when there is none.
std::size_t FindPngChunk(const std::vector<TPngChunk>& chunks, const std::string& type);

} // namespace vxtest
