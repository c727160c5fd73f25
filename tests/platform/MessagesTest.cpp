// The message layer through its Qt adapter: order, payload ownership, sends and their release.
#include "platform/Events.h"
#include "platform/Messages.h"
#include "platform/Worker.h"
#include "platform/qt/MessageWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

using namespace vx;

namespace {

// A payload that counts how many of its kind are alive and how many were destroyed.
struct TCounted {
    // Atomic because worker threads construct payloads while the receiving thread destroys them.
    static inline std::atomic<int> Alive{0};
    static inline std::atomic<int> Destroyed{0};
    int Sender = 0;
    int Sequence = 0;
    TCounted(int sender, int sequence) : Sender(sender), Sequence(sequence) { ++Alive; }
    // A copy would not raise Alive, yet its destructor would lower it, so copying is ruled out to
    // keep the two counters exact.
    TCounted(const TCounted&) = delete;
    ~TCounted()
    {
        --Alive;
        ++Destroyed;
    }
};

// Ties the counted object to the payload by unique_ptr, so Alive drops when the payload is
// deleted, whoever holds it at that moment.
struct TCountedPayload : TPayload {
    std::unique_ptr<TCounted> Value;
};

std::unique_ptr<TPayload> CountedPayload(int sender, int sequence)
{
    auto payload = std::make_unique<TCountedPayload>();
    payload->Value = std::make_unique<TCounted>(sender, sequence);
    return payload;
}

// Runs the calling thread's event loop until done() holds, so window handlers execute inside this
// call and done() may read plain variables that they write. The timeout is checked between rounds,
// which means that a handler that blocks also delays the timeout.
bool ProcessUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

class MessagesTest : public ::testing::Test {
protected:
    // The counters are static and keep their values from one test to the next, so they start from
    // zero here.
    void SetUp() override
    {
        TCounted::Alive = 0;
        TCounted::Destroyed = 0;
    }
};

constexpr std::uint32_t kCode = 1025;

} // namespace

// Two workers post 50000 messages each while this thread drains them. Order is checked per sender
// through next, since the two streams may interleave in any way. The sender and sequence travel
// both in the payload and in WParam and LParam, so a payload attached to the wrong message is
// noticed too.
TEST_F(MessagesTest, TwoPostersKeepTheirOrderAndEveryPayloadIsFreedOnce)
{
    constexpr int kPerSender = 50000;
    std::vector<int> next(2, 0);
    int outOfOrder = 0;
    int received = 0;
    TMessageWindow window([&](TMessage& m) {
        auto* payload = dynamic_cast<TCountedPayload*>(m.Payload.get());
        ASSERT_NE(payload, nullptr);
        const int sender = payload->Value->Sender;
        if (payload->Value->Sequence != next[sender])
            ++outOfOrder;
        // Carries on from the number that came, so one gap counts once: if 5 arrives where 4 was
        // expected, the next expected number is 6.
        next[sender] = payload->Value->Sequence + 1;
        if (m.WParam != sender || m.LParam != payload->Value->Sequence)
            ++outOfOrder;
        ++received;
        // Half of the payloads are taken by the handler, the rest stay with the message.
        if (received % 2)
            m.TakePayload().reset();
    });
    // Declared after the window, so the workers are destroyed before the window that their lambdas
    // refer to. The lambdas copy s, because the loop variable is gone by the time a worker runs.
    std::vector<std::unique_ptr<TFunctionWorker>> senders;
    for (int s = 0; s < 2; ++s)
        senders.push_back(std::make_unique<TFunctionWorker>([&, s](TWorker&) {
            for (int i = 0; i < kPerSender; ++i)
                ASSERT_TRUE(PostMessage(window.Id(), kCode, s, i, CountedPayload(s, i)));
        }));
    for (auto& sender : senders)
        sender->Start();
    // The count 100000 is even, so the last payload stays with its message and is freed after the
    // handler returns. The condition is looked at between event rounds, by which time that has
    // happened.
    ASSERT_TRUE(ProcessUntil([&] { return received == 2 * kPerSender; }, 60000));
    for (auto& sender : senders)
        ASSERT_TRUE(sender->WaitFor(5000));
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(TCounted::Alive, 0);
    // Together with Alive being 0 this excludes both leaks and double frees.
    EXPECT_EQ(TCounted::Destroyed, 2 * kPerSender);
}

