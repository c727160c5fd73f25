// Transfer of a 16 KB program image to the simulated big servo by the eZek download blocks, on a
// pseudo-terminal paced at 19200 and 115200 baud: from the queueing of the stop and the download
// (what the Transfer button queues) to the motor's taking of the last block. Printed beside the
// bound of blocks x (270 bytes x 10 bits / baud + 50 ms), the 267 bytes of a block frame out
// and 3 in and the pause after each block, and the ratio to it (goal: within 110 %).
#include "BenchVerdict.h"
#include "BenchLink.h"
#include "SimLine.h"
#include "SimMotion.h"
#include "SimPresets.h"
#include "SimProgramModule.h"
#include "link/ComThread.h"
#include "link/ProgramModuleReply.h"
#include "platform/Messages.h"
#include "platform/WindowMessages.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <algorithm>
#include <string>
#include <thread>

namespace {

constexpr int Family = 6;
constexpr std::size_t ImageBytes = 16384;
constexpr std::size_t BlockBytes = 128;
constexpr double BlockWireBytes = 270;
constexpr double BlockPauseMs = 50;
constexpr int IdentifyBoundMs = 30000;
constexpr int TransferBoundMs = 120000;

// A stored image's look: its length first, then program bytes.
std::string Image()
{
    std::string image(ImageBytes, '\0');
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    image[0] = static_cast<char>(ImageBytes & 0xFF);
    image[1] = static_cast<char>(ImageBytes >> 8);
    return image;
}

// Seconds from the queueing to the last block; negative when the motor never got it.
double Measure(vxsim::TSimLine& line, int baud)
{
    vxsim::TSimMotor& motor = *line.Motor();
    vxsim::ApplyPreset(motor, Family);
    vxsim::ApplyFactoryValues(motor, Family, 4711);
    const auto program = vxsim::TSimProgramModule::Install(motor, Family);
    auto endpoint = std::make_shared<vxbench::TLinkEndpoint>();
    double seconds = -1;
    vxbench::WithIdentifiedLink(endpoint, vxbench::OnCom1(baud), [&](vx::ComThread& thread, vx::WindowId) {
        thread.FFirmwareVersion = 139;
        const std::string image = Image();
        const std::size_t blocks = (image.size() + BlockBytes - 1) / BlockBytes;
        const auto start = std::chrono::steady_clock::now();
        thread.QueueEZekCommand(vx::psStop, 0, 0);
        thread.QueueEZekDownload(image);
        if (vxbench::WaitFor([&] { return program->Blocks().size() >= blocks; }, TransferBoundMs))
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }, IdentifyBoundMs);
    return seconds;
}

} // namespace

int main()
{
    setenv("VELTRIX_NO_DEFAULT_COMS", "1", 1);
    const double blocks = static_cast<double>((ImageBytes + BlockBytes - 1) / BlockBytes);
    double worst = 0;
    for (int baud : {19200, 115200}) {
        auto line = vxsim::TSimLine::OnPty();
        setenv("VELTRIX_COM1", line->SlavePath().c_str(), 1);
        line->SetPacingBaud(baud);
        const double bound = blocks * (BlockWireBytes * 10.0 / baud + BlockPauseMs / 1000.0);
        const double seconds = Measure(*line, baud);
        if (seconds < 0) {
            std::printf("pty %6d baud  the motor did not take the image\n", baud);
            return vxbench::PrintNoFigure("program transfer at " + std::to_string(baud) + " baud", "at most 110 %");
        }
        std::printf("pty %6d baud  %.0f blocks in %7.2f s   bound %7.2f s   ratio %5.1f %%\n", baud, blocks, seconds,
                    bound, 100.0 * seconds / bound);
        worst = std::max(worst, 100.0 * seconds / bound);
    }
    const bool met = vxbench::PrintVerdict("program transfer, the slower " + vxbench::Format("%.1f %% of the bound", worst),
                                           "at most 110 %", worst <= 110.0);
    return met ? 0 : 1;
}
