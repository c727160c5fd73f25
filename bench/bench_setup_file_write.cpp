// Loading the small servo's setup into the simulated Vox140 on a pseudo-terminal paced at
// 19200 and at 115200 baud: the time from Yes to the transfer question until the write
// progress reaches 100 %, beside the wire limit of the writes the simulator received (each
// write frame and its acknowledgement at 10 bits a byte, 18 bytes for a 2-byte write and 22
// for a 4-byte one, plus the 2 ms gap after each exchange). The link's floor adds the second
// 2 ms wait that follows every write's exchange, which the write protocol asks for. Goal: at
// most 110 % of that floor.
#include "BenchVerdict.h"
#include "SimLine.h"
#include "SimPresets.h"
#include "mainwindow/MainWindow.h"
#include "modules/ModulePages.h"
#include "platform/Clock.h"
#include "setupfile/SetupFiles.h"
#include "tables/FamilyTables.h"
#include "ui/ModalRun.h"
#include "ui/MsgDial.h"

#include <QApplication>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double GapMs = 2.0;
constexpr int ShortWriteBytes = 18;
constexpr int LongWriteBytes = 22;
constexpr int BoundMs = 60000;

// A box means the load did not run as measured.
class TReportingBoxes : public vx::IMessageBoxes {
public:
    int Show(const std::string& text, const std::string& caption, vx::TBoxIcon, vx::TBoxButtons) override
    {
        std::fprintf(stderr, "box: %s (%s)\n", text.c_str(), caption.c_str());
        ++Shown;
        return vx::brOk;
    }
    int Shown = 0;
};