// No events are processed in this test, so the 1000 posts are still queued when the window is
// destroyed. Their payloads must then be freed without the handler running.
TEST_F(MessagesTest, QueuedPayloadsAreFreedWhenTheWindowGoesAway)
{
    int handled = 0;
    auto window = std::make_unique<TMessageWindow>([&](TMessage&) { ++handled; });
    const WindowId id = window->Id();
    TFunctionWorker poster([&](TWorker&) {
        for (int i = 0; i < 1000; ++i)
            PostMessage(id, kCode, 0, i, CountedPayload(0, i));
    });
    poster.Start();
    ASSERT_TRUE(poster.WaitFor(10000));
    EXPECT_EQ(TCounted::Alive, 1000);
    window.reset();
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(TCounted::Alive, 0);
    EXPECT_EQ(TCounted::Destroyed, 1000);
    // A post to the gone window fails and still frees its payload.
    EXPECT_FALSE(PostMessage(id, kCode, 0, 0, CountedPayload(0, 0)));
    EXPECT_EQ(TCounted::Alive, 0);
}

// A send blocks the worker until the handler has run here, which is why an address can be passed
// in WParam. The result goes back through the message: 21 in LParam is doubled to 42.
TEST_F(MessagesTest, SendFromWorkerReturnsTheHandlersResultAfterItRan)
{
    std::atomic<bool> handlerRan{false};
    char senderBuffer[] = "owned by the sender";
    std::string seen;
    TMessageWindow window([&](TMessage& m) {
        seen = reinterpret_cast<const char*>(m.WParam);
        handlerRan = true;
        m.Result = m.LParam * 2;
    });
    std::optional<std::intptr_t> result;
    bool ranBeforeReturn = false;
    TFunctionWorker sender([&](TWorker&) {
        result = SendMessage(window.Id(), kCode, reinterpret_cast<std::intptr_t>(senderBuffer), 21);
        // Copied right after the send returns; had it returned without waiting for the handler,
        // this could still be false.
        ranBeforeReturn = handlerRan;
    });
    sender.Start();
    // Events must be processed while the worker is blocked. Going straight to WaitFor would leave
    // both threads waiting for each other.
    ASSERT_TRUE(ProcessUntil([&] { return sender.Finished(); }, 10000));
    ASSERT_TRUE(sender.WaitFor(1000));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, 42);
    EXPECT_TRUE(ranBeforeReturn);
    EXPECT_EQ(seen, "owned by the sender");
}

