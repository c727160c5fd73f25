#include "platform/qt/MessageWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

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
        QCoreApplication::postEvent(FWindow, new TMessageEvent(std::move(queued)));
        return true;
    }

    void Close()
    {
        std::lock_guard lock(FMutex);
        FWindow = nullptr;
    }

private:
    mutable std::mutex FMutex;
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
    QCoreApplication::removePostedEvents(this, EventType());
}

int TMessageWindow::EventType()
{
    static const int type = QEvent::registerEventType();
    return type;
}

bool TMessageWindow::event(QEvent* e)
{
    if (e->type() == EventType()) {
        auto* message = static_cast<TMessageEvent*>(e);
        if (message->Queued)
            message->Queued->DeliverTo(*FEndpoint);
        return true;
    }
    return QObject::event(e);
}

} // namespace vx
