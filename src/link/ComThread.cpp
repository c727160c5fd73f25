// ComThread: life, the run loop with its failure classification, the link requests, the close
// step, pause and resume.
#include "link/ComThread.h"

#include "link/PortWait.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/WindowMessages.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace vx {

namespace {

constexpr int PortRingSize = 8192;
constexpr int StartPort = 2;
constexpr int StartBaud = 19200;
constexpr int StopFrameAttempts = 11;
constexpr int SyncAttempts = 11;
constexpr int ResumeSyncWaitMs = 500;
constexpr int ReconnectLimit = 4;
constexpr int LateReplyBytes = 9;
constexpr int ExitJoinMs = 1000;
// Without a hook the caller's thread only naps between looks at the worker.
constexpr int HooklessNapMs = 5;
// What a resume with sync allows the worker to take the request: an idle wait and a pass.
constexpr int ResumeTakeMs = 2000;

} // namespace

ComThread::ComThread(WindowId owner, int comOptions, TProcessMessages processMessages)
    : FOwner(owner),
      FComOptions(comOptions),
      FSerCom(StartPort, StartBaud, PortRingSize, 0),
      FFraming(FSerCom),
      FProcessMessages(std::move(processMessages))
{
    FSerCom.FOwner = owner;
    FFraming.FWlanTcp = (comOptions & coWlanTcp) != 0;
}

ComThread::~ComThread()
{
    // Every wait of the worker ends on terminate, so this join is bounded.
    Terminate();
    WaitFor(-1);
}

unsigned ComThread::ChangeLink(const TLinkChange& change)
{
    unsigned number = 0;
    {
        std::lock_guard lock(FSettingsMutex);
        if (change.Host)
            FHost = *change.Host;
        if (change.TcpPort)
            FTcpPort = *change.TcpPort;
        if (change.Address)
            RecordAddress(*change.Address);
        if (change.Port) {
            FRequestedPort = *change.Port;
            FBaud = change.Baud;
        }
        if (change.Port || change.Reopen)
            FReopen = true;
        number = ++FLinkChangesMade;
    }
    FIdleWake.Set();
    return number;
}

void ComThread::SetPortAndBaud(int port, int baud)
{
    std::lock_guard lock(FSettingsMutex);
    FRequestedPort = port;
    FBaud = baud;
    FReopen = true;
    ++FLinkChangesMade;
}

void ComThread::SetAddress(int address)
{
    std::lock_guard lock(FSettingsMutex);
    RecordAddress(address);
    ++FLinkChangesMade;
}

void ComThread::RecordAddress(int address)
{
    if (address == IpLinkAddress) {
        FRequestedIp = true;
    } else {
        FRequestedIp = false;
        FRequestedAddress = address;
    }
    FAddressChanged = true;
}

void ComThread::SetHost(const std::string& host)
{
    std::lock_guard lock(FSettingsMutex);
    FHost = host;
    ++FLinkChangesMade;
}

std::string ComThread::Host() const
{
    std::lock_guard lock(FSettingsMutex);
    return FHost;
}

void ComThread::SetTcpPort(const std::string& port)
{
    std::lock_guard lock(FSettingsMutex);
    FTcpPort = port;
    ++FLinkChangesMade;
}

void ComThread::SetProcessMessages(TProcessMessages processMessages)
{
    std::lock_guard lock(FHookMutex);
    FProcessMessages = std::move(processMessages);
}

void ComThread::Execute()
{
    UseFineTimerSlack();
    FState = csIdle;
    // A link asked for before the start is taken at once: the idle wait is for a closed port
    // with nothing to do.
    bool firstPass = true;
    try {
        while (!Terminated()) {
            if (!firstPass || !LinkRequestPending())
                RunStep();
            firstPass = false;
            EndOfPass();
            FCycleEvent.Set();
        }
    } catch (...) {
        SleepMs(IdleMs);
    }
    FMotorConnected = false;
    FExited = true;
}