// The receiver's thread learns, inside the handler and only there, which worker waits on it.
TEST_F(MessagesTest, TheHandlerOfASendKnowsItsSenderWaitsOnIt)
{
    // Serves as a worker that is not the sender, to show that the query tells workers apart and
    // does not merely report that some send is being handled.
    TFunctionWorker other([](TWorker& self) {
        while (!self.Terminated())
            SleepMs(5);
    });
    // A pointer filled in later, because the handler needs the worker and the worker's lambda
    // needs the window. It is set before the worker starts, so the handler finds it in place.
    TFunctionWorker* sender = nullptr;
    std::vector<bool> seen;
    TMessageWindow window([&](TMessage&) {
        seen = {HandlingSendFrom(sender), HandlingSendFrom(&other), HandlingSendFrom(nullptr)};
    });
    TFunctionWorker worker([&](TWorker&) { SendMessage(window.Id(), kCode, 0, 0); });
    sender = &worker;
    EXPECT_FALSE(HandlingSendFrom(sender));
    worker.Start();
    ASSERT_TRUE(ProcessUntil([&] { return worker.Finished(); }, 10000));
    EXPECT_EQ(seen, (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(HandlingSendFrom(sender)) << "after the handler returned";
    // A post from the same worker is no send: nobody waits on its handler.
    seen.clear();
    TFunctionWorker poster([&](TWorker&) { PostMessage(window.Id(), kCode, 0, 0); });
    // The handler reads this pointer when it runs, so it now asks about the poster. Since seen was
    // cleared, its becoming non-empty shows that the post was handled.
    sender = &poster;
    poster.Start();
    ASSERT_TRUE(ProcessUntil([&] { return !seen.empty(); }, 10000));
    EXPECT_EQ(seen, (std::vector<bool>{false, false, false}));
}

// The handler has run by the time SendMessage returns, although no events are processed. If the
// send were queued, this thread would wait for itself.
TEST_F(MessagesTest, SendOnTheReceiversThreadIsADirectCall)
{
    int calls = 0;
    TMessageWindow window([&](TMessage& m) {
        ++calls;
        m.Result = 7;
    });
    auto result = SendMessage(window.Id(), kCode, 0, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(result, std::optional<std::intptr_t>(7));
    EXPECT_EQ(SendMessage(NoWindow, kCode, 0, 0), std::nullopt);
}

TEST_F(MessagesTest, DestroyingTheReceiverReleasesABlockedSenderQuickly)
{
    auto window = std::make_unique<TMessageWindow>([](TMessage&) { FAIL() << "must not run"; });
    const WindowId id = window->Id();
    std::atomic<bool> sending{false};
    // Starts with a value, so that nullopt at the end can only come from SendMessage.
    std::optional<std::intptr_t> result = 1;
    std::atomic<long long> returnedAt{0};
    TFunctionWorker sender([&](TWorker&) {
        // Set before the call, so it does not prove that the send is queued; the wait below
        // therefore also looks at BlockedSendCount.
        sending = true;
        result = SendMessage(id, kCode, 0, 0);
        // Taken on the worker as soon as the send returns, so the measured time leaves out the end
        // of the thread.
        returnedAt = std::chrono::steady_clock::now().time_since_epoch().count();
    });
    sender.Start();
    // Without processing events, so the send stays queued.
    while (!sending || BlockedSendCount() == 0)
        std::this_thread::yield();
    QElapsedTimer timer;
    timer.start();
    const auto destroyedAt = std::chrono::steady_clock::now();
    window.reset();
    ASSERT_TRUE(sender.WaitFor(1000));
    EXPECT_EQ(result, std::nullopt);
    const auto releasedAfter = std::chrono::nanoseconds(returnedAt.load()) - destroyedAt.time_since_epoch();
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(releasedAfter).count(), 100);
}

// Covers the three ways such a payload can end: the handler takes it, leaves it in the message, or
// is not reached because there is no window. Destroyed must go up by exactly one each time, from 1
// to 3.
TEST_F(MessagesTest, HandlerOwnedPayloadIsFreedOnceWhetherTakenKeptOrUndelivered)
{
    bool take = true;
    TMessageWindow window([&](TMessage& m) {
        if (take)
            m.TakePayload().reset();
    });
    // Returns after the worker has finished, so the counters can be compared straight after the
    // call.
    auto sendFromWorker = [&](WindowId target) {
        std::optional<std::intptr_t> result;
        TFunctionWorker sender([&](TWorker&) {
            result = SendMessageHandlerOwned(target, kCode, 0, 0, CountedPayload(0, 0));
        });
        sender.Start();
        EXPECT_TRUE(ProcessUntil([&] { return sender.Finished(); }, 10000));
        sender.WaitFor(1000);
        return result;
    };
    EXPECT_TRUE(sendFromWorker(window.Id()).has_value());
    EXPECT_EQ(TCounted::Destroyed, 1);
    take = false;
    EXPECT_TRUE(sendFromWorker(window.Id()).has_value());
    EXPECT_EQ(TCounted::Destroyed, 2);
    EXPECT_FALSE(sendFromWorker(NoWindow).has_value());
    EXPECT_EQ(TCounted::Destroyed, 3);
    EXPECT_EQ(TCounted::Alive, 0);
}

TEST_F(MessagesTest, ShutdownReleasesABlockedSender)
{
    TMessageWindow window([](TMessage&) {});
    std::atomic<bool> sending{false};
    std::optional<std::intptr_t> result = 1;
    TFunctionWorker sender([&](TWorker&) {
        sending = true;
        result = SendMessage(window.Id(), kCode, 0, 0);
    });
    sender.Start();
    // Waits until the send is really blocked, without processing events that would let the handler
    // answer it.
    while (!sending || BlockedSendCount() == 0)
        std::this_thread::yield();
    ShutdownMessaging();
    const bool ended = sender.WaitFor(2000);
    // Messaging is restarted before the assertion, which leaves the function on failure and would
    // otherwise keep messaging shut down for later tests.
    RestartMessaging();
    ASSERT_TRUE(ended);
    EXPECT_EQ(result, std::nullopt);
    // The stale send is dropped, not run, when the loop gets to it.
    QCoreApplication::processEvents();
}
