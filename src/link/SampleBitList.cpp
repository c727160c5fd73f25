/*
 * Maps a bit-trigger item to its bit number for a motor family. An item is known by its row
 * position, which setup records hold as BitIndex, so moving a row changes what an existing record
 * triggers on.
 */
#include "link/SampleBitList.h"

namespace vx {

const std::array<SSampleBitItem, SampleBitItemCount> SampleBitList = {{
    {"In position", 4, 4},
    {"Overload error", 0, 0},
    {"Follow error", 1, 1},
    {"Function error", 2, 2},
    {"Regenerative overload", 3, 3},
    {"Position limit", 7, 7},
    {"Current peak", 11, 12},
    {"Under voltage", 12, 9},
    {"Low voltage", 13, 10},
    {"Overspeed", 0, 13},
}};

int SampleBitOf(int index, int family)
{
    if (index < 0 || index >= SampleBitItemCount)
        return -1;
    const SSampleBitItem& item = SampleBitList[static_cast<std::size_t>(index)];
    // Item 6 gives bit 11 on family 0 and bit 12 on every other family.
    return family == 0 ? item.BitFamily0 : item.BitOtherFamilies;
}

} // namespace vx
