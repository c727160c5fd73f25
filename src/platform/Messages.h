#pragma once
// Window ids and messages in place of window handles, PostMessage and SendMessage.
//
// Threading contract:
// - PostMessage and SendMessage may be called from any thread.
// - A receiver (TMessageEndpoint) dispatches on its own thread, one message at a time,
//   in the order each sender posted them (FIFO per receiver).
// - A posted message owns its payload: the handler may take it, otherwise it is freed with
//   the message, also when the receiver goes away with the message still queued.
// - SendMessage from another thread blocks until the handler ran. It returns no value
//   (undelivered) when the receiver is destroyed, messaging is shut down, or the sending
//   worker is told to terminate before the handler started; a handler that has started is
//   waited for as long as it runs (the sender's buffers must outlive it), so the receiver's
//   thread must never wait, inside that handler, for the sender: HandlingSendFrom tells it.
//   On the receiver's own thread it is a direct call.
// - A buffer that the sender passes by pointer in wParam/lParam with SendMessage stays the
//   sender's. SendMessageHandlerOwned gives a payload to the handler: it is freed exactly once,
//   by the handler or with the message when it was not delivered.
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace vx {

using WindowId = std::uint32_t;
constexpr WindowId NoWindow = 0;

// Base of every owned payload; TPayloadOf<T> wraps a value of any type.
struct TPayload {
    virtual ~TPayload() = default;
};

template <class T>
struct TPayloadOf : TPayload {
    T Value;
    explicit TPayloadOf(T value) : Value(std::move(value)) {}
};

template <class T>
std::unique_ptr<TPayload> MakePayload(T value)
{
    return std::make_unique<TPayloadOf<T>>(std::move(value));
}

struct TMessage {
    std::uint32_t Code = 0;
    std::intptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::unique_ptr<TPayload> Payload;
    // What the handler answers to a send.
    std::intptr_t Result = 0;

    // The payload's value when it holds a T, else null.
    template <class T>
    T* PayloadAs() const
    {
        auto* box = dynamic_cast<TPayloadOf<T>*>(Payload.get());
        return box ? &box->Value : nullptr;
    }
    // Takes the payload out of the message: the caller owns it from now on.
    std::unique_ptr<TPayload> TakePayload() { return std::move(Payload); }
};

// A receiving window. Implementations queue to their own thread (the Qt adapter) and call
// Dispatch there.
class TMessageEndpoint {
public:
    virtual ~TMessageEndpoint() = default;
    // True when the calling thread is the one that dispatches this endpoint's messages.
    virtual bool IsReceiverThread() const = 0;
    // Runs the handler; on the receiver's thread only.
    virtual void Dispatch(TMessage& message) = 0;

    struct TQueued;
    // Queues for the receiver's thread; returns false when the receiver can take no more
    // (it is going away). Called with the endpoint kept alive by the caller.
    virtual bool Enqueue(std::unique_ptr<TQueued> queued) = 0;
};

struct TSendState;

// One queued message; destroying it unhandled releases a waiting sender as undelivered.
struct TMessageEndpoint::TQueued {
    TMessage Message;
    std::shared_ptr<TSendState> Send;  // null for a posted message

    TQueued() = default;
    TQueued(const TQueued&) = delete;
    TQueued& operator=(const TQueued&) = delete;
    ~TQueued();
    // Runs the endpoint's handler on the receiver's thread (skipped for an abandoned send).
    void DeliverTo(TMessageEndpoint& endpoint);
};

// Registers a receiver and returns its id (never reused in a process).
WindowId RegisterWindow(std::shared_ptr<TMessageEndpoint> endpoint);
// Removes a receiver; messages queued for it afterwards are dropped (and freed).
void UnregisterWindow(WindowId id);

// Queues a message; false when the window does not exist (the payload is freed).
bool PostMessage(WindowId target, std::uint32_t code, std::intptr_t wParam, std::intptr_t lParam,
                 std::unique_ptr<TPayload> payload = nullptr);

// Runs the handler and returns its result, or nothing when undelivered.
std::optional<std::intptr_t> SendMessage(WindowId target, std::uint32_t code,
                                         std::intptr_t wParam, std::intptr_t lParam);
std::optional<std::intptr_t> SendMessageHandlerOwned(WindowId target, std::uint32_t code,
                                                     std::intptr_t wParam, std::intptr_t lParam,
                                                     std::unique_ptr<TPayload> payload);

class TWorker;
// True when the calling thread runs, somewhere below on its stack, the handler of a
// SendMessage that this worker's thread waits on: that worker cannot move until it returns.
bool HandlingSendFrom(const TWorker* sender);

// How many senders are blocked in SendMessage now; for diagnostics and tests.
std::size_t BlockedSendCount();

// Ends messaging for program shutdown: blocked sends return undelivered, later posts fail.
void ShutdownMessaging();
// Allows messaging again (tests that run several application lifetimes in one process).
void RestartMessaging();

} // namespace vx
