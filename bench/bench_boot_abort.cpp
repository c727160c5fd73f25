// Abort latency of the firmware loader: from the stop request to the end of the run (status 10
// is its last act), against the simulated boot loader on a pseudo-terminal. Three places, each
// stopped at several random moments: during the sync bursts of a motor that never answers
// them, during the block writes of a line paced at 57600 baud, and during a slow erase of
// kind 2. Prints the worst of each and of all (goal: under 1000 ms).
#include "BenchVerdict.h"
#include "BenchLink.h"
#include "SimBootLoader.h"
#include "SimLine.h"
#include "link/Crc.h"
#include "link/SerCom.h"
#include "platform/Messages.h"
#include "update/BootEntry.h"
#include "update/VoxLoad.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int ComPort = 9;
constexpr int Tries = 4;
constexpr double GoalMs = 1000;

using Clock = std::chrono::steady_clock;

void PutU16(std::vector<std::uint8_t>& out, unsigned v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutRecord(std::vector<std::uint8_t>& file, unsigned type, std::uint32_t parameter, const std::vector<std::uint8_t>& payload)
{
    const std::size_t start = file.size();
    file.push_back(0xAA);
    file.push_back(0x55);
    PutU16(file, type);
    PutU16(file, static_cast<unsigned>(payload.size()));
    PutU16(file, static_cast<unsigned>(payload.size() >> 16));
    PutU16(file, parameter & 0xFFFF);
    PutU16(file, parameter >> 16);
    file.insert(file.end(), payload.begin(), payload.end());
    const std::uint16_t crc = vx::Crc16Xmodem(file.data() + start, static_cast<unsigned>(file.size() - start));
    file.push_back(static_cast<std::uint8_t>(crc >> 8));
    file.push_back(static_cast<std::uint8_t>(crc));
}

// A header of the kind, two erases and blocks of 256 bytes with their block check.
std::string WriteContainer(const std::string& dir, int kind, int blocks)
{
    std::vector<std::uint8_t> file;
    // The kind in the parameter's low half, target 0; a version word and an empty description.
    PutRecord(file, 1, static_cast<std::uint32_t>(kind), std::vector<std::uint8_t>(100, 0));
    PutRecord(file, 3, 0, {3});
    PutRecord(file, 3, 0, {4});
    for (int b = 0; b < blocks; ++b) {
        std::vector<std::uint8_t> payload(256);
        for (int i = 0; i < 256; ++i)
            payload[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(b * 31 + i);
        const std::uint16_t crc = vx::Crc16Xmodem(payload.data(), 256);
        payload.push_back(static_cast<std::uint8_t>(crc >> 8));
        payload.push_back(static_cast<std::uint8_t>(crc));
        PutRecord(file, 2, static_cast<std::uint32_t>(0x10000 + b * 256), payload);
    }
    const std::string name = dir + "/kind" + std::to_string(kind) + ".vaf";
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return name;
}

struct TPlace {
    const char* Name;
    // Sets up the line and the simulator; returns the loader kind's container and the port rate.
    std::function<void(vxsim::TSimLine&, std::shared_ptr<vxsim::TSimBootLoader>&)> Setup;
    int Kind;
    int PortBaud;
    // True once the loader is where the stop is to land.
    std::function<bool(const vxsim::TSimBootLoader&)> Reached;
    int SpreadMs;
};

// The worst latency of the place in ms, or -1 when the loader never got there.
double Measure(const TPlace& place, const std::string& dir, std::mt19937& random)
{
    double worst = 0;
    for (int t = 0; t < Tries; ++t) {
        vx::BootPhase = vx::bpUndecided;
        vx::BootTries = 0;
        auto line = vxsim::TSimLine::OnPty();
        setenv(("VELTRIX_COM" + std::to_string(ComPort)).c_str(), line->SlavePath().c_str(), 1);
        std::shared_ptr<vxsim::TSimBootLoader> boot;
        place.Setup(*line, boot);
        vx::TVoxLoad loader(vx::NoWindow, std::make_unique<vx::TSerCom>(ComPort, place.PortBaud, 40000, 0));
        loader.LoadFile(WriteContainer(dir, place.Kind, 64));
        loader.Start();
        if (!vxbench::WaitFor([&] { return place.Reached(*boot); }, 30000, 1) || loader.Finished())
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, place.SpreadMs)(random)));
        const auto stop = Clock::now();
        loader.Terminate();
        loader.WaitFor(-1);
        worst = std::max(worst, std::chrono::duration<double, std::milli>(Clock::now() - stop).count());
    }
    return worst;
}

std::size_t WireBytes(const vxsim::TSimBootLoader& boot)
{
    std::size_t n = 0;
    for (const auto& chunk : boot.WireLog())
        n += chunk.Bytes.size();
    return n;
}

} // namespace

int main()
{
    char dir[] = "/tmp/vx_bench_abort_XXXXXX";
    if (!mkdtemp(dir))
        return 1;
    setenv("VELTRIX_NO_DEFAULT_COMS", "1", 1);
    std::mt19937 random(47);
    const TPlace places[] = {
        {"sync bursts (kind 0, no answer)",
         [](vxsim::TSimLine& line, std::shared_ptr<vxsim::TSimBootLoader>& boot) {
             boot = vxsim::TSimBootLoader::InstallInFirmware(line, 0, 19200);
             vxsim::TSimBootFaults faults;
             faults.NoBurstAnswer = true;
             boot->SetFaults(faults);
         },
         0, 19200, [](const vxsim::TSimBootLoader& boot) { return boot.InBoot() && WireBytes(boot) > 16384; }, 2500},
        {"block writes (kind 0, paced at 57600)",
         [](vxsim::TSimLine& line, std::shared_ptr<vxsim::TSimBootLoader>& boot) {
             line.SetPacingBaud(57600);
             boot = vxsim::TSimBootLoader::Install(line, 0, 57600);
         },
         0, 57600, [](const vxsim::TSimBootLoader& boot) { return boot.Blocks().size() >= 2; }, 1500},
        {"erase wait (kind 2, 20 s erase)",
         [](vxsim::TSimLine& line, std::shared_ptr<vxsim::TSimBootLoader>& boot) {
             boot = vxsim::TSimBootLoader::Install(line, 2, 19200);
             boot->SetEraseDelay(20000);
         },
         2, 19200,
         [](const vxsim::TSimBootLoader& boot) {
             const auto frames = boot.Frames();
             return std::any_of(frames.begin(), frames.end(), [](const auto& f) { return f.Bytes[0] == 0xA2; });
         },
         3000},
    };
    double worst = 0;
    bool reachedAll = true;
    for (const TPlace& place : places) {
        const TPlace& p = place;
        const double ms = Measure(p, dir, random);
        if (ms < 0) {
            std::printf("%-40s the loader never got there\n", p.Name);
            reachedAll = false;
            continue;
        }
        std::printf("%-40s worst of %d stops: %.1f ms\n", p.Name, Tries, ms);
        worst = std::max(worst, ms);
    }
    std::system(("rm -rf " + std::string(dir)).c_str());
    const bool met = vxbench::PrintVerdict("worst abort latency " + vxbench::Format("%.1f ms", worst) +
                                               (reachedAll ? "" : ", a place not reached"),
                                           vxbench::Format("under %.0f ms", GoalMs), reachedAll && worst < GoalMs);
    return met ? 0 : 1;
}
