#pragma once
// Where the lamps of a lamp row stand and which bit a click hits: lamp k from the left (row k
// from the top in a column) shows bit BitWidth - k - 1, numbered bit + FirstLampNumber, so the
// numbers rise from right to left.
#include <optional>

namespace vx {

enum TLampShape : int { lsRow = 0, lsColumn = 1 };

struct TLampGeometry {
    TLampShape Shape = lsRow;
    int ImageWidth = 0;   // one lamp picture
    int ImageHeight = 0;
    int Gap = 2;          // between two lamps of a row
    int TextBand = 0;     // rows: the band above the lamps
    int BitWidth = 0;

    int BitOfLamp(int k) const { return BitWidth - k - 1; }
    // The bit under the pointer, or nothing (between lamps, in the number band, outside).
    std::optional<int> HitBit(int x, int y) const;
};

// The number shown for a bit.
constexpr int LampNumber(int bit, int firstLampNumber)
{
    return bit + firstLampNumber;
}

} // namespace vx
