#pragma once
// Whole loader runs against the simulated boot loader on a pseudo-terminal mapped to a COM
// port: the simulator sits in its boot loader or runs its firmware in front of it, the loader
// thread runs a container, the test reads the statuses, the error log and what the simulator
// received.
#include "BootFixture.h"
#include "MemoryBootLine.h"
#include "update/VoxLoad.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vxtest {

// The values of the statuses with the given code, in order.
std::vector<int> ValuesOf(const std::vector<TStatus>& statuses, int code);

using TBytes = std::vector<std::uint8_t>;

// Bytes of a test block; seed makes the blocks differ.
TBytes BlockData(std::size_t size, std::uint8_t seed);

class LoadRunTest : public ::testing::Test {
protected:
    LoadRunTest();
    ~LoadRunTest() override;

    // What the last run wrote reaches the device it was written to, at the rate it was written
    // at, before another device takes the line or a new port sets another rate: a run's last
    // frame (the start command) can still be unread when its thread has ended.
    void SettleLine();
    // The simulator sits in the kind's boot loader, listening at the kind's rate.
    void SimInBoot(int kind);
    // The simulator runs its firmware at firmwareBaud.
    void SimInFirmware(int kind, int firmwareBaud);
    // The same, but the simulator is the far end of the loader's port in memory rather than on
    // the pseudo-terminal: for runs whose windows of real time (the stop frame's acknowledgement)
    // a loaded machine would miss.
    void SimInFirmwareInMemory(int kind, int firmwareBaud);

    // Creates the loader on a port at portBaud with the container loaded (and FGuard handed
    // over), without starting it.
    void Prepare(const TContainerBuilder& container, int portBaud, int moduleType = 0);
    // Prepare, then starts the thread.
    void Begin(const TContainerBuilder& container, int portBaud, int moduleType = 0);
    // Waits for the thread's end and for every message it posted.
    void Finish(int boundMs = 60000);
    void Run(const TContainerBuilder& container, int portBaud, int moduleType = 0, int boundMs = 60000)
    {
        Begin(container, portBaud, moduleType);
        Finish(boundMs);
    }
    // Processes messages until everything posted so far has arrived.
    void Drain();
    // Processes messages until a status with that code came.
    bool WaitForStatus(int code, int timeoutMs);

    std::vector<int> StatusCodes() const;
    // The statuses 8, 9 and 10 posted.
    std::vector<TStatus> FinalStatuses() const;
    std::vector<std::string> ErrorLog() const { return FLoader->ErrorLog(); }
    // The frames the boot loader answered (not ignored), each as its bytes.
    std::vector<TBytes> AnsweredFrames() const;

    std::unique_ptr<vxsim::TSimLine> FLine = vxsim::TSimLine::OnPty();
    TScopedEnv FMapping{"VELTRIX_COM" + std::to_string(BootComPort), FLine->SlavePath()};
    std::shared_ptr<vxsim::TSimBootLoader> FBoot;
    std::unique_ptr<TMemoryBootLine> FMemoryLine;
    TRecordingTarget FTarget;
    TTempDir FDir;
    std::unique_ptr<vx::TVoxLoad> FLoader;
    std::optional<std::uint16_t> FGuard;
    std::vector<TStatus> FStatuses;
    std::vector<TStatus> FVersions;
};

} // namespace vxtest
