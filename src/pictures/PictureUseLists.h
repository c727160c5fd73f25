#pragma once
// What a window gets from a use of the uses table: the images of its lists and its bitmaps,
// loaded with the use's colour, position and flags.
#include "pictures/Bitmap.h"
#include "pictures/ImageList.h"
#include "pictures/PictureUses.h"

#include <cstddef>
#include <limits>

namespace vx {

// The use of a row, 1 to 15; throws std::out_of_range for any other.
const TPictureUse& PictureUse(int row);

// The loads first .. first + count - 1 of a row into one new list of the first load's size,
// its BkColor the use's colour. A PNGLoadResource use decodes into one work bitmap of the
// list's size, filled with the colour once before the first load, and appends it masked by
// the colour after each load, so that what lies outside a smaller picture is transparent.
TImageList LoadUseList(int row, std::size_t first = 0, std::size_t count = std::numeric_limits<std::size_t>::max());

// The loads first .. first + count - 1 of a use, cut at its last; throws std::out_of_range
// when first is past it.
std::span<const TPictureLoad> UseListLoads(const TPictureUse& use, std::size_t first, std::size_t count);

// The same list decoded with a colour in place of the use's own (its BkColor still the use's):
// a system colour resolved beforehand lets another thread decode it.
TImageList DecodeUseList(int row, std::size_t first, std::size_t count, TColor color);

// A row's single load into a bitmap that the window keeps: an empty bitmap for a target of
// 0 x 0, which takes the picture's size.
TBitmap LoadUseBitmap(int row);

} // namespace vx
