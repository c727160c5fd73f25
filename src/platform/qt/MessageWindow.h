#pragma once
// The Qt adapter of the message layer: a QObject that owns a window id and runs a handler for
// each message on the thread it lives on (the GUI thread), one custom QEvent type per message.
// Destroying it drops (and frees) what is still queued and releases senders as undelivered.
#include "platform/Messages.h"

#include <QObject>

#include <functional>
#include <memory>

namespace vx {

class TMessageWindow : public QObject {
    Q_OBJECT
public:
    using THandler = std::function<void(TMessage&)>;

    explicit TMessageWindow(THandler handler, QObject* parent = nullptr);
    ~TMessageWindow() override;

    WindowId Id() const { return FId; }

    // The QEvent type that carries messages.
    static int EventType();

protected:
    bool event(QEvent* e) override;

private:
    class TEndpoint;
    std::shared_ptr<TEndpoint> FEndpoint;
    WindowId FId = NoWindow;
};

} // namespace vx
