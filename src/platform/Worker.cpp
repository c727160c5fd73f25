#include "platform/Worker.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>

namespace vx {

namespace {
thread_local TWorker* tCurrentWorker = nullptr;
}

TWorker::TWorker()
{
    FTerminateFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (FTerminateFd < 0)
        throw std::runtime_error("cannot create the worker's terminate event");
}

TWorker::~TWorker()
{
    // Subclasses must stop their thread in their own destructor (their Execute may use their
    // members); this is the last line of defence, and it never kills: it terminates and joins.
    std::lock_guard join(FJoinMutex);
    if (FThread.joinable()) {
        Terminate();
        FThread.join();
    }
    close(FTerminateFd);
}

void TWorker::Start()
{
    bool expected = false;
    if (!FStarted.compare_exchange_strong(expected, true))
        return;
    FThread = std::thread([this] { Run(); });
}

void TWorker::Run()
{
    tCurrentWorker = this;
    try {
        Execute();
    } catch (...) {
        // A worker's body owns its failures; one that escapes ends the thread quietly
        // rather than the program.
    }
    tCurrentWorker = nullptr;
    {
        std::lock_guard lock(FMutex);
        FFinished = true;
    }
    FFinishedCv.notify_all();
}

void TWorker::Terminate()
{
    FTerminated = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = write(FTerminateFd, &one, sizeof one);
    // Wakers run under the lock, so that a wait that removes its waker cannot free what the
    // waker touches while it runs.
    std::lock_guard lock(FMutex);
    for (auto& [handle, wake] : FWakers)
        wake();
}

bool TWorker::WaitFor(int timeoutMs)
{
    if (!FStarted)
        return true;
    if (std::this_thread::get_id() == FThread.get_id())
        return false;
    std::unique_lock lock(FMutex);
    if (timeoutMs < 0)
        FFinishedCv.wait(lock, [this] { return FFinished.load(); });
    else
        FFinishedCv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return FFinished.load(); });
    if (!FFinished)
        return false;
    lock.unlock();
    std::lock_guard join(FJoinMutex);
    if (FThread.joinable())
        FThread.join();
    return true;
}

TWorker* TWorker::Current()
{
    return tCurrentWorker;
}

int TWorker::AddWaker(std::function<void()> wake)
{
    std::lock_guard lock(FMutex);
    const int handle = FNextWaker++;
    FWakers.emplace_back(handle, std::move(wake));
    return handle;
}

void TWorker::RemoveWaker(int handle)
{
    std::lock_guard lock(FMutex);
    std::erase_if(FWakers, [handle](const auto& entry) { return entry.first == handle; });
}

TFunctionWorker::~TFunctionWorker()
{
    if (Started()) {
        Terminate();
        WaitFor(-1);
    }
}

bool CurrentWorkerTerminated()
{
    TWorker* worker = TWorker::Current();
    return worker && worker->Terminated();
}

} // namespace vx
