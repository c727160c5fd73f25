// Cyclic register reads per second through the protocol thread against the simulated motor:
// on a pseudo-terminal paced at 19200 and 115200 baud, and over UDP. Each result is printed
// beside its limit: the wire time of request and reply at 10 bits a byte plus the 2 ms gap
// after each exchange (over UDP the 5 ms spacing of sends), and the ratio to it (goal 95 %).
// The paced simulator delivers the request at the line's rate as well and answers when its
// last byte has arrived, so no result can beat its limit by more than the timing noise.
#include "BenchVerdict.h"
#include "BenchHostRoundTrip.h"
#include "BenchLink.h"
#include "SimLine.h"
#include "SimPresets.h"
#include "link/ComThread.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/WindowMessages.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr int ReadRegister = 10;
constexpr int RequestBytes = 9;
constexpr int ReplyBytes = 11 + 2 * vxsim::TSimMotor::DefaultReadLength;
constexpr double GapMs = 2.0;
constexpr double UdpSpacingMs = 5.0;
constexpr int WarmUpMs = 1000;
constexpr int MeasureMs = 5000;
constexpr int IdentifyBoundMs = 30000;

// Counts what the protocol thread reports, without an event loop.
class TCountingEndpoint : public vxbench::TLinkEndpoint {
public:
    std::atomic<long> Reads{0};

protected:
    void Take(const vx::TMessage& m) override
    {
        if (m.Code == vx::WM_VX_REGVALUE && m.WParam == ReadRegister)
            ++Reads;
    }
};

struct TResult {
    double PerSecond = 0;
    bool Ok = false;
};

TResult Measure(vxsim::TSimLine& line, bool ip)
{
    vxsim::ApplyPreset(*line.Motor(), 0);
    auto endpoint = std::make_shared<TCountingEndpoint>();
    TResult result;
    const auto configure = [ip](vx::ComThread& thread) {
        if (ip) {
            thread.SetHost("127.0.0.2");
            thread.SetAddress(vx::ComThread::IpLinkAddress);
        } else {
            vxbench::OnCom1(19200)(thread);
        }
    };
    vxbench::WithIdentifiedLink(endpoint, configure, [&](vx::ComThread& thread, vx::WindowId) {
        thread.FModuleRetries = 0;
        thread.QueueReadRegister(255, ReadRegister, -1, true, 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(WarmUpMs));
        const long before = endpoint->Reads;
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(MeasureMs));
        const long after = endpoint->Reads;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result.PerSecond = static_cast<double>(after - before) / seconds;
        result.Ok = true;
    }, IdentifyBoundMs, 5);
    return result;
}

constexpr double GoalPercent = 95.0;

// The ratio in percent, 0 when nothing was identified.
double Report(const char* name, const TResult& result, double limitPerSecond)
{
    if (!result.Ok) {
        std::printf("%-22s  no motor identified\n", name);
        return 0;
    }
    const double percent = 100.0 * result.PerSecond / limitPerSecond;
    std::printf("%-22s  %8.1f reads/s   limit %8.1f reads/s   ratio %5.1f %%\n", name, result.PerSecond,
                limitPerSecond, percent);
    return percent;
}

double SerialLimit(int baud)
{
    const double wireMs = (RequestBytes + ReplyBytes) * 10.0 * 1000.0 / baud;
    return 1000.0 / (wireMs + GapMs);
}

} // namespace

int main()
{
    setenv("VELTRIX_NO_DEFAULT_COMS", "1", 1);
    double worst = 1000;
    std::string worstName;
    const auto note = [&](const std::string& name, double percent) {
        if (percent < worst) {
            worst = percent;
            worstName = name;
        }
    };
    for (int baud : {19200, 115200}) {
        auto line = vxsim::TSimLine::OnPty();
        setenv("VELTRIX_COM1", line->SlavePath().c_str(), 1);
        line->SetPacingBaud(baud);
        const std::string name = "pty " + std::to_string(baud) + " baud";
        note(name, Report(name.c_str(), Measure(*line, false), SerialLimit(baud)));
    }
    auto udp = vxsim::TSimLine::OnUdp();
    note("udp", Report("udp 127.0.0.2:47100", Measure(*udp, true), 1000.0 / UdpSpacingMs));
    vxbench::PrintHostRoundTrip(vxbench::MeasureHostRoundTrip(), "a read at 115200 baud", 1000.0 / SerialLimit(115200));
    const bool met = vxbench::PrintVerdict("protocol thread reads, the lowest (" + worstName + ") " +
                                               vxbench::Format("%.1f %% of the limit", worst),
                                           vxbench::Format("at least %.0f %%", GoalPercent), worst >= GoalPercent);
    return met ? 0 : 1;
}
