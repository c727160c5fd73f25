#pragma once
// TTestThread: moves the motor back and forth for the Tests tab. It alternately queues
// register 43 := 1 and := 2 in the session's ComThread, optionally waits until a read of
// register 35 reports "in position" (bit 4), and dwells before the next write.
//
// Threading: the owner (GUI thread) sets FDelay1, FDelay2 and FWaitInPosition and calls
// Start and Stop; the thread reads them at every step. The thread never touches the port: it
// only queues writes and learns register 35 through a waiter of ComThread; it takes only values
// read after its write ran, never one that was on its way when the write was queued. The owner stops
// ComThread and destroys this thread (terminate and join) before it destroys either.
#include "platform/Events.h"
#include "platform/Worker.h"

#include "link/ComThread.h"

#include <atomic>

namespace vx {

class TTestThread : public TWorker {
public:
    static constexpr int PositionRegister = 43;
    static constexpr int StatusRegister = 35;
    static constexpr int InPositionBit = 0x10;
    static constexpr int WaitStepMs = 500;
    static constexpr int IdleWaitMs = 500;
    static constexpr int RingFullRetryMs = 50;
    static constexpr int AllMotors = 255;

    // Created with its thread not running; registers its waiter with comThread.
    explicit TTestThread(ComThread* comThread);
    ~TTestThread() override;

    // Starts a run (and the thread itself, the first time).
    void Start();
    // Ends the run at the thread's next step.
    void Stop();

    bool Running() const { return FRunning; }
    bool RunActive() const { return FStarted; }
    // The thread has noticed that no run is active.
    bool Idle() const { return FIdle; }

    std::atomic<int> FDelay1{1000};
    std::atomic<int> FDelay2{1000};
    std::atomic<bool> FWaitInPosition{true};

protected:
    void Execute() override;

private:
    enum TStep { stIdle, stWrite1, stWait1, stDwell1, stWrite2, stWait2, stDwell2 };

    TStep Write(int value, TStep waitStep, TStep dwellStep, TStep retryStep);
    TStep WaitInPosition(TStep waitStep, TStep nextStep);
    TStep Dwell(int delayMs, TStep nextStep);

    ComThread* FComThread;
    TEvent FEvent{false};
    // Wakes the idle step when a run starts.
    TEvent FStartEvent{false};
    TRegWaiter FWaiter;
    // ComThread's completed writes when the last write was queued: a register-35 value read
    // before that write ran says nothing about the new position.
    std::uint32_t FWriteMark = 0;
    std::atomic<bool> FStarted{false};
    std::atomic<bool> FRunning{false};
    std::atomic<bool> FIdle{false};
};

} // namespace vx
