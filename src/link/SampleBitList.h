#pragma once
// The bit list of the scope's bit trigger: each item names a bit of register 35 (the error
// and status word), which differs between family 0 and the others.
#include <array>

namespace vx {

constexpr int SampleBitItemCount = 10;

struct SSampleBitItem {
    const char* Text;
    int BitFamily0;
    int BitOtherFamilies;  // families 1 and 17; every family but 0 takes this row
};

extern const std::array<SSampleBitItem, SampleBitItemCount> SampleBitList;

// The bit of register 35 that item index means on the family; -1 for an index outside the list.
int SampleBitOf(int index, int family);

} // namespace vx
