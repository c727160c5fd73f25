#pragma once
// A message target for tests: records every message it receives on the GUI thread and lets a
// test answer chosen codes.
#include "platform/qt/MessageWindow.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace vxtest {

struct TRecordedMessage {
    std::uint32_t Code = 0;
    std::intptr_t WParam = 0;
    std::intptr_t LParam = 0;
    bool HadPayload = false;
};

class TRecordingTarget {
public:
    using THandler = std::function<void(vx::TMessage&)>;
    using TPredicate = std::function<bool(const std::vector<TRecordedMessage>&)>;

    TRecordingTarget();
    ~TRecordingTarget();

    vx::WindowId Id() const;
    // The window itself, e.g. to destroy it early with messages still queued.
    vx::TMessageWindow* Window() const { return FWindow.get(); }
    void DestroyWindow();

    // Runs handler (after recording) for every message with this code: it may set Result or
    // take the payload. Otherwise the payload is freed with the message.
    void OnCode(std::uint32_t code, THandler handler);

    const std::vector<TRecordedMessage>& Messages() const { return FMessages; }
    std::vector<TRecordedMessage> MessagesWithCode(std::uint32_t code) const;
    void Clear() { FMessages.clear(); }

    // Processes events until the condition holds or timeoutMs passed; returns whether it holds.
    bool WaitFor(const TPredicate& condition, int timeoutMs);
    // Waits until at least count messages were recorded.
    bool WaitFor(std::size_t count, int timeoutMs);

private:
    void Receive(vx::TMessage& message);

    std::vector<TRecordedMessage> FMessages;
    std::map<std::uint32_t, THandler> FHandlers;
    std::unique_ptr<vx::TMessageWindow> FWindow;
};

} // namespace vxtest
