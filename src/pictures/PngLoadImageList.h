#pragma once
// A run of the program's pictures, by consecutive resource ids, into an image list.
#include "pictures/Color.h"
#include "pictures/ImageList.h"
#include "pictures/PictureTable.h"
#include "pictures/Point.h"

#include <cstdint>

namespace vx {

// Every pixel of a 24-bit bitmap in the colour as it resolves now.
void FillWithColor(TBitmap& bitmap, TColor color);

// Decodes the pictures firstId .. firstId + count - 1 one after the other into one 24-bit work
// bitmap of the list's image size, filled with the colour once before the first, and appends
// each to the list masked by the colour. A count of 0 or less loads nothing. A failing picture
// ends the run with its exception; the images added before it stay and no later id is read.
void PNGLoadImageList(TImageList& list, std::int32_t firstId, std::int32_t count, TColor color, TPoint position,
                      std::uint8_t grayFlag, const TPictureSource& source = ProgramPictures());

} // namespace vx
