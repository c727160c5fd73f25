#include "platform/qt/MessageWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace vx {

namespace {

class TMessageEvent : public QEvent {
public:
    explicit TMessageEvent(std::unique_ptr<TMessageEndpoint::TQueued> queued)
        : QEvent(static_cast<QEvent::Type>(TMessageWindow::EventType())), Queued(std::move(queued))
    {
    }
    std::unique_ptr<TMessageEndpoint::TQueued> Queued;
};

} // namespace

class TMessageWindow::TEndpoint : public TMessageEndpoint {
public:
    TEndpoint(TMessageWindow* window, THandler handler) : FWindow(window), FHandler(std::move(handler)) {}

    bool IsReceiverThread() const override
    {
        std::lock_guard lock(FMutex);
        return FWindow && QThread::currentThread() == FWindow->thread();
    }

    void Dispatch(TMessage& message) override { FHandler(message); }

    bool Enqueue(std::unique_ptr<TQueued> queued) override
    {
        // Posting under the lock: the window cannot be destroyed between the check and the post.
        std::lock_guard lock(FMutex);
        if (!FWindow)
            return false;
        auto* event = new TMessageEvent(std::move(queued));
        FPosted.fetch_add(1, std::memory_order_release);
        QCoreApplication::postEvent(FWindow, event);
        return true;
    }

    // Qt's queue of posted events already orders the sender's writes before the receiver's
    // reads, but with a lock the thread sanitizer cannot see; this pair says it in atomics.
    void TakePosted() const { (void)FPosted.load(std::memory_order_acquire); }

    void Close()
    {
        std::lock_guard lock(FMutex);
        FWindow = nullptr;
    }

private:
    mutable std::mutex FMutex;
    std::atomic<std::uint64_t> FPosted{0};
    TMessageWindow* FWindow;
    THandler FHandler;
};

TMessageWindow::TMessageWindow(THandler handler, QObject* parent)
    : QObject(parent), FEndpoint(std::make_shared<TEndpoint>(this, std::move(handler)))
{
    FId = RegisterWindow(FEndpoint);
}

TMessageWindow::~TMessageWindow()
{
    UnregisterWindow(FId);
    FEndpoint->Close();
    // Frees what is still queued and releases its senders.
    FEndpoint->TakePosted();
    QCoreApplication::removePostedEvents(this, EventType());
}

int TMessageWindow::EventType()
{
    static const int type = QEvent::registerEventType();
    return type;
}

bool TMessageWindow::event(QEvent* e)
{
    FEndpoint->TakePosted();
    if (e->type() == EventType()) {
        auto* message = static_cast<TMessageEvent*>(e);
        if (message->Queued)
            message->Queued->DeliverTo(*FEndpoint);
        return true;
    }
    return QObject::event(e);
}

} // namespace vx
