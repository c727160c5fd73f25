// ComThread: the register jobs, the motor commands and the immediate read and write.
#include "link/ComThread.h"

#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/WindowMessages.h"

namespace vx {

namespace {

constexpr int ThrottledRegister = 204;
constexpr int ThrottleEvery = 10;
constexpr int ModeRegister = 2;
constexpr int SafeMode = 15;
constexpr int PassiveMode = 0;
constexpr int LoadDefaultsValue = 256;
constexpr int LoadDefaultsSettleMs = 200;

// Reads of register 204 that reached the read job, process-wide.
std::atomic<int> gThrottleCount{0};

} // namespace

// The header and status of a register read reply; a header that fails is a reply failure.
void ComThread::ReceiveReadReplyStart()
{
    try {
        FFraming.ReceiveReadReplyHeader();
    } catch (...) {
        throw ReplyFailure;
    }
    FFraming.ExpectStatusOk();
}

void ComThread::DoReadRegister(const TComRequest& request)
{
    const int reg = request.Args[TComRequest::ArgRegister];
    const int width = request.Args[TComRequest::ArgWidth];
    if (reg == ThrottledRegister && gThrottleCount.fetch_add(1) % ThrottleEvery == 0)
        return;
    int value = 0;
    if (ImageValue(reg, width, value)) {
        Post(WM_VX_REGVALUE, reg, value);
        return;
    }
    FFraming.SendReadRequest(FAddress, reg);
    ReceiveReadReplyStart();
    const int replyRegister = FFraming.GetU8();
    value = FFraming.ReadValue(width);
    // The value goes out before the wait after the end sync, so that the window takes it while
    // the line rests rather than while the next request is on its way.
    if (replyRegister == (reg & 0xFF)) {
        Post(WM_VX_REGVALUE, reg, value);
        ServeWaiters(reg, value);
    }
    // An answer for another register is dropped; the request is done either way.
    FFraming.WaitAfterEndSync();
}

void ComThread::DoWriteRegister(const TComRequest& request)
{
    const int reg = request.Args[TComRequest::ArgRegister];
    const int value = request.Args[TComRequest::ArgValue];
    FFraming.WriteRegister(FAddress, reg, value, request.Args[TComRequest::ArgWidth]);
    TMotorFraming::WaitTick();
    ++FWritesCompleted;
    Post(WM_VX_REGVALUE, reg, value);
    CountWriteDone(request);
}

void ComThread::DoCommand(const TComRequest& request)
{
    switch (const int code = request.Args[TComRequest::ArgCode]) {
    case ccSaveInFlash: SaveInFlash(); break;
    case ccResetMotor: ResetMotor(); break;
    case ccEnterSafeMode: EnterSafeMode(); break;
    case ccSync: Sync(); break;
    case ccLoadDefaults: LoadDefaults(); break;
    default: FFraming.SendCommand(FAddress, code, false); break;
    }
}

void ComThread::SaveInFlash()
{
    try {
        FFraming.SendCommand(FAddress, mcStop, true);
    } catch (...) {
    }
    RepeatUntilSilent(mcSaveInFlash, true);
    AfterRestartCommand();
}

void ComThread::ResetMotor()
{
    FFraming.WriteRegister(FAddress, ModeRegister, PassiveMode, 2);
    RepeatUntilSilent(mcReset, true);
    AfterRestartCommand();
}

// The motor acknowledges until it saves or restarts; a motor that keeps answering ends the
// repetition after RestartRepeatLimit frames, and so does a stop of the thread.
void ComThread::RepeatUntilSilent(int command, bool stopOnTerminate)
{
    for (int attempt = 0; attempt < RestartRepeatLimit; ++attempt) {
        if (stopOnTerminate && Terminated())
            return;
        try {
            FFraming.SendCommand(FAddress, command, true);
        } catch (...) {
            return;
        }
    }
}

void ComThread::AfterRestartCommand()
{
    SendPostResetCommand();
    if (FSerCom.FIpMode) {
        FState = csConnect;
        PostLink(lkBusyReconnect, 0);
    } else {
        FState = csWaitReset;
        PostLink(lkResetting, 0);
    }
}

void ComThread::EnterSafeMode()
{
    const std::uint64_t start = GetTickCount64();
    for (;;) {
        if (Terminated())
            return;
        FFraming.SendCommand(FAddress, mcStop, true);
        const int mode = ReadRegisterExchange(ModeRegister, 2);
        if (mode == SafeMode || mode == PassiveMode)
            return;
        if (GetTickCount64() - start >= static_cast<std::uint64_t>(SafeModeLimitMs))
            throw ReplyFailure;  // the motor never stopped
    }
}

// Takes the acknowledgement if one comes (older motors send none), so that no stale bytes
// are left for the next exchange; never fails for a missing one.
void ComThread::Sync()
{
    FFraming.SendCommand(FAddress, mcSync, false);
    try {
        FSerCom.Receive(3);
        FFraming.GetAck();
    } catch (...) {
        FSerCom.ClearInput();
    }
}

void ComThread::LoadDefaults()
{
    FFraming.SendCommandByte(mcWriteRegister);
    FFraming.PutValue(static_cast<std::uint8_t>(FAddress.load()));
    FFraming.PutValue(ModeRegister);
    FFraming.PutValue(4);
    const auto value = static_cast<std::uint32_t>(LoadDefaultsValue);
    for (int i = 0; i < 4; ++i)
        FFraming.PutValue(static_cast<std::uint8_t>(value >> (8 * i)));
    FFraming.SendEndSync();
    SleepMs(LoadDefaultsSettleMs);
    EnterWaitReset();
}

// The register read exchange; the reply must name the register asked for.
int ComThread::ReadRegisterExchange(int reg, int widthBytes)
{
    FFraming.SendReadRequest(FAddress, reg);
    int replyRegister = -1;
    const int value = FFraming.ReadRegisterReply(widthBytes, &replyRegister);
    if (replyRegister != (reg & 0xFF))
        throw ReplyFailure;
    return value;
}

int ComThread::ReadRegisterNow(int reg, bool width32)
{
    FFraming.SendReadRequest(FAddress, reg);
    FSerCom.Send();
    int replyRegister = -1;
    const int value = FFraming.ReadRegisterReply(width32 ? 4 : 2, &replyRegister);
    if (replyRegister != (reg & 0xFF))
        throw ReplyFailure;
    return value;
}

bool ComThread::WriteRegisterNow(int reg, int value, bool width32)
{
    const int n = width32 ? 4 : 2;
    TMotorFraming::CheckRegister(reg);
    FFraming.SendCommandByte(mcWriteRegister);
    FFraming.PutValue(static_cast<std::uint8_t>(FAddress.load()));
    FFraming.PutValue(static_cast<std::uint8_t>(reg));
    FFraming.PutValue(static_cast<std::uint8_t>(n));
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < n; ++i)
        FFraming.PutValue(static_cast<std::uint8_t>(bits >> (8 * i)));
    FFraming.SendEndSync();
    FSerCom.Send();  // a port failure here fails the write
    try {
        FSerCom.Receive(3);
        FFraming.GetAck();
        return true;
    } catch (const Exception&) {
        return false;
    } catch (const TSerErr&) {
        return false;
    }
}

} // namespace vx
