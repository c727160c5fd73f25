#pragma once
// The lanes of the jump lines the editor draws beside the rows: shorter jumps get the lanes
// nearer the rows, and a line keeps its lane over every row it passes.
#include <span>
#include <vector>

namespace vx {

struct JumpLaneEntry {
    int Target = -1;      // -1: the row has no jump
    int Lane = -1;        // 1 is the lane nearest the rows; -1 without a jump
    int TopLevel = 0;     // highest lane passing the upper part of the row
    int BottomLevel = 0;  // highest lane passing the lower part of the row
};

class CGraphicProgramJumpLines {
public:
    virtual ~CGraphicProgramJumpLines() = default;

    void Reset(int rowCount);
    // Ignored for a row or a target outside the table.
    void SetJump(int row, int target);
    void LayoutJumpLanes();
    // -1 for a row without a jump or outside the table.
    int GetLane(int row) const;
    int GetLaneCount() const { return FLaneCount; }
    int RowCount() const { return static_cast<int>(FEntries.size()); }
    std::span<const JumpLaneEntry> Entries() const { return FEntries; }

private:
    struct SJump {
        int Distance;
        bool Forward;
        int Row;
    };

    std::vector<SJump> JumpsInLayoutOrder() const;
    int LayBackward(int row, int target);
    int LayForward(int row, int target);

    std::vector<JumpLaneEntry> FEntries;
    int FLaneCount = 0;
};

} // namespace vx
