/*
 * Brings a device from its running firmware into the boot loader. Run repeats PassA until it has
 * decided how the device answers, then repeats PassB, which asks for the boot loader in the way
 * the loader kind needs and checks the reply. The phase and the try counter outlive the object, so
 * an attempt after a port failure goes on where the last one stopped. Pauses and bursts report a
 * stop request as a TSerErr, which Run tells from a real port error by asking the worker again.
 */
#include "update/BootEntry.h"

#include "link/MotorFraming.h"
#include "platform/Errors.h"
#include "platform/Worker.h"
#include "update/BootCommands.h"

#include <algorithm>

namespace vx {

namespace {

constexpr int StatusEntering = 1;
constexpr int StatusSwitchOffAndOn = 2;
constexpr int AllMotors = 255;
constexpr int WakeZeros = 10;
constexpr int StopWaitMs = 100;
constexpr int EnterFramePauseMs = 20;
constexpr int ModuleWakeWaitMs = 100;
constexpr int ProfiBusWaitMs = 300;
using boot::FallbackBaud;
constexpr int SilentPassesBeforeAdvice = 3;
constexpr int UnacknowledgedStopsBeforeBursts = 3;
// After the bursts' own time on the wire, the answer is given this long to arrive.
constexpr int AnswerMarginMs = 50;
constexpr int AnswerPollMs = 2;
constexpr int RateIndex57600 = 4;
constexpr int ProfiBusModule = 2;
constexpr int TwoZeroWakeModule = 6;

// These kinds have their pending input searched for the sync reply; for the others the first byte
// alone decides.
bool TakesAnswerOneByOne(int kind) { return kind == 1 || kind == 3; }

} // namespace

std::vector<std::uint8_t> SyncBurst(int syncByte)
{
    std::vector<std::uint8_t> burst(SyncBurstLength);
    // The length is even, so a burst ends with the sync byte and bursts sent back to back keep the
    // alternation.
    for (int i = 0; i < SyncBurstLength; ++i)
        burst[static_cast<std::size_t>(i)] = i % 2 == 0 ? 0xFF : static_cast<std::uint8_t>(syncByte);
    return burst;
}

// The burst is built here, so the container's sync byte must be set before; a later change does
// not reach it. The three references must outlive the entry.
TBootEntry::TBootEntry(TVoxLoadProtocol& protocol, TVoxLoadCore& container, std::atomic<bool>& rs485Request)
    : FProtocol(protocol), FContainer(container), FRs485Request(rs485Request), FBurst(SyncBurst(container.FSyncByte))
{
}

// Throws on a stop request, which leaves nested steps at once; Run then ends normally.
void TBootEntry::Pause(int ms)
{
    if (FTiming.Sleep(ms) == TWaitResult::Terminated)
        throw TSerErr(TSerErr::IoError, SerComText::Terminated);
}

void TBootEntry::SendZeros(int count)
{
    TSerCom& port = FProtocol.Port();
    for (int i = 0; i < count; ++i)
        port.PutByte(0);
    port.Send();
}

// Both exception types mean no answer, including a wait ended by a stop request; Run's loop
// condition notices the stop afterwards.
bool TBootEntry::Ping()
{
    try {
        FProtocol.SendCommand(0);
        FProtocol.GetReply(0);
        return true;
    } catch (const TErr&) {
    } catch (const TSerErr&) {
    }
    return false;
}

void TBootEntry::Run()
{
    // After a failed attempt the phase or the counter may already be further on; the entering
    // status is then not posted again.
    if (BootPhase != bpBurstsOnly && BootTries < SilentPassesBeforeAdvice)
        FProtocol.PostStatus(StatusEntering);
    TSerCom& port = FProtocol.Port();
    // Read before the first pass changes the rate: PassA goes back to it to reach the running
    // firmware.
    const int portBaud = port.GetBaudRate();
    try {
        while (BootPhase == bpUndecided && !CurrentWorkerTerminated())
            PassA(portBaud);
        while (!CurrentWorkerTerminated() && !PassB()) {
        }
    } catch (const TSerErr&) {
        // A wait cut short by the stop request ends the entry as the stop does.
        if (!CurrentWorkerTerminated())
            throw;
    }
    // Reached on success and on a stop, but not when a port error is thrown on. PassA may have
    // switched the timeouts off, so they are set again below.
    BootPhase = bpUndecided;
    BootTries = 0;
    port.Open();
    port.SetTimeouts(true);
}

// The boot loader's ping at its rate; without an answer the running firmware's stop frame.
void TBootEntry::PassA(int portBaud)
{
    TSerCom& port = FProtocol.Port();
    port.SetBaudRate(FContainer.FBootBaud);
    port.Open();
    // What an attempt that failed left on the line (a block's second status) is no answer.
    port.ClearInput();
    try {
        SendZeros(WakeZeros);
        FProtocol.SendCommand(0);
        FProtocol.GetReply(0);
        BootPhase = bpBootLoader;
        return;
    } catch (const TErr&) {
    } catch (const TSerErr&) {
    }
    // The first two tries use the rate the port had on entry, later ones the fallback rate, in
    // case the firmware is listening there.
    port.SetBaudRate(BootTries < 2 ? portBaud : FallbackBaud);
    port.Open();
    TMotorFraming(port).SendCommand(AllMotors, mcStop, false);
    Pause(StopWaitMs);
    port.SetTimeouts(false);
    int answer = -1;
    try {
        answer = port.ReadByte();
    } catch (const TSerErr&) {
        // A read that fails is just a missing acknowledgement, unless the loader was told to stop.
        if (CurrentWorkerTerminated())
            throw;
    }
    if (answer == TMotorFraming::AckByte) {
        // The rest of the acknowledgement must not pass for the burst's answer.
        port.ClearInput();
        BootPhase = bpAcknowledged;
        return;
    }
    // fetch_add returns the old count, so counting from 0 the fifth unacknowledged pass (old count
    // 4) changes to bursts. The counter restarts because ReadAnswer uses it too.
    if (BootTries.fetch_add(1) > UnacknowledgedStopsBeforeBursts) {
        BootTries = 0;
        BootPhase = bpBurstsOnly;
    }
}

bool TBootEntry::PassB()
{
    // A false return leaves the phase as it is, so Run comes back to the same branch.
    const int phase = BootPhase;
    if (phase == bpBootLoader) {
        Finish();
        return true;
    }
    if (phase != bpAcknowledged && phase != bpBurstsOnly)
        return false;
    // In the first pass the port still has the rate at which the stop was acknowledged, so this
    // must come before the change to the boot rate.
    if (phase == bpAcknowledged)
        SendEnterCommand();
    TSerCom& port = FProtocol.Port();
    switch (FContainer.FLoaderKind) {
    case 0:
        port.SetBaudRate(FContainer.FBootBaud);
        SendBursts(8);
        break;
    case 1:
    case 3:
        Pause(1);
        port.SetBaudRate(FContainer.FBootBaud);
        SendBursts(1);
        if (FContainer.FModuleType == ProfiBusModule)
            Pause(ProfiBusWaitMs);
        break;
    // This kind gets no bursts: the rate is set by protocol and a ping has to confirm it. A
    // failure only ends this pass.
    case 4:
        try {
            if (FProtocol.FAttempts < 3)
                FProtocol.SetBootBaud(RateIndex57600);
        } catch (const TErr&) {
            return false;
        } catch (const TSerErr&) {
            if (CurrentWorkerTerminated())
                throw;
            return false;
        }
        if (!Ping())
            return false;
        Finish();
        return true;
    case 2:
    case 5:
    case 7:
        port.SetBaudRate(FContainer.FBootBaud);
        SendBursts(1);
        break;
    // Other kinds count as reached without any check of an answer.
    default:
        Finish();
        return true;
    }
    if (ReadAnswer() == FContainer.FSyncReply) {
        Finish();
        return true;
    }
    // exchange clears the request as it reads it, so one request gives one ping.
    if (!FRs485Request.exchange(false))
        return false;
    port.Open();
    if (TakesAnswerOneByOne(FContainer.FLoaderKind))
        SendZeros(WakeZeros);
    if (!Ping())
        return false;
    Finish();
    return true;
}

// The kind's enter-boot command to every address; the module type 6 is woken first.
void TBootEntry::SendEnterCommand()
{
    TSerCom& port = FProtocol.Port();
    if (FContainer.FModuleType == TwoZeroWakeModule) {
        SendZeros(2);
        Pause(ModuleWakeWaitMs);
        port.ClearInput();
    }
    port.PurgeInput();
    const auto command = static_cast<std::uint8_t>(FContainer.FEnterBootCommand);
    for (int i = 0; i < 3; ++i)
        port.PutByte(command);
    port.PutByte(0xFF);
    port.PutByte(0x00);
    port.PutByte(TMotorFraming::EndSyncByte);
    const int kind = FContainer.FLoaderKind;
    // Kinds 0 and 5 get the second end byte in a write of its own after a pause; the others get
    // both together.
    if (kind == 0 || kind == 5) {
        port.Send();
        Pause(EnterFramePauseMs);
        port.PutByte(TMotorFraming::EndSyncByte);
        port.Send();
        Pause(EnterFramePauseMs);
        return;
    }
    port.PutByte(TMotorFraming::EndSyncByte);
    port.Send();
}

// A tty write returns once the bytes are queued, long before they are on the wire and the
// boot loader has answered them: the wait after the bursts stands for the port's drain.
void TBootEntry::SendBursts(int count)
{
    TSerCom& port = FProtocol.Port();
    // Taken before the writes, so time spent inside them counts towards the wait.
    const std::uint64_t start = FTiming.Now();
    for (int i = 0; i < count; ++i) {
        if (CurrentWorkerTerminated())
            throw TSerErr(TSerErr::IoError, SerComText::Terminated);
        port.WriteBlock(FBurst.data(), static_cast<unsigned>(FBurst.size()));
    }
    // Keeps the division below from dividing by zero.
    const int baud = std::max(1, port.GetBaudRate());
    // Ten bit times per byte: one burst at 19200 baud takes 20480000 / 19200 = 1066 ms, so the
    // wait ends 1116 ms after the start at the latest.
    const std::uint64_t wireMs = std::uint64_t{10} * 1000 * SyncBurstLength * static_cast<unsigned>(count) / static_cast<unsigned>(baud);
    const std::uint64_t deadline = start + wireMs + AnswerMarginMs;
    while (FTiming.Now() < deadline) {
        try {
            if (port.BytesWaiting() > 0)
                return;
        } catch (const TSerErr&) {
            // No error is raised here; ReadAnswer, which follows, queries the port again.
            return;
        }
        Pause(AnswerPollMs);
    }
}

int TBootEntry::ReadAnswer()
{
    TSerCom& port = FProtocol.Port();
    try {
        if (port.BytesWaiting() <= 0) {
            // Counting from 0, the fifth silent pass is the first to post the advice. Passes
            // counted in PassA before an acknowledgement bring it forward.
            if (BootTries.fetch_add(1) > SilentPassesBeforeAdvice)
                FProtocol.PostStatus(StatusSwitchOffAndOn);
            return -1;
        }
        port.ReadPending();
        if (!TakesAnswerOneByOne(FContainer.FLoaderKind))
            return port.GetByte();
        // Skips other bytes ahead of the reply; a negative value means the pending input is used
        // up.
        for (int b = port.GetByte(); b >= 0; b = port.GetByte())
            if (b == FContainer.FSyncReply)
                return b;
    } catch (const TSerErr&) {
        if (CurrentWorkerTerminated())
            throw;
    }
    return -1;
}

// Kinds 2, 3 and 4 go on at 57600 for their first attempts.
void TBootEntry::Finish()
{
    const int kind = FContainer.FLoaderKind;
    if (kind != 2 && kind != 3 && kind != 4)
        return;
    TSerCom& port = FProtocol.Port();
    try {
        if (FProtocol.FAttempts < 3)
            FProtocol.SetBootBaud(RateIndex57600);
        // Confirms that the device answers at the rate now set. Failing that, the port returns to
        // the boot rate and the entry still counts as done, since no exception leaves here.
        FProtocol.SendCommand(0);
        FProtocol.GetReply(0);
    } catch (const TErr&) {
        if (port.GetBaudRate() != FContainer.FBootBaud)
            port.SetBaudRate(FContainer.FBootBaud);
    } catch (const TSerErr&) {
        if (port.GetBaudRate() != FContainer.FBootBaud)
            port.SetBaudRate(FContainer.FBootBaud);
    }
}

} // namespace vx
