// The jump-lane layout on every redraw of the editor: a program of 200 rows with one jump to row
// 65535, and 500 overlapping jumps over 2,000 rows, beside the goal of 10 ms each; for the 500
// jumps the layout as first written is timed beside it. Each figure is the median of several runs.
#include "BenchVerdict.h"
#include "LiteralJumpLanes.h"
#include "plov/CommandTable.h"
#include "plov/GraphicProgram.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// Builds two graphic programs, times the lane rebuild on each and judges the slower one. The
// targets of the second program are then read back and given to a reference layout, which must
// arrive at the same lanes. A difference ends the run without a figure, however fast the rebuild
// was.
constexpr int Runs = 15;
constexpr double GoalMs = 10.0;

template <typename F>
double MedianMs(F&& work)
{
    std::vector<double> ms;
    for (int i = 0; i < Runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // Only the middle value needs its final place, index 7 of 15, so a full sort is not needed.
    std::nth_element(ms.begin(), ms.begin() + Runs / 2, ms.end());
    return ms[Runs / 2];
}

double Report(const char* what, double ms)
{
    std::printf("%-58s %9.3f ms\n", what, ms);
    return ms;
}

// Puts element 1 on the row with the target packed into its cells, in place of what the row held.
// Row and target are cut to 16 bits, so both must lie in 0 to 65535.
void AddJump(vx::CGraphicProgram& program, int row, int target)
{
    vx::TElementCells cells{};
    vx::WriteJumpTarget(cells, static_cast<std::uint16_t>(target));
    program.SetElement(static_cast<std::uint16_t>(row), 1, cells);
}

// Keeps the order of the entries, one target for each, so an index into the result is the row
// index main uses when it compares lanes.
std::vector<int> TargetsOf(const vx::CGraphicProgram& program)
{
    const auto entries = program.JumpLines().Entries();
    std::vector<int> targets;
    for (const vx::JumpLaneEntry& entry : entries)
        targets.push_back(entry.Target);
    return targets;
}

} // namespace

int main()
{
    vx::CGraphicProgram farJump;
    for (int row = 0; row < 200; ++row)
        farJump.SetElement(static_cast<std::uint16_t>(row), 8);
    // 65535 is the largest target 16 bits can hold, far past the program's last row, 199.
    AddJump(farJump, 100, 65535);
    const double far = Report("RebuildJumpLanes, 200 rows, one jump to row 65535",
                              MedianMs([&] { farJump.RebuildJumpLanes(); }));

    // The fixed seed gives the same targets on every run with the same standard library.
    std::mt19937 random(7);
    vx::CGraphicProgram overlapping;
    for (int row = 0; row < 2000; ++row)
        overlapping.SetElement(static_cast<std::uint16_t>(row), 8);
    // The jumps land on rows 0, 4, 8 and so on up to 1996, so none overwrites another and all 500
    // remain.
    for (int jump = 0; jump < 500; ++jump)
        AddJump(overlapping, jump * 4, std::uniform_int_distribution<int>(0, 1999)(random));
    const double many = Report("RebuildJumpLanes, 500 overlapping jumps over 2,000 rows",
                               MedianMs([&] { overlapping.RebuildJumpLanes(); }));

    const std::vector<int> targets = TargetsOf(overlapping);
    vx::reference::SLiteralLanes literal;
    const double literalMs = MedianMs([&] { literal = vx::reference::LayoutJumpLanesLiterally(targets); });
    std::printf("%-58s %9.3f ms  (for comparison)\n", "the layout as first written, the same 500 jumps", literalMs);

    // The cheap comparison comes first; equal lane counts can still hide rows placed in different
    // lanes, which the loop below looks for.
    if (literal.LaneCount != overlapping.JumpLines().GetLaneCount()) {
        std::fprintf(stderr, "the two layouts differ\n");
        return vxbench::PrintNoFigure("RebuildJumpLanes", vxbench::Format("under %.0f ms", GoalMs));
    }
    for (std::size_t row = 0; row < targets.size(); ++row) {
        if (literal.Entries[row].Lane != overlapping.JumpLines().Entries()[row].Lane) {
            std::fprintf(stderr, "the two layouts differ at row %zu\n", row);
            return vxbench::PrintNoFigure("RebuildJumpLanes", vxbench::Format("under %.0f ms", GoalMs));
        }
    }
    std::printf("lanes in use for the 500 jumps: %d\n", literal.LaneCount);
    // Judging the larger time holds both cases to the goal: 2 ms and 11 ms give 11 and fail. The
    // reference layout's time has no part in the verdict.
    const double slower = std::max(far, many);
    const bool met = vxbench::PrintVerdict("RebuildJumpLanes, the slower case " + vxbench::Format("%.3f ms", slower),
                                           vxbench::Format("under %.0f ms", GoalMs), slower < GoalMs);
    return met ? 0 : 1;
}
