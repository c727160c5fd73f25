#pragma once
// The program's own bitmap: a size, a pixel format and rows of pixel bytes, top row first.
// 24-bit pixels are blue, green, red; 32-bit pixels are blue, green, red, alpha with straight
// alpha (255 opaque). Each row starts on a 4-byte boundary, as a device-independent bitmap's do.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vx {

enum class TPixelFormat { pfNone, pf24bit, pf32bit };

class TBitmap {
public:
    TBitmap() = default;
    TBitmap(int width, int height, TPixelFormat format);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    TPixelFormat PixelFormat() const { return FFormat; }
    // 3 or 4; 0 for pfNone, which holds no pixels.
    int BytesPerPixel() const { return BytesPerPixel(FFormat); }
    std::size_t BytesPerLine() const { return FBytesPerLine; }

    // Converts the pixels held: 24 to 32 bits adds alpha 255, 32 to 24 bits drops alpha.
    void SetPixelFormat(TPixelFormat format);
    // A new size holds zero bytes; throws std::invalid_argument on a negative side.
    void SetSize(int width, int height);

    // The first byte of a row; throws std::out_of_range outside 0 to Height() - 1 and for pfNone.
    std::uint8_t* ScanLine(int row);
    const std::uint8_t* ScanLine(int row) const;

    static int BytesPerPixel(TPixelFormat format);

private:
    static std::size_t LineBytes(int width, TPixelFormat format);

    int FWidth = 0;
    int FHeight = 0;
    TPixelFormat FFormat = TPixelFormat::pfNone;
    std::size_t FBytesPerLine = 0;
    std::vector<std::uint8_t> FPixels;
};

} // namespace vx
