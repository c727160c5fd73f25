/*
 * A worker loop runs a small state machine: write a position, optionally wait for the in-position
 * bit, dwell, then do the same for the other position. Each step method returns the step to run
 * next, so the loop sees the terminate and run flags between steps. Start sets the run flag before
 * it signals the event, so the woken idle step finds it set.
 */
#include "link/TestThread.h"

namespace vx {

TTestThread::TTestThread(ComThread* comThread) : FComThread(comThread)
{
    FWaiter.Event = &FEvent;
    FWaiter.Register = StatusRegister;
    if (FComThread)
        FComThread->AddWaiter(&FWaiter);
}

TTestThread::~TTestThread()
{
    Terminate();
    WaitFor(-1);
    FRunning = false;
}

void TTestThread::Start()
{
    FStarted = true;
    FStartEvent.Set();
    TWorker::Start();
}

void TTestThread::Stop()
{
    FStarted = false;
}

void TTestThread::Execute()
{
    FRunning = true;
    TStep step = stWrite1;
    while (!Terminated()) {
        // Drops the pending step of a stopped run, so the next run begins again with position 1.
        if (!FStarted)
            step = stIdle;
        FIdle = step == stIdle;
        switch (step) {
        case stIdle:
            // Blocks until a run starts (or a while passes), instead of spinning.
            FStartEvent.Wait(IdleWaitMs);
            if (FStarted)
                step = stWrite1;
            break;
        case stWrite1: step = Write(1, stWait1, stDwell1, stWrite1); break;
        case stWait1: step = WaitInPosition(stWait1, stDwell1); break;
        case stDwell1: step = Dwell(FDelay1, stWrite2); break;
        case stWrite2: step = Write(2, stWait2, stDwell2, stWrite2); break;
        case stWait2: step = WaitInPosition(stWait2, stDwell2); break;
        case stDwell2: step = Dwell(FDelay2, stWrite1); break;
        }
    }
}

TTestThread::TStep TTestThread::Write(int value, TStep waitStep, TStep dwellStep, TStep retryStep)
{
    // Taken before queueing: if the write ran first and were counted in the mark, later reads
    // would not exceed it and the wait would go on.
    FWriteMark = FComThread->WritesCompleted();
    try {
        FComThread->QueueWriteRegister(AllMotors, PositionRegister, value, 2);
    } catch (int) {
        // A full ring: try the same write again shortly.
        SleepMs(RingFullRetryMs);
        return retryStep;
    }
    FEvent.Reset();
    return FWaitInPosition ? waitStep : dwellStep;
}

TTestThread::TStep TTestThread::WaitInPosition(TStep waitStep, TStep nextStep)
{
    if (FEvent.Wait(WaitStepMs) != TWaitResult::Signaled)
        return waitStep;
    // The signed difference survives a wrap of the counter: 2 - 0xFFFFFFFF gives 3.
    const bool afterWrite = static_cast<std::int32_t>(FWaiter.WritesBefore - FWriteMark) > 0;
    return afterWrite && (FWaiter.Value & InPositionBit) ? nextStep : waitStep;
}

TTestThread::TStep TTestThread::Dwell(int delayMs, TStep nextStep)
{
    if (delayMs > 0)
        SleepMs(delayMs);
    return nextStep;
}

} // namespace vx
