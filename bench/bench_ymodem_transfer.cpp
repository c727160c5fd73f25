// YMODEM-1K to rb through the simulated YMODEM boot loader on a pseudo-terminal paced at
// 115200 baud both ways: one file of 20 KiB (or the KiB given as the argument). Prints the
// time per 1029-byte data block, measured between the first and the last full block, beside
// the wire time of the block and its acknowledgement at 10 bits a byte, and the ratio to it
// (goal: within 110 %).
#include "BenchVerdict.h"
#include "SimBootLoader.h"
#include "SimLine.h"
#include "SimRbProcess.h"
#include "link/SerCom.h"
#include "platform/Errors.h"
#include "update/YmodemPortLink.h"
#include "update/YmodemSender.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int Baud = 115200;
constexpr int ComPort = 9;
// The start byte, the block number, its complement and the two CRC bytes come on top of the data:
// 1024 + 5 = 1029 bytes on the wire.
constexpr int BlockBytes = vx::Ymodem::BlockData + 5;
constexpr double GoalRatio = 1.10;
// A boot frame of command 9 without data. 0xA9 + 0x00 + 0x57 = 0x100, so the bytes sum to zero
// modulo 256, as the simulated boot loader demands.
const std::uint8_t FirmwareReceiverCommand[] = {0xA9, 0x00, 0x57};

double Ms(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

} // namespace

int main(int argc, char** argv)
{
    const int kib = argc > 1 ? std::atoi(argv[1]) : 20;
    // Text that is no number ends here too, since atoi gives 0 for it. Two full blocks are the
    // least because the time per block is divided by their number less one.
    if (kib < 2) {
        std::fprintf(stderr, "usage: bench_ymodem_transfer [KiB, at least 2]\n");
        return 2;
    }
    if (!vxsim::TSimRbProcess::Available()) {
        std::fprintf(stderr, "%s is not installed\n", vxsim::TSimRbProcess::Program);
        return vxbench::PrintNoFigure("YMODEM block", vxbench::Format("at most %.0f %%", GoalRatio * 100));
    }
    std::vector<std::uint8_t> file(static_cast<std::size_t>(kib) * 1024);
    // i * 7 repeats every 256 bytes, so without the block index from i >> 10 neighbouring 1 KiB
    // blocks would be equal, and a swapped or doubled block could pass the final comparison.
    for (std::size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<std::uint8_t>(i * 7 + (i >> 10));

    auto line = vxsim::TSimLine::OnPty();
    line->SetPacingBaud(Baud);
    auto boot = vxsim::TSimBootLoader::Install(*line, 7, Baud);
    boot->SetIdentity(0x0300, 0, vxsim::TSimBootLoader::YmodemDeviceCode);
    setenv("VELTRIX_NO_DEFAULT_COMS", "1", 1);
    setenv(("VELTRIX_COM" + std::to_string(ComPort)).c_str(), line->SlavePath().c_str(), 1);

    std::vector<std::chrono::steady_clock::time_point> blockSent;
    int result = -1;
    try {
        vx::TSerCom port(ComPort, Baud, 10000, 0);
        port.Open();
        // Each progress call leaves one time stamp; their number and their spacing are judged
        // after the transfer.
        vx::TYmodemPortLink link(port, [&](int) { blockSent.push_back(std::chrono::steady_clock::now()); });
        vx::TYmodemSender sender(link);
        link.Write(FirmwareReceiverCommand, sizeof FirmwareReceiverCommand);
        if (sender.Await(vx::TYmodemStage::Header) == vx::TYmodemAnswer::Refused) {
            std::fprintf(stderr, "the receiver did not ask for the header\n");
            return vxbench::PrintNoFigure("YMODEM block", vxbench::Format("at most %.0f %%", GoalRatio * 100));
        }
        result = sender.Send(file.data(), static_cast<int>(file.size()), "dul85.bin");
    } catch (const vx::TSerErr& e) {
        std::fprintf(stderr, "failed: %s\n", e.Message.c_str());
        return vxbench::PrintNoFigure("YMODEM block", vxbench::Format("at most %.0f %%", GoalRatio * 100));
    }
    // The receiver may finish its file after Send has returned, hence the wait. The order matters:
    // at(0) would throw while no file is there.
    const bool received = boot->WaitForFiles(1, 10000) && boot->ReceivedFiles().at(0).Bytes == file;
    // The progress of every full block, then of the last (fill) block.
    const int fullBlocks = kib;
    // The default 20 KiB must give 20480 bytes and 21 stamps. With fewer stamps the index below
    // could run past the end.
    if (result != static_cast<int>(file.size()) || static_cast<int>(blockSent.size()) != fullBlocks + 1) {
        std::fprintf(stderr, "the transfer failed (%d)\n", result);
        return vxbench::PrintNoFigure("YMODEM block", vxbench::Format("at most %.0f %%", GoalRatio * 100));
    }
    // 20 full blocks have 19 intervals between their stamps. The handshake and the fill block stay
    // outside the figure.
    const double perBlockMs = Ms(blockSent.front(), blockSent[static_cast<std::size_t>(fullBlocks - 1)]) / (fullBlocks - 1);
    // One byte is added for the acknowledgement: 1030 * 10 bits at 115200 baud is about 89.4 ms,
    // so the goal allows about 98.4 ms.
    const double wireMs = (BlockBytes + 1) * 10.0 * 1000.0 / Baud;
    const double ratio = perBlockMs / wireMs;
    std::printf("YMODEM to rb, %d blocks of %d bytes at %d baud: %.1f ms a block, wire time with the acknowledgement "
                "%.1f ms, ratio %.1f %% (goal %.0f %%); file received intact: %s\n",
                fullBlocks, BlockBytes, Baud, perBlockMs, wireMs, ratio * 100, GoalRatio * 100, received ? "yes" : "no");
    const bool met = vxbench::PrintVerdict("YMODEM block " + vxbench::Format("%.1f %% of the wire time", ratio * 100) +
                                               (received ? "" : ", the file not received intact"),
                                           vxbench::Format("at most %.0f %%", GoalRatio * 100),
                                           ratio <= GoalRatio && received);
    return met ? 0 : 1;
}
