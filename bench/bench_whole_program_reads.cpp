// Cyclic register reads per second through the whole program: the built veltrix against vxsim
// on a pseudo-terminal paced at 19200 and 115200 baud, both started as scripts/run starts them.
// Counted from vxsim's frame log over the 10 s after the connect (the last image page), and
// printed beside the wire limit: request and reply at 10 bits a byte plus the 2 ms gap after
// each exchange. While no module is known the link looks for one again (a read of register 105
// and two module status requests with their settle time, every 2 s, five times); the share of
// the window those exchanges take is printed too, with the read rate over the rest of it, so
// that the two figures can be told apart.
#include "BenchHostRoundTrip.h"
#include "BenchProgramSettings.h"
#include "BenchVerdict.h"
#include "WholeProgram.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr std::int64_t WindowUs = 10000000;
constexpr int RequestBytes = 9;
constexpr int ReplyBytes = 19;  // the simulated motor answers every read with 4 value bytes
constexpr double GapMs = 2.0;
constexpr int BoundMs = 120000;
constexpr int ModuleIdRegister = 105;
constexpr int ModuleStatusCommand = '_';
constexpr int PageCommand = 'Q';
constexpr int ReadCommand = 'P';

struct TFigures {
    bool Ok = false;
    double ReadsPerSecond = 0;
    double ModuleShare = 0;  // of the window
    double ReadsPerSecondBesides = 0;
};

bool IsModuleSearch(const vxtest::TFrameLogEntry& e)
{
    return e.Received && (e.Command == ModuleStatusCommand || e.IsRead(ModuleIdRegister));
}

// The figures of the 10 s after the last image page.
TFigures Judge(const std::vector<vxtest::TFrameLogEntry>& log)
{
    TFigures f;
    std::vector<const vxtest::TFrameLogEntry*> requests;
    for (const auto& e : log)
        if (e.Received)
            requests.push_back(&e);
    const auto lastPage = std::find_if(requests.rbegin(), requests.rend(),
                                       [](const auto* e) { return e->Command == PageCommand; });
    if (lastPage == requests.rend())
        return f;
    const std::int64_t start = (*lastPage)->TimeUs;
    const std::int64_t end = start + WindowUs;
    if (requests.back()->TimeUs < end)
        return f;
    long reads = 0;
    std::int64_t searchUs = 0;
    for (std::size_t i = 0; i + 1 < requests.size(); ++i) {
        const auto* e = requests[i];
        if (e->TimeUs <= start || e->TimeUs > end)
            continue;
        if (IsModuleSearch(*e))
            searchUs += std::min(requests[i + 1]->TimeUs, end) - e->TimeUs;  // its exchange and settle time
        else if (e->Command == ReadCommand)
            ++reads;
    }
    f.Ok = true;
    f.ReadsPerSecond = reads * 1e6 / WindowUs;
    f.ModuleShare = static_cast<double>(searchUs) / WindowUs;
    f.ReadsPerSecondBesides = searchUs < WindowUs ? reads * 1e6 / static_cast<double>(WindowUs - searchUs) : 0;
    return f;
}

TFigures Measure(int baud)
{
    vxtest::TWholeProgram run({VX_VELTRIX_PATH, VX_VXSIM_PATH});
    if (!run.StartSim({"--pace", std::to_string(baud)}))
        return {};
    vxbench::WriteLinkSettings(run, baud);
    run.StartProgram();
    TFigures figures;
    run.WaitForLog(
        [&](const auto& log) {
            figures = Judge(log);
            return figures.Ok;
        },
        BoundMs);
    return figures;
}

double Limit(int baud)
{
    const double wireMs = (RequestBytes + ReplyBytes) * 10.0 * 1000.0 / baud;
    return 1000.0 / (wireMs + GapMs);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);  // the frame log is read with Qt's JSON
    double worst = 1000;
    int worstBaud = 0;
    for (int baud : {19200, 115200}) {
        const TFigures f = Measure(baud);
        if (!f.Ok) {
            std::printf("pty %6d baud   no connect within %d s\n", baud, BoundMs / 1000);
            return vxbench::PrintNoFigure("whole-program reads at " + std::to_string(baud) + " baud",
                                          "at least 95 % besides the module search");
        }
        const double limit = Limit(baud);
        std::printf("pty %6d baud   %7.1f reads/s   limit %7.1f reads/s   ratio %5.1f %%   "
                    "module search %4.1f %% of the time   reads besides it %7.1f/s (%5.1f %%)\n",
                    baud, f.ReadsPerSecond, limit, 100.0 * f.ReadsPerSecond / limit, 100.0 * f.ModuleShare,
                    f.ReadsPerSecondBesides, 100.0 * f.ReadsPerSecondBesides / limit);
        if (100.0 * f.ReadsPerSecondBesides / limit < worst) {
            worst = 100.0 * f.ReadsPerSecondBesides / limit;
            worstBaud = baud;
        }
    }
    vxbench::PrintHostRoundTrip(vxbench::MeasureHostRoundTrip(), "a read at 115200 baud", 1000.0 / Limit(115200));
    const bool met = vxbench::PrintVerdict("whole-program reads besides the module search, the lowest (" +
                                               std::to_string(worstBaud) + " baud) " +
                                               vxbench::Format("%.1f %% of the limit", worst),
                                           "at least 95 %", worst >= 95.0);
    return met ? 0 : 1;
}
