#pragma once
// One of the program's pictures, named by its resource id, drawn into a bitmap.
#include "pictures/Bitmap.h"
#include "pictures/Color.h"
#include "pictures/PictureTable.h"
#include "pictures/Point.h"

#include <cstdint>

namespace vx {

// Looks the picture up by the id's low 16 bits and decodes it through PNGLoad at the position,
// composited over the colour as it resolves now; the flags and the fade divisor mean what they
// mean to PNGLoad. A missing picture throws "Could not find resource with id " and the id as
// given, the bitmap untouched; PNGLoad's failures pass unchanged.
void PNGLoadResource(TBitmap& bitmap, std::int32_t id, TColor color, TPoint position, std::uint8_t grayFlag,
                     std::uint8_t noBackgroundFlag, std::int32_t fadeDivisor,
                     const TPictureSource& source = ProgramPictures());

} // namespace vx
