/*
 * Defines the global list pointer, null at start, and the bounds-checked picture look-up.
 */
#include "params/LampImageList.h"

namespace vx {

TLampImageList* LampImageList = nullptr;

QPixmap TLampImageList::Image(int index) const
{
    if (index < 0 || index >= Count())
        return QPixmap();
    return FImages[static_cast<std::size_t>(index)];
}

} // namespace vx