void ComThread::RunStep()
{
    if (HoldWhilePaused()) {
        FIdleWake.Wait(IdleMs);
        return;
    }
    switch (FState.load()) {
    case csRunQueue: RunQueue(); break;
    case csConnect: DoConnect(); break;
    case csReconnect: DoReconnect(); break;
    case csWaitReset: DoWaitAfterReset(); break;
    case csWaitUser: SleepMs(WaitUserMs); break;
    case csDebugReport: DoDebugReport(); break;
    case csClosePort: DoClosePort(); break;
    case csIdle:
    default: FIdleWake.Wait(IdleMs); break;
    }
}

void ComThread::EndOfPass()
{
    if (FClosePort) {
        FState = csClosePort;
        return;
    }
    if (FResumeRequested.exchange(false))
        RunResume(FResumeSync);
    // Link requests made while paused wait for the resume.
    if (!FPaused && (FReopen || FAddressChanged))
        ApplyLinkRequest();
}

void ComThread::ApplyLinkRequest()
{
    const TLinkRequest request = TakeLinkRequest();
    FBootStateArmed = true;
    try {
        LinkLost(1);
        if (request.AddressChanged) {
            if (request.Ip) {
                FSerCom.FHost = request.Host;
                FSerCom.FIpMode = true;
                FSerCom.FTcpMode = FUseTcp;
            } else {
                SettleLinkRequest(request, [this] { FHost.clear(); });
                FSerCom.FHost.clear();
                if (FSerCom.FIpMode)
                    FSerCom.Close();
                FSerCom.FIpMode = false;
            }
        }
        if (request.Reopen) {
            FSerCom.Close();
            if (!FSerCom.FIpMode) {
                FSerCom.FTimeoutFactor = FTimeoutMultiplier;
                FSerCom.SetPort(request.Port);
                FSerCom.SetBaudRate(request.Baud);
            }
            SettleLinkRequest(request, [this] { FReopen = false; });
        }
        FSerCom.Open();
        FState = csConnect;
        FAddress = request.Address;
        SettleLinkRequest(request, [this] { FAddressChanged = false; });
        Post(WM_VX_STATUS, stCommOk, 0);
    } catch (const TSerErr& e) {
        Post(WM_VX_STATUS, stCommError, e.Code);
        FState = csIdle;
    } catch (...) {
        Post(WM_VX_STATUS, stCommError, 1);
        FState = csIdle;
    }
    ++FLinkRequestsDone;
    FLinkChangesDone = request.Change;
}

ComThread::TLinkRequest ComThread::TakeLinkRequest() const
{
    std::lock_guard lock(FSettingsMutex);
    TLinkRequest request;
    request.AddressChanged = FAddressChanged;
    request.Ip = FRequestedIp;
    request.Reopen = FReopen;
    request.Address = FRequestedAddress;
    request.Port = FRequestedPort;
    request.Baud = FBaud;
    request.Host = FHost;
    request.Change = FLinkChangesMade;
    return request;
}

void ComThread::DoClosePort()
{
    FClosePort = false;
    FMotorConnected = false;
    if (FStopFrame) {
        SendStopFrame();
        FStopFrame = false;
    }
    try {
        FSerCom.Close();
    } catch (...) {
    }
    if (FSerCom.IsOpen()) {
        // The pause that asked for the close learns it at once; the worker leaves the port
        // alone meanwhile, as it does for every pause.
        FCloseFailed = true;
    }
    FState = csIdle;
}

void ComThread::SendStopFrame()
{
    for (int attempt = 0; attempt < StopFrameAttempts; ++attempt) {
        try {
            FFraming.SendCommandByte(mcStop);
            FFraming.PutValue(static_cast<std::uint8_t>(FAddress.load()));
            FSerCom.PutByte(TMotorFraming::EndSyncByte);
            FSerCom.PutByte(TMotorFraming::EndSyncByte);
            FSerCom.Send();
            return;
        } catch (...) {
        }
    }
}

void ComThread::RunQueue()
{
    if (RetryModuleIdentification())
        return;
    if (FDebugReport.exchange(false))
        FState = csDebugReport;
    TComRequest request;
    bool fromRing = false;
    if (!TakeRequest(request, fromRing)) {
        FWorkEvent.Wait(NothingToDoWaitMs);
        return;
    }
    // Only the ProfiBus poll's own time-outs are exempt from a reconnect.
    if (request.Job != &ComThread::PollProfibusStatus)
        FProfibusPolling = false;
    try {
        (this->*request.Job)(request);
        FReconnectAttempts = 0;
        RequestDone(fromRing);
    } catch (...) {
        HandleJobFailure(std::current_exception());
    }
}

