#pragma once
// The two generated data files the selector's tests share.
//  large (D1-D4 5, D5 1, D7 2; a filter where element 6 is set): no filter in the cell of
//    column 0 and the bottom row; column 1 only with damping 2; column 4 only on divider 2;
//    never feed-forward 4.
//  small (D1-D4 5, D5 4 models, D6 3 current filters; element 0): only model index 2 and
//    current filters 0 and 1; column 3 only with damping 4; never the top-right cell.
#include "FilterFiles.h"

namespace vxtest {

inline bool LargeHasFilter(const vx::CManyFilt::TBlock& i)
{
    if (i[2] == 0 && i[1] == 0)
        return false;
    if (i[2] == 1 && i[3] != 2)
        return false;
    if (i[2] == 4 && i[7] != 1)
        return false;
    return i[4] != 4;
}

inline bool SmallHasFilter(const vx::CManyFilt::TBlock& i)
{
    if (i[5] != 2 || i[6] > 1)
        return false;
    if (i[2] == 3 && i[3] != 4)
        return false;
    return !(i[2] == 4 && i[1] == 4);
}

inline std::vector<std::uint8_t> LargeFile()
{
    return MakeFilterFile(LargeShape(LargeHasFilter));
}

inline std::vector<std::uint8_t> SmallFile()
{
    return MakeFilterFile(SmallShape(SmallHasFilter));
}

} // namespace vxtest
