// What the link benchmarks share: a bounded wait, and an endpoint that takes the protocol
// thread's reports without an event loop.
#pragma once

#include "link/ComThread.h"
#include "platform/Messages.h"
#include "platform/WindowMessages.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace vxbench {

inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs, int pollMs = 2)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
    return true;
}

// Notes the identification; Take sees every other report. Reports are dropped here, so a send
// returns undelivered.
class TLinkEndpoint : public vx::TMessageEndpoint {
public:
    bool IsReceiverThread() const override { return false; }
    void Dispatch(vx::TMessage&) override {}
    bool Enqueue(std::unique_ptr<TQueued> queued) override
    {
        const auto& m = queued->Message;
        if (m.Code == vx::WM_VX_LINK && m.WParam == vx::lkIdentified)
            Identified = true;
        Take(m);
        return true;
    }
    std::atomic<bool> Identified{false};

protected:
    virtual void Take(const vx::TMessage&) {}
};

// Runs a protocol thread, set up by configure, until it has identified the motor and taken up
// its queue, then the work with the thread and its owner; false when no motor was found.
inline bool WithIdentifiedLink(const std::shared_ptr<TLinkEndpoint>& endpoint,
                               const std::function<void(vx::ComThread&)>& configure,
                               const std::function<void(vx::ComThread&, vx::WindowId)>& work, int identifyBoundMs,
                               int pollMs = 2)
{
    const vx::WindowId owner = vx::RegisterWindow(endpoint);
    bool found = false;
    {
        vx::ComThread thread(owner, 0);
        configure(thread);
        thread.Start();
        found = WaitFor([&] { return endpoint->Identified && thread.FState == vx::csRunQueue; }, identifyBoundMs, pollMs);
        if (found)
            work(thread, owner);
        thread.Terminate();
        thread.WaitForExit(5000);
    }
    vx::UnregisterWindow(owner);
    return found;
}

// COM1 at the rate, to every motor.
inline std::function<void(vx::ComThread&)> OnCom1(int baud)
{
    return [baud](vx::ComThread& thread) {
        thread.SetAddress(255);
        thread.SetPortAndBaud(1, baud);
    };
}

} // namespace vxbench