void ComThread::HandleJobFailure(std::exception_ptr failure)
{
    try {
        try {
            std::rethrow_exception(failure);
        } catch (const Exception&) {
            FState = csReconnect;
        } catch (const TSerErr& e) {
            if (e.Code == TSerErr::IoError && FProfibusPolling)
                return;
            FState = csReconnect;
            try {
                FSerCom.Receive(LateReplyBytes);
            } catch (...) {
                CountError();
            }
        } catch (...) {
            FState = csReconnect;
            CountError();
        }
    } catch (...) {
        ++FErrorCount;
    }
}

void ComThread::CountError()
{
    const int count = ++FErrorCount;
    PostLink(lkErrorCount, count);
}

void ComThread::DoReconnect()
{
    ++FReconnectAttempts;
    try {
        FSerCom.Open();
    } catch (...) {
        FReconnectAttempts = ReconnectLimit;
    }
    if (FReconnectAttempts < ReconnectLimit) {
        FState = csRunQueue;
        FSerCom.PurgeInput();
    } else {
        FState = csConnect;
        LinkLost(0);
    }
}

void ComThread::ProcessMessagesOnce()
{
    TProcessMessages hook;
    {
        std::lock_guard lock(FHookMutex);
        hook = FProcessMessages;
    }
    if (hook)
        hook();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(HooklessNapMs));
}

void ComThread::WaitInCaller(int ms)
{
    if (TWorker::Current() == this) {
        SleepMs(ms);
        return;
    }
    const std::uint64_t end = GetTickCount64() + static_cast<std::uint64_t>(ms < 0 ? 0 : ms);
    while (GetTickCount64() < end) {
        ProcessMessagesOnce();
    }
}

bool ComThread::HoldWhilePaused()
{
    // The caller owns the port until the resume: no step may touch it, whatever state a late
    // handler set meanwhile. The lock keeps this apart from the resume's own change of state.
    std::lock_guard lock(FPauseMutex);
    if (!FPaused || FState == csClosePort)
        return false;
    FState = csIdle;
    return true;
}

bool ComThread::WorkerRuns() const
{
    return Started() && !Finished() && !FExited;
}

bool ComThread::Pause(bool stopFrame)
{
    if (FPauseDepth++ > 0) {
        // A pause within a pause (a handler run by the outer one's wait, or a nested call):
        // the outer one may still be waiting, and this caller needs the port as well.
        if (stopFrame && FClosePort)
            FStopFrame = true;
        return AwaitIdle();
    }
    FCloseFailed = false;
    FPaused = true;
    FStopFrame = stopFrame;
    FClosePort = true;
    const bool idle = AwaitIdle();
    LinkLost(0);
    return idle;
}

bool ComThread::AwaitIdle()
{
    for (;;) {
        if (!FClosePort && FState == csIdle && !FCloseFailed)
            return true;
        if (!WorkerRuns()) {
            // No worker to hand the port over: the caller closes it.
            FClosePort = false;
            FStopFrame = false;
            FSerCom.Close();
            FState = csIdle;
            return !FSerCom.IsOpen();
        }
        // States that can no longer end in an idle link under this pause: also a worker
        // that waits for a handler this thread runs below the pause.
        if (!FPaused || FCloseFailed || HandlingSendFrom(this))
            return false;
        ProcessMessagesOnce();
    }
}

