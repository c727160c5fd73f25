#pragma once
// Manual and auto reset events and an interruptible sleep.
//
// Every wait also ends when the calling thread's worker is told to terminate
// (see Worker.h); on a thread that is no worker the waits end only by signal or time-out.
#include <condition_variable>
#include <mutex>

namespace vx {

enum class TWaitResult { Signaled, Timeout, Terminated };

class TEvent {
public:
    explicit TEvent(bool manualReset, bool initialState = false);
    TEvent(const TEvent&) = delete;
    TEvent& operator=(const TEvent&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;
    // timeoutMs < 0 waits without bound (but still ends on terminate).
    TWaitResult Wait(int timeoutMs);

private:
    const bool FManualReset;
    bool FSignaled;
    mutable std::mutex FMutex;
    std::condition_variable FCv;
};

// Sleeps timeoutMs milliseconds; returns Terminated early when the caller's worker is told
// to terminate, Timeout otherwise.
TWaitResult SleepMs(int timeoutMs);

} // namespace vx
