#pragma once
// The way into the boot loader: the boot loader's own ping first, else the running firmware's
// stop frame, its enter-boot command and the sync burst, pass after pass, until the boot loader
// answers, the RS485 request gets it through a ping, or the loader is told to stop.
//
// Threading: runs on the loader's thread. BootPhase and BootTries belong to the whole process
// (only one loader runs at a time); the RS485 request is raised by the GUI thread.
#include "platform/Clock.h"
#include "platform/Events.h"
#include "update/VoxLoadCore.h"
#include "update/VoxLoadProtocol.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace vx {

// 0 not decided, 1 the boot loader answers, 2 the running firmware acknowledged the stop frame,
// 3 no acknowledgement: bursts until the boot loader answers.
enum TBootPhase : std::uint8_t { bpUndecided = 0, bpBootLoader = 1, bpAcknowledged = 2, bpBurstsOnly = 3 };
inline std::atomic<std::uint8_t> BootPhase{bpUndecided};
// Silent passes of the boot entry.
inline std::atomic<std::uint8_t> BootTries{0};

constexpr int SyncBurstLength = 2048;
// 0xFF and the sync byte alternating, 0xFF first.
std::vector<std::uint8_t> SyncBurst(int syncByte);

// The entry's clock and pauses: the platform's; a program that plays the device faster than
// real time (the fuzz target) sets its own.
struct TBootTiming {
    std::function<std::uint64_t()> Now = GetTickCount64;
    std::function<TWaitResult(int ms)> Sleep = SleepMs;
};

class TBootEntry {
public:
    TBootEntry(TVoxLoadProtocol& protocol, TVoxLoadCore& container, std::atomic<bool>& rs485Request);

    // Brings the device into its boot loader at the kind's rate. Returns normally when it is
    // there or when the loader is told to stop (then BootPhase and BootTries are 0 again);
    // a failure of the port leaves both as they are for the next attempt.
    void Run();

    TBootTiming FTiming;

private:
    void PassA(int portBaud);
    // True when the boot loader is reached.
    bool PassB();
    void SendEnterCommand();
    // Sends the burst count times in whole blocks and waits until an answer is waiting or the
    // bursts' time on the wire has passed.
    void SendBursts(int count);
    // The answer byte of this pass, -1 when none.
    int ReadAnswer();
    bool Ping();
    void Finish();
    void SendZeros(int count);
    void Pause(int ms);

    TVoxLoadProtocol& FProtocol;
    TVoxLoadCore& FContainer;
    std::atomic<bool>& FRs485Request;
    std::vector<std::uint8_t> FBurst;
};

} // namespace vx
