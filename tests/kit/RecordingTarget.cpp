/*
 * Receives messages through a message window of its own, records them in order of arrival and then
 * runs the handler set for their code. The WaitFor overloads test those records through WaitUntil.
 */
#include "RecordingTarget.h"

#include "WaitUntil.h"

namespace vxtest {

TRecordingTarget::TRecordingTarget()
    : FWindow(std::make_unique<vx::TMessageWindow>([this](vx::TMessage& m) { Receive(m); }))
{
}

TRecordingTarget::~TRecordingTarget() = default;

vx::WindowId TRecordingTarget::Id() const
{
    return FWindow ? FWindow->Id() : vx::NoWindow;
}

void TRecordingTarget::DestroyWindow()
{
    // From here on Id returns NoWindow; the messages recorded so far stay.
    FWindow.reset();
}

void TRecordingTarget::OnCode(std::uint32_t code, THandler handler)
{
    FHandlers[code] = std::move(handler);
}

std::vector<TRecordedMessage> TRecordingTarget::MessagesWithCode(std::uint32_t code) const
{
    std::vector<TRecordedMessage> found;
    for (const auto& m : FMessages)
        if (m.Code == code)
            found.push_back(m);
    return found;
}

bool TRecordingTarget::WaitFor(const TPredicate& condition, int timeoutMs)
{
    return WaitUntil([&] { return condition(FMessages); }, timeoutMs);
}

bool TRecordingTarget::WaitFor(std::size_t count, int timeoutMs)
{
    return WaitUntil([&] { return FMessages.size() >= count; }, timeoutMs);
}

void TRecordingTarget::Receive(vx::TMessage& message)
{
    // Recorded before the handler runs, because the handler gets the message itself and may change
    // it; the record shows it as it arrived.
    FMessages.push_back({message.Code, message.WParam, message.LParam, message.Payload != nullptr});
    const auto handler = FHandlers.find(message.Code);
    if (handler != FHandlers.end())
        handler->second(message);
}

} // namespace vxtest
