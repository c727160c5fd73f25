/*
 * Waits on its own thread for the stop flag or the bound. The release runs with the mutex
 * unlocked, so the destructor can set the flag and then join.
 */
#include "Watchdog.h"

#include <chrono>

namespace vxtest {

TWatchdog::TWatchdog(int boundMs, std::function<void()> release)
    : FThread([this, boundMs, release = std::move(release)] {
          std::unique_lock lock(FMutex);
          if (FStop.wait_for(lock, std::chrono::milliseconds(boundMs), [this] { return FStopped; }))
              return;
          FFired = true;
          lock.unlock();
          release();
      })
{
}

TWatchdog::~TWatchdog()
{
    {
        std::lock_guard lock(FMutex);
        FStopped = true;
    }
    FStop.notify_all();
    FThread.join();
}

} // namespace vxtest
