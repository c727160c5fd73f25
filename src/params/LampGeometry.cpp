#include "params/LampGeometry.h"

namespace vx {

std::optional<int> TLampGeometry::HitBit(int x, int y) const
{
    for (int k = 0; k < BitWidth; ++k) {
        if (Shape == lsRow) {
            const int left = (ImageWidth + Gap) * k;
            if (x >= left && x <= left + ImageWidth && y >= TextBand)
                return BitOfLamp(k);
        } else {
            const int top = (ImageHeight + 1) * k;
            if (y >= top && y <= top + ImageHeight && x >= 0 && x <= ImageWidth)
                return BitOfLamp(k);
        }
    }
    return std::nullopt;
}

} // namespace vx
