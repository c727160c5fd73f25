// The reversing test thread against the simulated motor's moves.
#include "ComThreadFixture.h"

#include "link/TestThread.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

using namespace vx;
using namespace vxtest;

namespace {

constexpr int MoveMs = 150;

// The motor's moves with a log: "1" and "2" for the writes of register 43, "I" for the first
// read of register 35 that reports the new position reached.
struct TMoveLog {
    std::mutex Mutex;
    std::string Events;
    std::int64_t InPositionAtUs = 0;
    bool Reported = true;
    bool NeverInPosition = false;

    std::string Take()
    {
        std::lock_guard lock(Mutex);
        return Events;
    }
    // The writes alone, without the arrivals.
    std::string Writes()
    {
        std::string writes = Take();
        std::erase(writes, 'I');
        return writes;
    }
    void Arrive(bool arrive)
    {
        std::lock_guard lock(Mutex);
        NeverInPosition = !arrive;
    }
};

std::shared_ptr<TMoveLog> InstallLoggedMoves(vxsim::TSimMotor& motor, bool neverInPosition = false)
{
    auto log = std::make_shared<TMoveLog>();
    log->NeverInPosition = neverInPosition;
    motor.SetWriteHook([log](vxsim::TSimMotor& m, int reg, std::int64_t nowUs) {
        if (reg != 43)
            return true;
        std::lock_guard lock(log->Mutex);
        m.LockedSetRegister(35, m.LockedRegister(35) & ~0x10);
        log->Events += std::to_string(m.LockedRegister(43));
        log->InPositionAtUs = nowUs + MoveMs * 1000;
        log->Reported = false;
        return true;
    });
    motor.SetReadHook([log](vxsim::TSimMotor& m, int reg, std::int64_t nowUs) {
        std::lock_guard lock(log->Mutex);
        if (reg == 35 && !log->NeverInPosition && nowUs >= log->InPositionAtUs) {
            m.LockedSetRegister(35, m.LockedRegister(35) | 0x10);
            if (!log->Reported)
                log->Events += "I";
            log->Reported = true;
        }
        return true;
    });
    return log;
}

struct TTestRun {
    TComSession Session{0};
    std::shared_ptr<TMoveLog> Log;
    std::unique_ptr<TTestThread> Test;

    explicit TTestRun(bool neverInPosition = false)
    {
        Log = InstallLoggedMoves(Session.Motor(), neverInPosition);
        Test = std::make_unique<TTestThread>(Session.Thread.get());
        Test->FDelay1 = 0;
        Test->FDelay2 = 0;
    }
    // As the main window closes: end the test thread, stop the protocol thread, and only then
    // destroy either (the protocol thread signals the test thread's waiter until it stops).
    ~TTestRun()
    {
        Test->Terminate();
        Test->WaitFor(-1);
        Session.Stop();
        Test.reset();
    }
    bool Connect()
    {
        if (!Session.StartAndIdentify())
            return false;
        Session.Thread->QueueReadRegister(255, 35, -1, true, 2);
        return true;
    }
    bool WaitForEvents(std::size_t count, int timeoutMs = 15000)
    {
        return WaitUntil([&] { return Log->Take().size() >= count; }, timeoutMs);
    }
};

TEST(TestThread, AlternatesTheTwoPositionsWaitingForEachArrival)
{
    TTestRun run;
    ASSERT_TRUE(run.Connect());
    run.Test->Start();
    ASSERT_TRUE(run.WaitForEvents(8));
    run.Test->Stop();
    EXPECT_EQ(run.Log->Take().substr(0, 8), "1I2I1I2I");
}

TEST(TestThread, WithoutTheWaitTheWritesGoOnRegardlessOfTheMotor)
{
    TTestRun run(true);
    ASSERT_TRUE(run.Connect());
    run.Test->FWaitInPosition = false;
    run.Test->Start();
    ASSERT_TRUE(run.WaitForEvents(4));
    run.Test->Stop();
    EXPECT_EQ(run.Log->Take().substr(0, 4), "1212");
}

TEST(TestThread, AMotorThatNeverArrivesHoldsTheRunAndARestartBeginsWithOne)
{
    TTestRun run(true);
    ASSERT_TRUE(run.Connect());
    run.Test->Start();
    ASSERT_TRUE(run.WaitForEvents(1));
    // Several reads of register 35 without bit 4 keep the thread waiting.
    const std::size_t reads = FramesWith(*run.Session.Line, 'P');
    ASSERT_TRUE(WaitUntil([&] { return FramesWith(*run.Session.Line, 'P') >= reads + 10; }, 10000));
    EXPECT_EQ(run.Log->Take(), "1");
    run.Test->Stop();
    ASSERT_TRUE(WaitUntil([&] { return run.Test->Idle(); }, 5000));
    run.Log->Arrive(true);
    run.Test->Start();
    ASSERT_TRUE(WaitUntil([&] { return run.Log->Writes().size() >= 3; }, 15000));
    EXPECT_EQ(run.Log->Writes().substr(0, 3), "112");
}

} // namespace
