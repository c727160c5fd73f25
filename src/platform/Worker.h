#pragma once
// Worker thread base in place of the platform thread class.
//
// Threading contract: Start, Terminate, Terminated, WaitFor and Finished may be called from
// any thread. Execute runs on the worker's own thread. A thread is never killed: every
// blocking wait of this layer (TEvent::Wait, SleepMs, SendMessage, and waits that poll
// TerminateFd) returns early once Terminate was called on the worker that waits, so a
// bounded stop ends the thread. An owner whose WaitFor ran out must not destroy the worker;
// the destructor of a still-running worker terminates it and joins.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vx {

class TWorker {
public:
    TWorker();
    virtual ~TWorker();
    TWorker(const TWorker&) = delete;
    TWorker& operator=(const TWorker&) = delete;

    // Starts the thread once; later calls do nothing.
    void Start();
    bool Started() const { return FStarted.load(); }
    // Asks Execute to end and wakes every wait the worker is blocked in.
    void Terminate();
    bool Terminated() const { return FTerminated.load(); }
    // Waits up to timeoutMs (negative: without bound) for Execute to return.
    // True when it has returned (or never started); false when the bound ran out.
    bool WaitFor(int timeoutMs);
    bool Finished() const { return FFinished.load(); }
    // A file descriptor that becomes readable once Terminate was called; for poll().
    int TerminateFd() const { return FTerminateFd; }

    // The worker whose thread calls this, or null on any other thread.
    static TWorker* Current();

    // Registers a function that Terminate calls to wake a wait; returns a handle for removal.
    // Used by the waits of this layer; the function must not block.
    int AddWaker(std::function<void()> wake);
    void RemoveWaker(int handle);

protected:
    virtual void Execute() = 0;

private:
    void Run();

    std::thread FThread;
    std::atomic<bool> FStarted{false};
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FFinished{false};
    int FTerminateFd = -1;
    std::mutex FMutex;
    std::mutex FJoinMutex;
    std::condition_variable FFinishedCv;
    std::vector<std::pair<int, std::function<void()>>> FWakers;
    int FNextWaker = 1;
};

// A worker that runs a function; handy for tools and tests.
class TFunctionWorker : public TWorker {
public:
    explicit TFunctionWorker(std::function<void(TWorker&)> body) : FBody(std::move(body)) {}
    ~TFunctionWorker() override;

protected:
    void Execute() override { FBody(*this); }

private:
    std::function<void(TWorker&)> FBody;
};

// True when the calling thread is a worker that was told to terminate.
bool CurrentWorkerTerminated();

// How long an owner waits for a worker it told to terminate: every wait of this layer ends
// on terminate, so a worker that is still running past it is stuck in something else.
constexpr int WorkerStopBoundMs = 2000;

// The stop of an owned worker: Terminate, then a join of at most boundMs. A worker that has
// ended is destroyed and the pointer cleared: true. Past the bound the worker is left running
// and never destroyed (the pointer is released and the object left to the process): false,
// for the owner to report and to keep alive what the worker uses.
template <class T>
bool StopOwnedWorker(std::unique_ptr<T>& worker, int boundMs = WorkerStopBoundMs)
{
    if (!worker)
        return true;
    worker->Terminate();
    if (!worker->WaitFor(boundMs)) {
        (void)worker.release();
        return false;
    }
    worker.reset();
    return true;
}

} // namespace vx
