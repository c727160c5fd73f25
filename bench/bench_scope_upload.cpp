// The scope's per-sample upload of 896 samples through the protocol thread against the simulated
// motor on a pseudo-terminal paced at 115200 and 19200 baud, 16-bit (family 0) and 32-bit
// (family 14). Each time is printed beside its limit: the wire time of the 7-byte request and
// the 25- or 41-byte reply at 10 bits a byte plus the 2 ms that the end sync's wait adds to each
// exchange, with the register reads of the set values that come first (4 on family 0, 5 on
// family 14, each a 9-byte request, a 19-byte reply and the same 2 ms), and the ratio of the
// limit to the time (goal at least 90 %).
#include "BenchVerdict.h"
#include "BenchHostRoundTrip.h"
#include "BenchLink.h"
#include "SimLine.h"
#include "SimPresets.h"
#include "SimScope.h"
#include "link/ComThread.h"
#include "link/SampleSetup.h"
#include "platform/Messages.h"
#include "platform/WindowMessages.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr int Samples = 896;
constexpr int RequestBytes = 7;
constexpr int SetReadBytes = 9 + 19;
constexpr double GapMs = 2.0;
constexpr int IdentifyBoundMs = 30000;
constexpr int UploadBoundMs = 120000;

class TUploadEndpoint : public vxbench::TLinkEndpoint {
public:
    std::atomic<int> Uploaded{-1};

protected:
    void Take(const vx::TMessage& m) override
    {
        if (m.Code == vx::WM_VX_SCOPEUPLOADDONE)
            Uploaded = static_cast<int>(m.WParam);
    }
};

// Seconds of the upload; negative when the motor was not found or the upload fell short.
double Measure(int family, int baud)
{
    auto line = vxsim::TSimLine::OnPty();
    setenv("VELTRIX_COM1", line->SlavePath().c_str(), 1);
    vxsim::ApplyPreset(*line->Motor(), family);
    auto scope = vxsim::TSimScope::Install(*line->Motor(), family);
    line->SetPacingBaud(baud);
    auto endpoint = std::make_shared<TUploadEndpoint>();
    double seconds = -1;
    vxbench::WithIdentifiedLink(endpoint, vxbench::OnCom1(baud), [&](vx::ComThread& thread, vx::WindowId owner) {
        thread.FFamily = family;
        vx::TSampleSet set;
        set.Count = Samples;
        for (int c = 0; c < 3; ++c)
            set.AddChannel(std::make_unique<vx::SChannelData>(Samples)).MotorSlot = c;
        const auto start = std::chrono::steady_clock::now();
        if (thread.QueueScopeUpload(owner, &set) &&
            vxbench::WaitFor([&] { return endpoint->Uploaded >= 0; }, UploadBoundMs) && endpoint->Uploaded == Samples)
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }, IdentifyBoundMs);
    return seconds;
}

} // namespace

int main()
{
    setenv("VELTRIX_NO_DEFAULT_COMS", "1", 1);
    double worst = 1000;
    std::string worstName;
    for (int family : {0, 14}) {
        const int replyBytes = family == 0 ? 25 : 41;
        const int setReads = family == 0 ? 4 : 5;
        for (int baud : {115200, 19200}) {
            const double limit = Samples * ((RequestBytes + replyBytes) * 10.0 / baud + GapMs / 1000.0) +
                                 setReads * (SetReadBytes * 10.0 / baud + GapMs / 1000.0);
            const double seconds = Measure(family, baud);
            if (seconds < 0) {
                std::printf("family %2d %6d baud  no upload\n", family, baud);
                return vxbench::PrintNoFigure("scope upload, family " + std::to_string(family) + " at " +
                                                  std::to_string(baud) + " baud",
                                              "at least 90 %");
            }
            const double percent = 100.0 * limit / seconds;
            std::printf("family %2d %6d baud  %7.2f s   limit %7.2f s   ratio %5.1f %%\n", family, baud, seconds, limit,
                        percent);
            if (percent < worst) {
                worst = percent;
                worstName = "family " + std::to_string(family) + " at " + std::to_string(baud);
            }
        }
    }
    vxbench::PrintHostRoundTrip(vxbench::MeasureHostRoundTrip(), "a family 0 sample at 115200 baud",
                                (RequestBytes + 25) * 10.0 * 1000.0 / 115200 + GapMs);
    const bool met = vxbench::PrintVerdict("scope upload, the lowest (" + worstName + ") " +
                                               vxbench::Format("%.1f %% of the limit", worst),
                                           "at least 90 %", worst >= 90.0);
    return met ? 0 : 1;
}
