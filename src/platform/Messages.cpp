/*
 * Routes messages from any thread to registered endpoints and lets a sender block for the
 * handler's answer. Posts and sends look up their target in TRegistry and queue a TQueued, whose
 * DeliverTo later runs the handler; a send on the receiver's own thread skips the queue. A
 * blocking send shares a TSendState with its queued message, and the two threads settle the
 * outcome through its phase, under its mutex. Shutdown and the worker's waker do not end a wait
 * themselves: they wake the sender, which then looks at the phase again.
 */
#include "platform/Messages.h"

#include "platform/Worker.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vx {

// Pending leads to Running and then Done, or straight to Undelivered. Whoever moves the phase out
// of Pending first, be it receiver, sender or the message's destructor, decides whether the
// handler runs.
enum class TSendPhase { Pending, Running, Done, Undelivered };

// Held by both the waiting sender and the queued message, so it lives until the later of them lets
// go. Result counts only once Phase is Done.
struct TSendState {
    std::mutex Mutex;
    std::condition_variable Cv;
    TSendPhase Phase = TSendPhase::Pending;
    std::intptr_t Result = 0;
    // The worker whose thread waits in the send (null: not a worker's thread).
    const TWorker* Sender = nullptr;
};

namespace {

// The senders whose handlers run on this thread now, innermost last.
thread_local std::vector<const TWorker*> HandledSenders;

// Marks a sender's handler as running on this thread for the handler's whole run.
class THandlingSend {
public:
    // A null sender is pushed too, which keeps push and pop paired; HandlingSendFrom never matches
    // null.
    explicit THandlingSend(const TWorker* sender) { HandledSenders.push_back(sender); }
    ~THandlingSend() { HandledSenders.pop_back(); }
    THandlingSend(const THandlingSend&) = delete;
    THandlingSend& operator=(const THandlingSend&) = delete;
};

class TRegistry {
public:
    // Never destroyed: a worker the program had to leave running at exit may still post.
    static TRegistry& Instance()
    {
        static TRegistry* const registry = new TRegistry;
        return *registry;
    }

    WindowId Add(std::shared_ptr<TMessageEndpoint> endpoint)
    {
        std::lock_guard lock(FMutex);
        const WindowId id = FNextId++;
        FEndpoints.emplace(id, std::move(endpoint));
        return id;
    }

    void Remove(WindowId id)
    {
        std::lock_guard lock(FMutex);
        FEndpoints.erase(id);
    }

    // The returned shared_ptr keeps the endpoint alive after the lock is released, even if Remove
    // runs meanwhile. Once messaging is closed every id looks unknown, which is how new posts and
    // sends fail.
    std::shared_ptr<TMessageEndpoint> Find(WindowId id)
    {
        std::lock_guard lock(FMutex);
        if (FClosed.load())
            return nullptr;
        auto it = FEndpoints.find(id);
        return it == FEndpoints.end() ? nullptr : it->second;
    }

    void WatchSend(TSendState* state)
    {
        std::lock_guard lock(FMutex);
        FSends.insert(state);
    }

    void UnwatchSend(TSendState* state)
    {
        std::lock_guard lock(FMutex);
        FSends.erase(state);
    }

    std::size_t WatchedSends()
    {
        std::lock_guard lock(FMutex);
        return FSends.size();
    }

    // Read by a waiting sender that holds its state's mutex, so without the registry's mutex:
    // the one lock order is the registry's mutex, then a state's (SetClosed).
    bool Closed() const { return FClosed.load(); }

