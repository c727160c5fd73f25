/*
 * Feeds the decoder from memory and turns its complaints into a stored text and a jump.
 */
#include "pictures/PngHooks.h"

#include <cstdio>
#include <cstring>

namespace vx {

void PNGReadData(png_structp png, png_bytep data, png_size_t length)
{
    auto* source = static_cast<TPngMemorySource*>(png_get_io_ptr(png));
    // Comparing with the bytes left avoids forming a pointer past End.
    if (static_cast<std::size_t>(source->End - source->Position) < length)
        png_error(png, PngReadBeyondEnd);
    if (length != 0)
        std::memcpy(data, source->Position, length);
    source->Position += length;
}

void PNGError(png_structp png, png_const_charp message)
{
    auto* context = static_cast<TPngErrorContext*>(png_get_error_ptr(png));
    // Copied before the jump, since the text may live in a frame the jump abandons; a longer text
    // is cut to fit.
    std::snprintf(context->Message, sizeof context->Message, "%s%s", PngReadErrorPrefix, message ? message : "");
    std::longjmp(context->Jump, 1);
}

} // namespace vx
