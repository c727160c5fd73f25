#pragma once
// The two routines a PNG decoder is bound to: the read routine that feeds it a stream held in
// memory, and the one routine for its errors and its warnings.
//
// Every complaint of the decoder, an error or a mere warning, ends the decode: PNGError copies
// "PNG Read error: " and the decoder's text into the error context the decoder's error pointer
// names, and long-jumps to the context's jump buffer. No C++ exception ever passes through the
// decoder's frames; whoever arms the jump buffer destroys the decoder and raises the text.
#include <png.h>

#include <csetjmp>
#include <cstddef>
#include <cstdint>

namespace vx {

// The decoder's I/O pointer: the next byte not yet handed out, and one past the last byte.
struct TPngMemorySource {
    const std::uint8_t* Position = nullptr;
    const std::uint8_t* End = nullptr;
};

// The decoder's error pointer: where PNGError leaves its text and where it jumps to.
struct TPngErrorContext {
    // "PNG Read error: " and room for any text the decoder forms.
    static constexpr std::size_t MessageSize = 16 + 400;
    std::jmp_buf Jump;
    char Message[MessageSize] = {};
};

inline constexpr char PngReadErrorPrefix[] = "PNG Read error: ";
inline constexpr char PngReadBeyondEnd[] = "Read beyond the end of the PNG data";

// Copies exactly length bytes and advances the position; a request past the end fails through
// png_error before any byte is copied.
void PNGReadData(png_structp png, png_bytep data, png_size_t length);

// Error routine and warning routine alike; never returns.
[[noreturn]] void PNGError(png_structp png, png_const_charp message);

} // namespace vx
