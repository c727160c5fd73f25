// The program editor's drawing: a Redraw of 100 visible rows with 50 jump lanes, and a layout from
// no rows to 100 (every row's controls created). Goal: under 16 ms a redraw. Medians of warm runs.
#include "BenchVerdict.h"
#include "plov/CommandTable.h"
#include "plov/PlovPrompt.h"
#include "plov/gui/PlovWare.h"
#include "plov/gui/PlovWareSelectCommand.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Fills an editor with nested jumps and remarks, lays it out at full height and times two calls on
// it, Redraw and FormResize. Both go through the same median helper, which separates untimed
// preparation from the measured call. The layout time is only printed; the redraw time alone
// decides the exit code.
constexpr int Runs = 51;
constexpr double GoalMs = 16.0;
constexpr int Width = 1400;
// Comes to 2833 pixels; the row count printed at the end shows how many rows the editor made of
// it.
constexpr int Height = 33 + 100 * 28;

// Answers in the user's place, since a real dialog would stall an unattended run: messages are
// dropped and every question gets true.
class TSilentPrompt : public vx::IPlovPrompt {
public:
    void ShowMessage(const std::string&) override {}
    bool Ask(const std::string&, const std::string&, vx::EPlovButtons) override { return true; }
};

double MedianMs(const std::function<void()>& before, const std::function<void()>& work)
{
    std::vector<double> times;
    // Three extra passes warm things up and are not recorded, which leaves 51 times. The
    // preparation runs before every pass, outside the clock.
    for (int i = 0; i < Runs + 3; ++i) {
        before();
        const auto start = std::chrono::steady_clock::now();
        work();
        if (i >= 3)
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + Runs / 2, times.end());
    return times[Runs / 2];
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int font = QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    // addApplicationFont gives -1 when the font cannot be loaded, and the default font then stays.
    if (font >= 0)
        QApplication::setFont(QFont(QFontDatabase::applicationFontFamilies(font).value(0), 8));

    // The prompt and the palette are declared before the editor that is given them, so they are
    // destroyed after it.
    TSilentPrompt prompt;
    vx::TPlovWareSelectCommand palette;
    vx::TPlovWare editor(prompt, palette);
    vx::CGraphicProgram& program = editor.Program();
    program.SetProgramMode(vx::pmRelativeAbsolute);
    // Nested jumps, each in a lane of its own, and a remark on every other row.
    for (std::uint16_t i = 0; i < 50; ++i) {
        vx::TElementCells cells{};
        // Row 0 jumps to 99, row 1 to 98 and so on to row 49, which jumps to 50. Each jump lies
        // inside the one before, so all 50 overlap and none can share a lane.
        vx::WriteJumpTarget(cells, static_cast<std::uint16_t>(99 - i));
        program.SetElement(i, 1, cells);
        program.SetRemark(static_cast<std::uint16_t>(99 - i), "Remark of the row");
    }
    editor.resize(Width, Height);
    editor.FormResize();
    std::uint16_t target = 0;
    std::uint16_t lane = 0;
    program.GetJumpInfo(0, target, lane);

    const double redraw = MedianMs([] {}, [&] { editor.Redraw(); });
    const double resize = MedianMs(
        [&] {
            // The layout at height 0 drops the rows, and the full height is then set without a
            // layout, so the timed FormResize has all of them to create. That call also leaves the
            // editor at full height for the counts printed below.
            editor.resize(Width, 0);
            editor.FormResize();
            editor.resize(Width, Height);
        },
        [&] { editor.FormResize(); });

    std::printf("program editor: %d rows, %d lanes, line area %d px\n", editor.RowCount(),
                program.JumpLines().GetLaneCount(), editor.LineWidth());
    std::printf("  Redraw                 %8.3f ms (median of %d)\n", redraw, Runs);
    std::printf("  FormResize 0 to 100    %8.3f ms (median of %d)\n", resize, Runs);
    const bool met = vxbench::PrintVerdict("program editor Redraw " + vxbench::Format("%.3f ms", redraw),
                                           vxbench::Format("under %.0f ms", GoalMs), redraw < GoalMs);
    return met ? 0 : 1;
}
