// Workers end within their bound when told to terminate, whatever wait they are blocked in.
#include "platform/Events.h"
#include "platform/Messages.h"
#include "platform/Worker.h"
#include "platform/qt/MessageWindow.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <functional>
#include <string_view>

using namespace vx;

namespace {

struct TBlockingWait {
    const char* Name;
    std::function<void(TWaitResult&)> Wait;
};

} // namespace

TEST(WorkerTest, TerminateEndsEveryKindOfBlockingWait)
{
    TEvent neverSet(true);
    TEvent neverSetAuto(false);
    // A window whose loop never runs during the wait: the send stays queued.
    TMessageWindow window([](TMessage&) {});
    const TBlockingWait waits[] = {
        {"manual event", [&](TWaitResult& r) { r = neverSet.Wait(-1); }},
        {"auto event with bound", [&](TWaitResult& r) { r = neverSetAuto.Wait(600000); }},
        {"sleep", [&](TWaitResult& r) { r = SleepMs(600000); }},
        {"send", [&](TWaitResult& r) {
             r = SendMessage(window.Id(), 1025, 0, 0) ? TWaitResult::Signaled : TWaitResult::Terminated;
         }},
    };
    for (const auto& wait : waits) {
        SCOPED_TRACE(wait.Name);
        std::atomic<bool> waiting{false};
        TWaitResult result = TWaitResult::Signaled;
        TFunctionWorker worker([&](TWorker&) {
            waiting = true;
            wait.Wait(result);
        });
        worker.Start();
        while (!waiting)
            std::this_thread::yield();
        if (std::string_view(wait.Name) == "send")
            while (BlockedSendCount() == 0)
                std::this_thread::yield();
        EXPECT_FALSE(worker.WaitFor(20));  // still blocked
        worker.Terminate();
        ASSERT_TRUE(worker.WaitFor(2000));
        EXPECT_EQ(result, TWaitResult::Terminated);
    }
}

TEST(WorkerTest, EventsSignalAndResetAsTheirKindSays)
{
    TEvent manual(true);
    manual.Set();
    EXPECT_EQ(manual.Wait(0), TWaitResult::Signaled);
    EXPECT_EQ(manual.Wait(0), TWaitResult::Signaled);  // stays set
    manual.Reset();
    EXPECT_EQ(manual.Wait(10), TWaitResult::Timeout);

    TEvent automatic(false, true);
    EXPECT_EQ(automatic.Wait(0), TWaitResult::Signaled);
    EXPECT_EQ(automatic.Wait(10), TWaitResult::Timeout);  // consumed by the first wait

    TEvent handOver(false);
    TFunctionWorker setter([&](TWorker&) { handOver.Set(); });
    setter.Start();
    EXPECT_EQ(handOver.Wait(10000), TWaitResult::Signaled);
    EXPECT_TRUE(setter.WaitFor(2000));
}

TEST(WorkerTest, BoundedWaitForFailsWhileTheBodyRunsAndNothingIsKilled)
{
    TEvent release(true);
    std::atomic<bool> bodyEnded{false};
    TFunctionWorker worker([&](TWorker& self) {
        // Ignores terminate on purpose, like a body inside a long exchange.
        while (release.Wait(5) != TWaitResult::Signaled) {
        }
        bodyEnded = true;
    });
    worker.Start();
    worker.Terminate();
    EXPECT_FALSE(worker.WaitFor(50));
    EXPECT_FALSE(worker.Finished());
    release.Set();
    EXPECT_TRUE(worker.WaitFor(5000));
    EXPECT_TRUE(bodyEnded);
}

// The owners' stop: a worker that ends is destroyed; one that ignores the terminate is left
// running within the bound, never destroyed under its own feet.
TEST(WorkerTest, StopOwnedWorkerJoinsWithinTheBoundOrLeavesTheWorkerRunning)
{
    auto ending = std::make_unique<TFunctionWorker>([](TWorker& self) {
        while (!self.Terminated())
            SleepMs(5);
    });
    ending->Start();
    EXPECT_TRUE(StopOwnedWorker(ending));
    EXPECT_EQ(ending, nullptr);

    TEvent release(true);
    auto stuck = std::make_unique<TFunctionWorker>([&](TWorker&) {
        while (release.Wait(5) != TWaitResult::Signaled) {
        }
    });
    TFunctionWorker* const left = stuck.get();
    left->Start();
    EXPECT_FALSE(StopOwnedWorker(stuck, 100));
    EXPECT_EQ(stuck, nullptr);
    EXPECT_FALSE(left->Finished());
    release.Set();
    EXPECT_TRUE(left->WaitFor(5000));
    delete left;
}

TEST(WorkerTest, TerminateFdBecomesReadable)
{
    TFunctionWorker worker([](TWorker&) {});
    EXPECT_FALSE(worker.Terminated());
    worker.Terminate();
    EXPECT_TRUE(worker.Terminated());
    pollfd fd{worker.TerminateFd(), POLLIN, 0};
    EXPECT_EQ(poll(&fd, 1, 0), 1);
    EXPECT_EQ(poll(&fd, 1, 0), 1);  // stays readable for every later wait
    EXPECT_TRUE(worker.WaitFor(0));  // never started
}
