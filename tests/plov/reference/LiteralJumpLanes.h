#pragma once
// The jump-lane layout as first written: for every distance up to the largest, every row is
// examined. Slow for far targets, so the library uses an equivalent; this one is the reference
// the tests and the benchmark compare it with.
#include "plov/GraphicProgramJumpLines.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace vx::reference {

struct SLiteralLanes {
    std::vector<JumpLaneEntry> Entries;
    int LaneCount = 0;
};

// targets[row] is the row's target, -1 for none; every target must be a row of the table.
inline SLiteralLanes LayoutJumpLanesLiterally(const std::vector<int>& targets)
{
    SLiteralLanes result;
    auto& e = result.Entries;
    e.assign(targets.size(), JumpLaneEntry{});
    const int rows = static_cast<int>(targets.size());
    int maxDistance = 0;
    for (int row = 0; row < rows; ++row) {
        e[row].Target = targets[row];
        if (targets[row] != -1) {
            e[row].Lane = 0;
            maxDistance = std::max(maxDistance, std::abs(targets[row] - row));
        }
    }
    for (int d = 0; d <= maxDistance; ++d) {
        for (int k = 0; k < rows; ++k) {
            const int t = e[k].Target;
            if (t == -1 || t == k || k - t != d)
                continue;
            int level = 0;
            for (int r = k - 1; r >= t; --r)
                level = std::max({level, e[r].TopLevel, e[r].BottomLevel});
            const int lane = level + 1;
            for (int r = t + 1; r <= k - 1; ++r)
                e[r].TopLevel = e[r].BottomLevel = lane;
            e[t].BottomLevel = lane;
            e[k].Lane = lane;
            result.LaneCount = std::max(result.LaneCount, lane);
        }
        for (int i = 0; i < rows; ++i) {
            const int t = e[i].Target;
            if (t == -1 || t - i != d)
                continue;
            int level = 0;
            for (int r = i; r <= t; ++r)
                level = std::max({level, e[r].TopLevel, e[r].BottomLevel});
            const int lane = level + 1;
            for (int r = i; r <= t - 1; ++r)
                e[r].TopLevel = e[r].BottomLevel = lane;
            e[t].TopLevel = lane;
            e[i].Lane = lane;
            result.LaneCount = std::max(result.LaneCount, lane);
        }
    }
    return result;
}

} // namespace vx::reference
