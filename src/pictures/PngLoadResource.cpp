/*
 * Turns a resource id into picture bytes and hands them, with the colour resolved to a triple, to
 * the decoder.
 */
#include "pictures/PngLoadResource.h"

#include "pictures/PngLoad.h"
#include "platform/Errors.h"

#include <string>

namespace vx {

void PNGLoadResource(TBitmap& bitmap, std::int32_t id, TColor color, TPoint position, std::uint8_t grayFlag,
                     std::uint8_t noBackgroundFlag, std::int32_t fadeDivisor, const TPictureSource& source)
{
    // Id 65537 therefore finds picture 1, though a failure reports 65537.
    const auto bytes = source.Find(static_cast<std::uint16_t>(id & 0xFFFF));
    if (!bytes)
        throw Exception("Could not find resource with id " + std::to_string(id));
    // A negative coordinate arrives as a huge unsigned one, -1 as 4294967295.
    PNGLoad(*bytes, bitmap, static_cast<std::uint32_t>(position.x), static_cast<std::uint32_t>(position.y),
            ColorTriple(color), grayFlag, noBackgroundFlag, fadeDivisor);
}

} // namespace vx