    void SetClosed(bool closed)
    {
        // The flag is set before the walk, and a sender joins FSends before it reads the flag. So
        // a sender is either found here and woken, or sees the flag by itself. Locking each
        // state's mutex keeps the wake-up from falling between a sender's check and its wait.
        FClosed.store(closed);
        std::lock_guard lock(FMutex);
        for (TSendState* state : FSends) {
            std::lock_guard stateLock(state->Mutex);
            state->Cv.notify_all();
        }
    }

private:
    std::mutex FMutex;
    std::unordered_map<WindowId, std::shared_ptr<TMessageEndpoint>> FEndpoints;
    std::unordered_set<TSendState*> FSends;
    // Starts at 1, so that NoWindow (0) is not handed out.
    WindowId FNextId = 1;
    std::atomic<bool> FClosed{false};
};

// Sets the phase to Done however the handler leaves, so that no sender waits forever on a
// handler that threw.
class TFinishSend {
public:
    TFinishSend(TSendState& state, const TMessage& message) : FState(state), FMessage(message) {}
    ~TFinishSend()
    {
        std::lock_guard lock(FState.Mutex);
        FState.Result = FMessage.Result;
        FState.Phase = TSendPhase::Done;
        FState.Cv.notify_all();
    }

private:
    TSendState& FState;
    const TMessage& FMessage;
};

std::optional<std::intptr_t> WaitForHandler(TSendState& state)
{
    TRegistry& registry = TRegistry::Instance();
    TWorker* worker = TWorker::Current();
    int waker = 0;
    // The waker takes the state's mutex for the same reason as SetClosed: its notification cannot
    // slip in between this thread's check and its wait.
    if (worker)
        waker = worker->AddWaker([&state] {
            std::lock_guard lock(state.Mutex);
            state.Cv.notify_all();
        });
    registry.WatchSend(&state);
    std::optional<std::intptr_t> result;
    {
        std::unique_lock lock(state.Mutex);
        auto giveUp = [&] { return (worker && worker->Terminated()) || registry.Closed(); };
        for (;;) {
            // Done is looked at before giving up, so a finished handler's result is returned even
            // during shutdown.
            if (state.Phase == TSendPhase::Done) {
                result = state.Result;
                break;
            }
            if (state.Phase == TSendPhase::Undelivered)
                break;
            // A handler that already runs is waited for: the sender's buffer must outlive it.
            if (state.Phase == TSendPhase::Pending && giveUp()) {
                // DeliverTo finds this phase and skips the handler, which could otherwise use
                // buffers the sender has already released.
                state.Phase = TSendPhase::Undelivered;
                break;
            }
            state.Cv.wait(lock);
        }
    }
    // The state's mutex must be released by now. UnwatchSend takes the registry's mutex, and
    // holding both in this order could deadlock with SetClosed.
    registry.UnwatchSend(&state);
    if (worker)
        worker->RemoveWaker(waker);
    return result;
}

std::optional<std::intptr_t> Send(WindowId target, TMessage message)
{
    auto endpoint = TRegistry::Instance().Find(target);
    if (!endpoint)
        return std::nullopt;
    // Queuing here would make the thread wait for a handler that only it can run.
    if (endpoint->IsReceiverThread()) {
        endpoint->Dispatch(message);
        return message.Result;
    }
    auto queued = std::make_unique<TMessageEndpoint::TQueued>();
    queued->Message = std::move(message);
    auto state = std::make_shared<TSendState>();
    // Must be set before Enqueue, because the receiver's thread may start the handler at once.
    state->Sender = TWorker::Current();
    queued->Send = state;
    if (!endpoint->Enqueue(std::move(queued)))
        return std::nullopt;
    // A blocked sender must not keep the receiver alive: destroying the receiver is one of the
    // ways the wait ends.
    endpoint.reset();
    return WaitForHandler(*state);
}

} // namespace

TMessageEndpoint::TQueued::~TQueued()
{
    if (!Send)
        return;
    std::lock_guard lock(Send->Mutex);
    // After a delivery the phase is already Done, and after a sender gave up it is Undelivered, so
    // only a message that was never handled changes it here.
    if (Send->Phase == TSendPhase::Pending) {
        Send->Phase = TSendPhase::Undelivered;
        Send->Cv.notify_all();
    }
}

void TMessageEndpoint::TQueued::DeliverTo(TMessageEndpoint& endpoint)
{
    if (!Send) {
        endpoint.Dispatch(Message);
        return;
    }
    {
        std::lock_guard lock(Send->Mutex);
        if (Send->Phase != TSendPhase::Pending)
            return;  // the sender gave up; its buffers may be gone
        Send->Phase = TSendPhase::Running;
    }
    // These two are destroyed in reverse order: the sender leaves HandledSenders first, and only
    // then does the Done phase release it. The state's mutex is not held while the handler runs.
    TFinishSend finish(*Send, Message);
    const THandlingSend handling(Send->Sender);
    endpoint.Dispatch(Message);
}

bool HandlingSendFrom(const TWorker* sender)
{
    return sender && std::find(HandledSenders.begin(), HandledSenders.end(), sender) != HandledSenders.end();
}

WindowId RegisterWindow(std::shared_ptr<TMessageEndpoint> endpoint)
{
    return TRegistry::Instance().Add(std::move(endpoint));
}

void UnregisterWindow(WindowId id)
{
    TRegistry::Instance().Remove(id);
}

bool PostMessage(WindowId target, std::uint32_t code, std::intptr_t wParam, std::intptr_t lParam,
                 std::unique_ptr<TPayload> payload)
{
    // Built before the lookup, so the payload already has an owner and is freed on return if the
    // target is unknown.
    auto queued = std::make_unique<TMessageEndpoint::TQueued>();
    queued->Message.Code = code;
    queued->Message.WParam = wParam;
    queued->Message.LParam = lParam;
    queued->Message.Payload = std::move(payload);
    auto endpoint = TRegistry::Instance().Find(target);
    return endpoint && endpoint->Enqueue(std::move(queued));
}

std::optional<std::intptr_t> SendMessage(WindowId target, std::uint32_t code,
                                         std::intptr_t wParam, std::intptr_t lParam)
{
    TMessage message;
    message.Code = code;
    message.WParam = wParam;
    message.LParam = lParam;
    return Send(target, std::move(message));
}

std::optional<std::intptr_t> SendMessageHandlerOwned(WindowId target, std::uint32_t code,
                                                     std::intptr_t wParam, std::intptr_t lParam,
                                                     std::unique_ptr<TPayload> payload)
{
    TMessage message;
    message.Code = code;
    message.WParam = wParam;
    message.LParam = lParam;
    message.Payload = std::move(payload);
    return Send(target, std::move(message));
}

std::size_t BlockedSendCount()
{
    return TRegistry::Instance().WatchedSends();
}

void ShutdownMessaging()
{
    TRegistry::Instance().SetClosed(true);
}

void RestartMessaging()
{
    // Closing leaves the registered endpoints in place, so ids still registered work again from
    // here on.
    TRegistry::Instance().SetClosed(false);
}

} // namespace vx
