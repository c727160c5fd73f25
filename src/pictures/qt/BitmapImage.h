#pragma once
// A bitmap seen as a QImage, its bytes as they are: 24-bit pixels as Format_BGR888, 32-bit
// pixels as Format_ARGB32 (straight alpha; on a little-endian machine its bytes are blue,
// green, red, alpha).
#include "pictures/Bitmap.h"

#include <QImage>

namespace vx {

// A copy that owns its pixels; a null image for a bitmap without pixels.
QImage BitmapToImage(const TBitmap& bitmap);

} // namespace vx