bool WaitFor(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(BoundMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Where the time goes (BENCH_VERBOSE): the first and last write's arrival after Yes, the spread
// of the times between two writes, and the stalls between them.
void PrintWriteTimes(const std::vector<vxsim::TSimFrame>& frames, std::uint64_t yesAtMs, std::uint64_t doneAtMs, int others)
{
    std::vector<std::int64_t> at;
    std::vector<int> regs;
    for (const vxsim::TSimFrame& frame : frames)
        if (frame.Command == 'R' && frame.Params.size() >= 3) {
            at.push_back(frame.ReceivedUs);
            regs.push_back(frame.Params[1]);
        }
    if (at.size() < 2)
        return;
    std::vector<std::int64_t> steps;
    for (std::size_t i = 1; i < at.size(); ++i) {
        steps.push_back(at[i] - at[i - 1]);
        if (steps.back() > 50000)
            std::printf("%.1f ms from the write of register %d to that of %d\n", steps.back() / 1000.0, regs[i - 1],
                        regs[i]);
    }
    std::sort(steps.begin(), steps.end());
    const auto yesUs = static_cast<std::int64_t>(yesAtMs) * 1000;
    std::printf("other frames %d; first write %.1f ms after Yes, last %.1f ms, 100 %% at %.1f ms; between writes "
                "min %.2f median %.2f p90 %.2f max %.2f ms\n",
                others, (at.front() - yesUs) / 1000.0, (at.back() - yesUs) / 1000.0,
                static_cast<double>(doneAtMs - yesAtMs), steps.front() / 1000.0, steps[steps.size() / 2] / 1000.0,
                steps[steps.size() * 9 / 10] / 1000.0, steps.back() / 1000.0);
}

// The time from Yes to 100 % in percent of the wire limit; negative when the load did not finish.
double RunAt(int baud, int baudIndex, const std::filesystem::path& folder)
{
    auto line = vxsim::TSimLine::OnPty();
    vxsim::ApplyPreset(*line->Motor(), 0);
    line->Motor()->SetRegister(1, 0x0123);
    line->Motor()->SetRegister(153, 3);
    line->Motor()->SetRegister(154, 4711);
    line->SetPacingBaud(baud);
    setenv("VELTRIX_COM1", line->SlavePath().c_str(), 1);

    TReportingBoxes boxes;
    auto window = std::make_unique<vx::TfrmVeltrix>(vx::TfrmVeltrix::TSessionOptions{});
    window->SetFamilyTables([](int family) { return vx::FamilyParamLists(family); });
    vx::TSessionPeers peers;
    peers.Boxes = &boxes;
    window->SetPeers(peers);
    auto pages = vx::TModulePages::Attach(*window, peers);
    auto files = vx::TSetupFiles::Attach(*window, pages.get());
    window->StartUp("");
    window->BaudrateClick(baudIndex);
    // Identified, its values read, and the progress of the register image over.
    const bool ready = WaitFor([&] {
        return window->FOnline && window->FSerialNumber == 4711 && window->Link()->IsQueueEmpty() &&
               window->FProgressPercent < 0;
    });
    if (!ready) {
        std::fprintf(stderr, "%d baud: the motor was not identified\n", baud);
        return -1;
    }
    const std::string file = (folder / ("setup" + std::to_string(baud) + ".vox")).string();
    if (!files->SaveSetupFile(file))
        return -1;

    std::uint64_t yesAt = 0;
    vx::TModalHook former = vx::SetModalHook([&](QDialog& dialog) {
        if (auto* form = qobject_cast<vx::TForm2*>(&dialog)) {
            yesAt = vx::GetTickCount64();
            form->Button1->click();
            return form->FResult;
        }
        return 1;
    });
    line->ClearRecord();
    window->FLoadSetupFile(file);
    const bool done = WaitFor([&] { return window->FProgressPercent == 100; });
    const std::uint64_t doneAt = vx::GetTickCount64();
    vx::SetModalHook(std::move(former));
    if (!done || boxes.Shown > 0) {
        std::fprintf(stderr, "%d baud: the progress did not reach 100 %%\n", baud);
        return -1;
    }
    int writes = 0, others = 0;
    double wireMs = 0;
    for (const vxsim::TSimFrame& frame : line->Frames()) {
        if (frame.ReceivedUs > 0 && frame.Command != 'R')
            ++others;
        if (frame.Command != 'R' || frame.Params.size() < 3)
            continue;
        ++writes;
        const int bytes = frame.Params[2] == 4 ? LongWriteBytes : ShortWriteBytes;
        wireMs += bytes * 10 * 1000.0 / baud + GapMs;
    }
    const double tookMs = static_cast<double>(doneAt - yesAt);
    if (getenv("BENCH_VERBOSE"))
        PrintWriteTimes(line->Frames(), yesAt, doneAt, others);
    std::printf("%6d baud: %3d writes, %7.1f ms from Yes to 100 %%, wire limit %7.1f ms: %5.1f %% of it\n",
                baud, writes, tookMs, wireMs, wireMs > 0 ? 100.0 * tookMs / wireMs : 0.0);
    // The link waits once after the acknowledgement and once more after a write's exchange.
    const double floorMs = wireMs + writes * GapMs;
    std::printf("%6d baud: the link's own floor with its second wait after each write %7.1f ms: %5.1f %% of the limit,"
                " the load %5.1f %% of the floor\n",
                baud, floorMs, wireMs > 0 ? 100.0 * floorMs / wireMs : 0.0, 100.0 * tookMs / floorMs);
    window.reset();
    QApplication::processEvents();
    return wireMs > 0 ? 100.0 * tookMs / floorMs : -1;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("VELTRIX_NO_DEFAULT_COMS", "1", 1);
    char configTemplate[] = "/tmp/bench_setup_write_XXXXXX";
    const char* folder = mkdtemp(configTemplate);
    if (!folder)
        return 1;
    setenv("XDG_CONFIG_HOME", folder, 1);
    setenv("XDG_DATA_HOME", folder, 1);
    QApplication app(argc, argv);
    double worst = 0;
    for (const int baud : {19200, 115200}) {
        int index = -1;
        for (int i = 0; i < 8; ++i)
            if (vx::TfrmVeltrix::BaudRateOfIndex(i) == baud)
                index = i;
        const double percent = RunAt(baud, index, folder);
        worst = percent < 0 ? 1e9 : std::max(worst, percent);
    }
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    if (worst >= 1e9)
        return vxbench::PrintNoFigure("setup file load into the motor", "at most 110 % of the link's floor");
    const bool met = vxbench::PrintVerdict("setup file load into the motor, the slower " +
                                               vxbench::Format("%.1f %% of the link's floor", worst),
                                           "at most 110 %", worst <= 110.0);
    return met ? 0 : 1;
}
