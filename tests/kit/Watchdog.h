#pragma once
// A bound for a call that may hang: past the bound the watchdog runs its release on its own
// thread (end the worker the call waits for), so that the test fails instead of hanging.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vxtest {

class TWatchdog {
public:
    TWatchdog(int boundMs, std::function<void()> release);
    // Stops the watch; a release already begun is waited for.
    ~TWatchdog();
    TWatchdog(const TWatchdog&) = delete;
    TWatchdog& operator=(const TWatchdog&) = delete;

    // True when the bound passed and the release ran.
    bool Fired() const { return FFired.load(); }

private:
    std::mutex FMutex;
    std::condition_variable FStop;
    bool FStopped = false;
    std::atomic<bool> FFired{false};
    std::thread FThread;
};

} // namespace vxtest
