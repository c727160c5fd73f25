#pragma once
// The connect watchdog of the IP link, run as deadlines on the port owner's thread instead
// of a timer on the GUI thread.
//
// A timer of IntervalMs is started with each IP connect and stopped by the connect's success
// or by the next receive. Its firings are counted process-wide: a firing at most RunGapMs after
// the previous one counts (and stops the timer), any other starts the count again (and the
// timer keeps running). The FiringsToLose-th counted firing means the link is lost: the owner
// closes the socket and reports it. Firings are worked off lazily, at the virtual moments they
// were due, whenever the owner calls Poll or Stop.
//
// Threading: one object per port, used by its owner's thread; the shared count is locked.
#include <cstdint>

namespace vx {

class TConnectWatchdog {
public:
    static constexpr std::uint64_t IntervalMs = 2000;
    static constexpr std::uint64_t RunGapMs = 4000;
    static constexpr int FiringsToLose = 6;

    // Starts the timer at now (a running timer keeps its phase).
    void Start(std::uint64_t now);
    // Works off the firings due by now; true when one of them lost the link.
    bool Poll(std::uint64_t now);
    // Poll, then stop the timer.
    bool Stop(std::uint64_t now);
    bool Running() const { return FRunning; }

    // Forgets the process-wide count (tests that start from a clean state).
    static void ResetSharedCount();

private:
    bool Fire(std::uint64_t at);

    bool FRunning = false;
    std::uint64_t FNextFiring = 0;
};

} // namespace vx
