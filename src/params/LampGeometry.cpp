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
            // The band of the lamp's own picture, which stands ImageHeight below the one above,
            // so a click anywhere on a lamp switches that lamp.
            const int top = ImageHeight * k;
            if (y >= top && y < top + ImageHeight && x >= 0 && x <= ImageWidth)
                return BitOfLamp(k);
        }
    }
    return std::nullopt;
}

} // namespace vx
