#pragma once
// A protocol thread started as the main window starts it (address 255, COM1 through the port
// map, suspended, then started) against a simulated motor on a pseudo-terminal at 19200 baud,
// with a recording target in place of the main window. The target answers WM_VX_ASKSAVE,
// WM_VX_CONNECTSTATE and WM_VX_MODIFIED as the main window does.
#include "RecordingTarget.h"
#include "ScopedEnv.h"
#include "SimIdentity.h"
#include "SimLine.h"
#include "SimPresets.h"
#include "WaitUntil.h"
#include "link/ComThread.h"
#include "link/qt/QtProcessMessages.h"
#include "platform/ComPortMap.h"
#include "platform/WindowMessages.h"

#include <atomic>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vxtest {

constexpr int SessionComPort = 1;
constexpr int SessionBaud = 19200;
// Identification reads settle and purge the line; a whole identification takes seconds.
constexpr int IdentifyBoundMs = 20000;

// Plays the main window's part for the messages the protocol thread waits on.
inline void InstallMainWindowAnswers(TRecordingTarget& target, vx::ComThread*& thread)
{
    target.OnCode(vx::WM_VX_ASKSAVE, [&thread](vx::TMessage& m) {
        if (!thread || m.LParam != 1)
            return;
        thread->FModified = false;
        thread->FState = vx::csConnect;
    });
    target.OnCode(vx::WM_VX_CONNECTSTATE, [&thread](vx::TMessage&) {
        if (thread)
            thread->FConnectFailures = 0;
    });
    target.OnCode(vx::WM_VX_MODIFIED, [&thread](vx::TMessage& m) {
        if (!thread)
            return;
        thread->FModified = (m.LParam & 1) != 0;
        thread->FAskedSave = !thread->FModified;
    });
}

inline bool Is(const TRecordedMessage& m, std::uint32_t code, std::optional<std::intptr_t> w = {},
               std::optional<std::intptr_t> l = {})
{
    return m.Code == code && (!w || m.WParam == *w) && (!l || m.LParam == *l);
}

inline std::size_t CountOf(const std::vector<TRecordedMessage>& all, std::uint32_t code,
                           std::optional<std::intptr_t> w = {}, std::optional<std::intptr_t> l = {})
{
    return static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [&](const auto& m) { return Is(m, code, w, l); }));
}

// Index of the first matching message at or after from, or npos.
inline std::size_t IndexOf(const std::vector<TRecordedMessage>& all, std::size_t from, std::uint32_t code,
                           std::optional<std::intptr_t> w = {}, std::optional<std::intptr_t> l = {})
{
    for (std::size_t i = from; i < all.size(); ++i)
        if (Is(all[i], code, w, l))
            return i;
    return std::string::npos;
}

inline std::size_t FramesWith(const vxsim::TSimLine& line, std::uint8_t command)
{
    const auto frames = line.Frames();
    return static_cast<std::size_t>(
        std::count_if(frames.begin(), frames.end(), [&](const auto& f) { return f.Command == command; }));
}

// COM9 mapped through the settings look-up to the simulator's line, and blocked on request
// (the open then fails at once, as for an unplugged adapter).
class TSwitchablePort {
public:
    static constexpr int Number = 9;
    explicit TSwitchablePort(const vxsim::TSimLine& line) : FPath(line.SlavePath())
    {
        vx::SetComPortSettingLookup([this](int port) -> std::optional<std::string> {
            if (port != Number)
                return std::nullopt;
            return FBlocked ? std::string("/nonexistent/veltrix-blocked") : FPath;
        });
    }
    ~TSwitchablePort() { vx::SetComPortSettingLookup({}); }
    void Block(bool blocked) { FBlocked = blocked; }

private:
    const std::string FPath;
    std::atomic<bool> FBlocked{false};
};

class TComSession {
public:
    explicit TComSession(int family = 0, int comOptions = 0)
        : Line(vxsim::TSimLine::OnPty()),
          Mapping("VELTRIX_COM" + std::to_string(SessionComPort), Line->SlavePath())
    {
        vxsim::ApplyPreset(Motor(), family);
        Line->SetPacingBaud(SessionBaud);
        Create(comOptions);
    }

    ~TComSession() { Stop(); }

    void Create(int comOptions)
    {
        Thread = std::make_unique<vx::ComThread>(Target.Id(), comOptions, vx::QtProcessMessages());
        ThreadPtr = Thread.get();
        InstallMainWindowAnswers(Target, ThreadPtr);
        Thread->SetAddress(255);
        Thread->SetPortAndBaud(SessionComPort, SessionBaud);
        Thread->FTimeoutMultiplier = 1;
    }

    void Start() { Thread->Start(); }

    void Stop()
    {
        if (!Thread)
            return;
        Thread->Terminate();
        Thread->WaitForExit(5000);
        Thread.reset();
        ThreadPtr = nullptr;
    }

    vxsim::TSimMotor& Motor() { return *Line->Motor(); }
    const std::vector<TRecordedMessage>& Messages() const { return Target.Messages(); }

    bool WaitFor(const TRecordingTarget::TPredicate& condition, int timeoutMs = IdentifyBoundMs)
    {
        return Target.WaitFor(condition, timeoutMs);
    }
    bool WaitForMessage(std::uint32_t code, std::optional<std::intptr_t> w = {}, std::optional<std::intptr_t> l = {},
                        std::size_t count = 1, int timeoutMs = IdentifyBoundMs)
    {
        return WaitFor([&](const auto& all) { return CountOf(all, code, w, l) >= count; }, timeoutMs);
    }
    bool WaitForIdentified(std::size_t count = 1, int timeoutMs = IdentifyBoundMs)
    {
        return WaitForMessage(vx::WM_VX_LINK, vx::lkIdentified, {}, count, timeoutMs);
    }
    // Identified and running requests, with the module look-ups that follow switched off so
    // that the line carries only what a test queues.
    bool StartAndIdentify()
    {
        Start();
        if (!WaitForIdentified())
            return false;
        Thread->FModuleRetries = 0;
        return WaitUntil([&] { return Thread->FState == vx::csRunQueue; }, IdentifyBoundMs);
    }

    std::unique_ptr<vxsim::TSimLine> Line;
    TScopedEnv Mapping;
    TRecordingTarget Target;
    vx::ComThread* ThreadPtr = nullptr;
    std::unique_ptr<vx::ComThread> Thread;
};

} // namespace vxtest
