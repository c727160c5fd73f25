/*
 * Works off overdue timer deadlines one by one and judges each against a record of firings shared
 * by the whole process. Stop goes through Poll first, so firings already due still count. Fire
 * holds the lock for its whole verdict.
 */
#include "link/ConnectWatchdog.h"

#include <mutex>

namespace vx {

namespace {

struct TSharedFirings {
    std::mutex Mutex;
    bool EverFired = false;
    std::uint64_t LastFiring = 0;
    int Count = 0;
};

TSharedFirings& Shared()
{
    static TSharedFirings shared;
    return shared;
}

} // namespace

void TConnectWatchdog::Start(std::uint64_t now)
{
    if (FRunning)
        return;
    FRunning = true;
    FNextFiring = now + IntervalMs;
}

bool TConnectWatchdog::Poll(std::uint64_t now)
{
    bool lost = false;
    // Each Fire either stops the timer or moves FNextFiring on by 2000, so the loop ends.
    while (FRunning && FNextFiring <= now)
        lost = Fire(FNextFiring) || lost;
    return lost;
}

bool TConnectWatchdog::Stop(std::uint64_t now)
{
    const bool lost = Poll(now);
    FRunning = false;
    return lost;
}

bool TConnectWatchdog::Fire(std::uint64_t at)
{
    TSharedFirings& shared = Shared();
    std::lock_guard lock(shared.Mutex);
    // Started at 0 and restarted at each stop, the timer fires uncounted at 2000, counts 1 at 4000
    // and reaches 6 at 14000.
    if (shared.EverFired && at - shared.LastFiring <= RunGapMs) {
        shared.LastFiring = at;
        FRunning = false;
        if (++shared.Count >= FiringsToLose) {
            shared.Count = 0;
            return true;
        }
        return false;
    }
    shared.EverFired = true;
    shared.Count = 0;
    shared.LastFiring = at;
    FNextFiring = at + IntervalMs;
    return false;
}

void TConnectWatchdog::ResetSharedCount()
{
    TSharedFirings& shared = Shared();
    std::lock_guard lock(shared.Mutex);
    shared.EverFired = false;
    shared.LastFiring = 0;
    shared.Count = 0;
}

} // namespace vx
