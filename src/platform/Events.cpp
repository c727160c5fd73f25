/*
 * Implements events and a sleep on condition variables, such that a worker told to terminate
 * leaves its wait early. Each wait registers a waker with the current worker, blocks until its
 * predicate holds or time runs out, and removes the waker on return.
 */
#include "platform/Events.h"

#include "platform/Worker.h"

#include <chrono>

namespace vx {

namespace {

// Registers a waker with the calling thread's worker for the duration of one wait.
class TWakeOnTerminate {
public:
    TWakeOnTerminate(std::mutex& mutex, std::condition_variable& cv)
        : FWorker(TWorker::Current())
    {
        if (FWorker)
            FHandle = FWorker->AddWaker([&mutex, &cv] {
                // Taking the mutex keeps the notification from falling between a waiter's check of
                // its predicate and its going to sleep, where it would be lost.
                std::lock_guard lock(mutex);
                cv.notify_all();
            });
    }
    ~TWakeOnTerminate()
    {
        if (FWorker)
            FWorker->RemoveWaker(FHandle);
    }
    bool Terminated() const { return FWorker && FWorker->Terminated(); }

private:
    TWorker* FWorker;
    int FHandle = 0;
};

} // namespace

TEvent::TEvent(bool manualReset, bool initialState)
    : FManualReset(manualReset), FSignaled(initialState)
{
}

void TEvent::Set()
{
    {
        std::lock_guard lock(FMutex);
        FSignaled = true;
    }
    // A manual event stays set and lets all waiters through; an automatic one is used up by a
    // single waiter.
    if (FManualReset)
        FCv.notify_all();
    else
        FCv.notify_one();
}

void TEvent::Reset()
{
    std::lock_guard lock(FMutex);
    FSignaled = false;
}

bool TEvent::IsSet() const
{
    std::lock_guard lock(FMutex);
    return FSignaled;
}

TWaitResult TEvent::Wait(int timeoutMs)
{
    // Declared before the lock, so it is destroyed after it: RemoveWaker then runs without the
    // mutex that the waker itself needs.
    TWakeOnTerminate wake(FMutex, FCv);
    std::unique_lock lock(FMutex);
    auto ready = [&] { return FSignaled || wake.Terminated(); };
    if (timeoutMs < 0)
        FCv.wait(lock, ready);
    else
        FCv.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    // A signal takes precedence over termination and time-out. An automatic event is cleared under
    // the same lock, so no second waiter sees it.
    if (FSignaled) {
        if (!FManualReset)
            FSignaled = false;
        return TWaitResult::Signaled;
    }
    return wake.Terminated() ? TWaitResult::Terminated : TWaitResult::Timeout;
}

TWaitResult SleepMs(int timeoutMs)
{
    std::mutex mutex;
    std::condition_variable cv;
    TWakeOnTerminate wake(mutex, cv);
    std::unique_lock lock(mutex);
    // A negative time counts as zero here, unlike in Wait, where it means no limit.
    cv.wait_for(lock, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs), [&] { return wake.Terminated(); });
    return wake.Terminated() ? TWaitResult::Terminated : TWaitResult::Timeout;
}

} // namespace vx
