// The connect through the whole program: the built veltrix against vxsim on a pseudo-terminal
// paced at 19200 and 115200 baud (families 0 and 14), started as scripts/run starts them. From
// vxsim's frame log: the time from the identity read leaving the program to the window's first
// request after the identification (it sends that once it shows "Connected"), beside the floor
// of that stretch: the wire time of every exchange of the identification at 10 bits a byte plus
// the waits the link keeps after each of them (goal at most 1.2 times the floor). The time from
// the program's start to the identity read and to "Connected" is printed as well.
#include "BenchProgramSettings.h"
#include "BenchVerdict.h"
#include "WholeProgram.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <thread>

namespace {

constexpr int BoundMs = 60000;
constexpr int LookEveryMs = 1;
constexpr double GoalRatio = 1.2;

constexpr int ReadCommand = 'P';
constexpr int ModuleStatusCommand = '_';
constexpr int InfoBlockCommand = ']';
constexpr int ModuleInfoBlockCommand = 0x86;
constexpr int IdentityRegister = 1;
// Read with the identification's own read, which settles and purges after the reply.
const std::set<int> SettledReads{151, 205, 105, 168};
// Read right after a reopen of the port (the program's protection flag).
const std::set<int> ReopenedReads{237, 25};

// The waits after an exchange, in ms: the end sync's 2 ms after every reply; the purge after the
// identity read and after each settled read ends when the line has been quiet for the read
// time-out (200 ms plus 1 ms a byte for the 100 bytes it asks); the settled reads sleep 200 ms
// before it; the module status request waits 50 ms for its reply, the information block 100 ms;
// a reopen of the port settles 10 ms.
constexpr double EndSyncMs = 2;
constexpr double QuietPurgeMs = 300;
constexpr double SettleMs = 200;
constexpr double ModuleStatusMs = 50;
constexpr double InfoBlockMs = 100;
constexpr double ReopenMs = 10;

bool IsIdentification(const vxtest::TFrameLogEntry& e)
{
    if (!e.Received)
        return false;
    if (e.Command == ModuleStatusCommand || e.Command == InfoBlockCommand || e.Command == ModuleInfoBlockCommand)
        return true;
    if (e.Command != ReadCommand || e.Params.size() < 2)
        return false;
    const int reg = e.Params[1];
    return reg == IdentityRegister || SettledReads.count(reg) || ReopenedReads.count(reg);
}

// The reply's wire time is counted apart; a reply that comes while the program waits for it
// adds nothing of its own.
double WaitsAfter(const vxtest::TFrameLogEntry& request, double replyWireMs)
{
    if (request.Command == ModuleStatusCommand)
        return std::max(ModuleStatusMs - replyWireMs, 0.0) + EndSyncMs;
    if (request.Command == InfoBlockCommand)
        return std::max(InfoBlockMs - replyWireMs, 0.0) + EndSyncMs;
    if (request.Command != ReadCommand)
        return EndSyncMs;
    const int reg = request.Params[1];
    if (reg == IdentityRegister)
        return EndSyncMs + QuietPurgeMs;
    if (SettledReads.count(reg))
        return EndSyncMs + SettleMs + QuietPurgeMs;
    return ReopenMs + EndSyncMs;
}

// A frame's bytes: the command three times, each parameter with its complement, the end sync.
double WireMs(const vxtest::TFrameLogEntry& e, int baud)
{
    const double bytes = 3 + 2.0 * static_cast<double>(e.Params.size()) + 2;
    return bytes * 10.0 * 1000.0 / baud;
}

struct TFigures {
    bool Ok = false;
    double ConnectMs = 0;   // identity read leaving to the window's first request leaving
    double FloorMs = 0;
    double WireMs = 0;
    int Exchanges = 0;
    double StartToFirstMs = 0;
    double StartToConnectedMs = 0;
};

// The connect as the log shows it; Ok once the window's first request is there.
TFigures Judge(const std::vector<vxtest::TFrameLogEntry>& log, int baud)
{
    TFigures f;
    const auto first = std::find_if(log.begin(), log.end(), [](const auto& e) { return e.IsRead(IdentityRegister); });
    if (first == log.end())
        return f;
    // The last identity read starts the identification that succeeded.
    auto start = first;
    for (auto it = first; it != log.end(); ++it)
        if (it->IsRead(IdentityRegister))
            start = it;
    const auto connected = std::find_if(start, log.end(), [](const auto& e) { return e.Received && !IsIdentification(e); });
    if (connected == log.end())
        return f;
    for (auto it = start; it != connected; ++it) {
        if (!it->Received)
            continue;
        const auto reply = std::find_if(it + 1, connected, [](const auto& e) { return !e.Received; });
        const auto nextRequest = std::find_if(it + 1, connected, [](const auto& e) { return e.Received; });
        const double replyWireMs = reply != connected && reply < nextRequest ? WireMs(*reply, baud) : 0;
        f.WireMs += WireMs(*it, baud) + replyWireMs;
        f.FloorMs += WaitsAfter(*it, replyWireMs);
        ++f.Exchanges;
    }
    f.FloorMs += f.WireMs;
    const double startMs = static_cast<double>(start->TimeUs) / 1000.0 - WireMs(*start, baud);
    const double connectedMs = static_cast<double>(connected->TimeUs) / 1000.0 - WireMs(*connected, baud);
    f.ConnectMs = connectedMs - startMs;
    f.StartToFirstMs = static_cast<double>(first->TimeUs) / 1000.0 - WireMs(*first, baud);  // log time, mapped later
    f.StartToConnectedMs = connectedMs;
    f.Ok = true;
    return f;
}

TFigures Measure(int family, int baud)
{
    vxtest::TWholeProgram run({VX_VELTRIX_PATH, VX_VXSIM_PATH});
    if (!run.StartSim({"--pace", std::to_string(baud), "--family", std::to_string(family)}))
        return {};
    vxbench::WriteLinkSettings(run, baud, family);
    const auto started = std::chrono::steady_clock::now();
    run.StartProgram();
    const auto bound = started + std::chrono::milliseconds(BoundMs);
    const vxtest::TFrameLogFile file = run.Log();
    while (std::chrono::steady_clock::now() < bound) {
        TFigures f = Judge(file.Entries(), baud);
        if (f.Ok) {
            // The log's clock is vxsim's: its "Connected" is now, give or take a look.
            const double nowMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            const double shift = nowMs - f.StartToConnectedMs;
            f.StartToConnectedMs = nowMs;
            f.StartToFirstMs += shift;
            return f;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(LookEveryMs));
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);  // the frame log is read with Qt's JSON
    double worst = 0;
    std::string worstName;
    for (int family : {0, 14}) {
        for (int baud : {19200, 115200}) {
            const std::string name = "family " + std::to_string(family) + " at " + std::to_string(baud);
            const TFigures f = Measure(family, baud);
            if (!f.Ok) {
                std::printf("%-20s no connect within %d s\n", name.c_str(), BoundMs / 1000);
                return vxbench::PrintNoFigure("connect, " + name, "at most 1.2 times the floor");
            }
            const double ratio = f.ConnectMs / f.FloorMs;
            std::printf("%-20s start to identity read %6.0f ms   start to \"Connected\" %6.0f ms   "
                        "connect %6.0f ms   floor %6.0f ms (%d exchanges, wire %5.1f ms)   ratio %4.2fx\n",
                        name.c_str(), f.StartToFirstMs, f.StartToConnectedMs, f.ConnectMs, f.FloorMs, f.Exchanges,
                        f.WireMs, ratio);
            if (ratio > worst) {
                worst = ratio;
                worstName = name;
            }
        }
    }
    const bool met = vxbench::PrintVerdict("connect to \"Connected\", the highest (" + worstName + ") " +
                                               vxbench::Format("%.2fx the wire time and waits", worst),
                                           vxbench::Format("at most %.1fx", GoalRatio), worst <= GoalRatio);
    return met ? 0 : 1;
}
