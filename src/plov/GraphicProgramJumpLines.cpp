#include "plov/GraphicProgramJumpLines.h"

#include <algorithm>
#include <tuple>

namespace vx {

void CGraphicProgramJumpLines::Reset(int rowCount)
{
    FEntries.assign(static_cast<std::size_t>(std::max(rowCount, 0)), JumpLaneEntry{});
    FLaneCount = 0;
}

void CGraphicProgramJumpLines::SetJump(int row, int target)
{
    if (row < 0 || row >= RowCount() || target < 0 || target >= RowCount())
        return;
    FEntries[row].Target = target;
    FEntries[row].Lane = 0;
}

int CGraphicProgramJumpLines::GetLane(int row) const
{
    if (row < 0 || row >= RowCount())
        return -1;
    return FEntries[row].Lane;
}

// Each distance in turn from 0 up; within one, the backward jumps before the forward ones and
// rows in increasing order. A row jumping to itself counts as forward.
std::vector<CGraphicProgramJumpLines::SJump> CGraphicProgramJumpLines::JumpsInLayoutOrder() const
{
    std::vector<SJump> jumps;
    for (int row = 0; row < RowCount(); ++row) {
        const int target = FEntries[row].Target;
        if (target == -1)
            continue;
        const bool forward = target >= row;
        jumps.push_back({forward ? target - row : row - target, forward, row});
    }
    std::sort(jumps.begin(), jumps.end(), [](const SJump& a, const SJump& b) {
        return std::tuple(a.Distance, a.Forward, a.Row) < std::tuple(b.Distance, b.Forward, b.Row);
    });
    return jumps;
}

// A backward line leaves its source row untouched and enters the lower part of its target row.
int CGraphicProgramJumpLines::LayBackward(int row, int target)
{
    int level = 0;
    for (int r = target; r < row; ++r)
        level = std::max({level, FEntries[r].TopLevel, FEntries[r].BottomLevel});
    const int lane = level + 1;
    for (int r = target + 1; r < row; ++r)
        FEntries[r].TopLevel = FEntries[r].BottomLevel = lane;
    FEntries[target].BottomLevel = lane;
    return lane;
}

// A forward line fills its source row and enters the upper part of its target row.
int CGraphicProgramJumpLines::LayForward(int row, int target)
{
    int level = 0;
    for (int r = row; r <= target; ++r)
        level = std::max({level, FEntries[r].TopLevel, FEntries[r].BottomLevel});
    const int lane = level + 1;
    for (int r = row; r < target; ++r)
        FEntries[r].TopLevel = FEntries[r].BottomLevel = lane;
    FEntries[target].TopLevel = lane;
    return lane;
}

// Visits each jump once and touches only the rows of its span, so a single far target costs
// one pass over its span rather than one over every distance for every row.
void CGraphicProgramJumpLines::LayoutJumpLanes()
{
    FLaneCount = 0;
    for (const SJump& jump : JumpsInLayoutOrder()) {
        const int target = FEntries[jump.Row].Target;
        const int lane = jump.Forward ? LayForward(jump.Row, target) : LayBackward(jump.Row, target);
        FEntries[jump.Row].Lane = lane;
        FLaneCount = std::max(FLaneCount, lane);
    }
}

} // namespace vx