bool ComThread::Resume(bool sync)
{
    if (FPauseDepth > 0 && --FPauseDepth > 0)
        return true;  // an inner resume: the outer pause still holds the link
    if (!sync) {
        if (WorkerRuns() && FClosePort) {
            // The worker never took the pause's close: the port is still the worker's, which
            // closes it and then takes the resume.
            FResumeSync = false;
            FResumeRequested = true;
            FIdleWake.Set();
            return true;
        }
        // Only the open: nothing to wait for, so the caller does it at once.
        RunResume(false);
        return true;
    }
    // The worker reopens and synchronises, so that the caller's event loop runs meanwhile and
    // every wait of the exchange ends on terminate.
    const unsigned before = FResumesDone;
    FResumeSync = sync;
    FResumeRequested = true;
    FIdleWake.Set();
    // The worker's bound, and one idle wait and a pass for it to take the request.
    const std::uint64_t deadline = GetTickCount64() + static_cast<std::uint64_t>(ResumeBoundMs() + ResumeTakeMs);
    while (FResumesDone == before) {
        if (!WorkerRuns()) {
            // No worker to take it: the caller resumes, within the same bound.
            if (FResumeRequested.exchange(false))
                RunResume(sync);
            break;
        }
        if (GetTickCount64() >= deadline)
            return false;
        ProcessMessagesOnce();
    }
    return true;
}

int ComThread::SyncReplyWaitMs() const
{
    // The read time-out of a COM port for an acknowledgement: 200 ms times the factor plus
    // three characters of 10 bits and 1 ms each.
    const int factor = std::clamp(FTimeoutMultiplier.load(), TSerCom::MinTimeoutFactor, TSerCom::MaxTimeoutFactor);
    const int baud = std::max(FBaud.load(), 1);
    const int perChar = std::max(1, 10000 / baud + 1);
    return 200 * factor + 3 * perChar;
}

int ComThread::ResumeBoundMs() const
{
    const int replies = SyncAttempts + ModuleWakeWrites * ModuleWriteAttempts;
    return replies * SyncReplyWaitMs() + ResumeSyncWaitMs + PostResetWaitMs + Rs485WakeWaitMs;
}

// Runs on the worker (or on the caller without sync, or when no worker runs). The port's waits
// are bounded: over IP a silent motor would otherwise hold every attempt for the link's own
// receive wait.
void ComThread::RunResume(bool sync)
{
    const std::uint64_t start = GetTickCount64();
    bool opened = true;
    try {
        FSerCom.Open();
    } catch (...) {
        opened = false;
    }
    if (opened && sync) {
        FSerCom.SetWaitLimit(start + static_cast<std::uint64_t>(SyncAttempts * SyncReplyWaitMs()));
        SyncAfterResume();
        FSerCom.SetWaitLimit(start + static_cast<std::uint64_t>(ResumeBoundMs()));
        WaitInCaller(ResumeSyncWaitMs);
        try {
            SendPostResetCommand();
        } catch (...) {
        }
        FSerCom.SetWaitLimit(0);
    }
    FBootStateArmed = !FBootStateToldOnResume.exchange(false);
    {
        std::lock_guard lock(FPauseMutex);
        FState = csConnect;
        FPaused = false;
    }
    LinkLost(0);
    ++FResumesDone;
}

void ComThread::SyncAfterResume()
{
    for (int attempt = 0; attempt < SyncAttempts && !FSerCom.WaitLimitPassed() && !CurrentWorkerTerminated();
         ++attempt) {
        try {
            FFraming.SendCommand(FAddress, mcSync, true);
            return;
        } catch (...) {
        }
    }
}

bool ComThread::WaitForExit(int timeoutMs)
{
    if (!Started())
        return true;
    const std::uint64_t start = GetTickCount64();
    while (!FExited) {
        if (GetTickCount64() - start >= static_cast<std::uint64_t>(timeoutMs))
            return false;
        SleepMs(ExitPollMs);
    }
    return WaitFor(ExitJoinMs);
}

bool ComThread::IsAlive()
{
    return FCycleEvent.Wait(0) == TWaitResult::Signaled;
}

void ComThread::Post(std::uint32_t code, std::intptr_t wParam, std::intptr_t lParam)
{
    PostMessage(FOwner, code, wParam, lParam);
}

void ComThread::PostLink(int code, std::intptr_t lParam)
{
    Post(WM_VX_LINK, code, lParam);
}

void ComThread::LinkLost(std::intptr_t lParam)
{
    FMotorConnected = false;
    PostLink(lkLost, lParam);
}

} // namespace vx
