// ComThread: the scope's sampling job (trigger, sampling start, sampling time) and the upload
// of the samples: delta-coded blocks on the stepper families, one sample per request on the
// others.
#include "link/ComThread.h"
#include "link/MotorKinds.h"
#include "link/SampleBitList.h"

#include "link/ScopeReplies.h"
#include "platform/Errors.h"
#include "platform/WindowMessages.h"

#include <algorithm>

namespace vx {

namespace {

constexpr int PositionRegister = 3;
constexpr int StatusRegister = 35;
constexpr int ControlRegister = 36;
constexpr int RecordCountRegister = 116;
constexpr int SampleStartRegister = 117;
constexpr int SampleControlRegister = 118;
// These states travel as the wParam of WM_VX_SAMPLESTATE, so the scope window must know the same
// numbers.
constexpr int StateWaiting = 1;
constexpr int StateDone = 2;
constexpr int StateSampling = 3;
constexpr int StatePreTrigger = 4;
constexpr int CaptionUpload = 87;
constexpr std::uint8_t ScopeCommand = 'S';
// The lParam of a state 2 for a sampling job that ended without running.
constexpr int NotRun = 1;
// Where a sampling request keeps its number.
constexpr int ArgSerial = 1;
// A write the motor did not acknowledge fails the job.
void Acknowledged(bool acknowledged)
{
    if (!acknowledged)
        throw ReplyFailure;
}

// The comparison is signed. An operator outside 0 to 3 always holds, so an edge-triggered wait
// with such an operator never sees the condition false and ends only by an abort or a stop.
bool Compare(int op, std::int32_t v, std::int32_t c)
{
    switch (op) {
    case 0: return v == c;
    case 1: return v != c;
    case 2: return v > c;
    case 3: return v < c;
    default: return true;
    }
}

// Families 0, 6 and 94 are settled before the group tests, so their values win whatever group they
// belong to. A family that no test matches keeps the value the set already had.
int CountsPerRev(int family, int current)
{
    if (family == 0)
        return 4096;
    if (family == 6 || family == 94)
        return 8000;
    if (IsStepperFamily(family))
        return 25600;
    if (IsBigServoFamily(family))
        return 8192;
    return current;
}

// The column of the motor's samples that fills each channel of the set: the channel's motor
// slot; -1 for a channel without one, which receives nothing.
std::vector<int> MotorColumns(const TSampleSet& set)
{
    std::vector<int> columns(set.Channels.size(), -1);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const SChannelData* channel = set.Channels[c].get();
        if (!channel)
            continue;
        if (channel->MotorSlot >= 0 && channel->MotorSlot < SampleChannelCount)
            columns[c] = channel->MotorSlot;
    }
    return columns;
}

} // namespace

// The worker uses the setup through the bare pointer, so it must stay alive until the window gets
// StateDone; DoSampling does not touch it after that post.
bool ComThread::QueueSampling(WindowId scopeWindow, SSampleSetup* setup)
{
    if (!setup || !SampleSetupFault(*setup, FFamily).empty())
        return false;
    TComRequest request;
    request.Job = &ComThread::DoSampling;
    request.Args[TComRequest::ArgWindow] = static_cast<int>(scopeWindow);
    // A fresh number for each request lets DoSampling tell a repeated run from a new job, even
    // when the setup is the same object.
    request.Args[ArgSerial] = ++FSamplingSerial;
    request.Object = setup;
    // Cleared before the request is queued. Cleared afterwards, it could wipe out an abort meant
    // for this very job.
    FAbortSampling = false;
    return EnqueueRequest(std::move(request), true);
}

// The set is written by the worker through the bare pointer and must live until
// WM_VX_SCOPEUPLOADDONE arrives.
bool ComThread::QueueScopeUpload(WindowId scopeWindow, TSampleSet* set)
{
    if (!set)
        return false;
    TComRequest request;
    request.Job = &ComThread::DoScopeUpload;
    request.Args[TComRequest::ArgWindow] = static_cast<int>(scopeWindow);
    request.Object = set;
    FAbortSampling = false;
    return EnqueueRequest(std::move(request), true);
}

// Sends the last message that the job itself would have sent, so the window does not wait forever:
// a sampling counts as not run, an upload as 0 samples. Other jobs need no message.
void ComThread::PostDiscardedScopeJob(const TComRequest& request)
{
    const auto scope = static_cast<WindowId>(request.Args[TComRequest::ArgWindow]);
    if (request.Job == &ComThread::DoSampling)
        PostMessage(scope, WM_VX_SAMPLESTATE, StateDone, NotRun);
    else if (request.Job == &ComThread::DoScopeUpload)
        PostMessage(scope, WM_VX_SCOPEUPLOADDONE, 0, 0);
}

// Only raises the flag. The trigger waits and the upload loops look at it once per round, and both
// jobs look at it when they start. Once sampling has been started, the sleeps in RunTrigger are
// not cut short by it.
void ComThread::AbortSampling()
{
    FAbortSampling = true;
}

void ComThread::SampleSleep(int ms)
{
    // Ends early when the thread is told to stop.
    SleepMs(std::max(ms, 0));
}

void ComThread::DoSampling(const TComRequest& request)
{
    const auto scope = static_cast<WindowId>(request.Args[TComRequest::ArgWindow]);
    SSampleSetup& setup = *static_cast<SSampleSetup*>(request.Object);
    const int family = FFamily;
    // Run again after a failure, the job would move the motor a second time from wherever the
    // failure left it. Aborted while it waited in the ring, it must not move it at all. A
    // family changed since the record was queued cannot sample it.
    const bool again = request.Args[ArgSerial] == FLastSamplingBegun;
    // Noted before anything is sent to the motor, so a failure at any later step marks this
    // request as begun.
    FLastSamplingBegun = request.Args[ArgSerial];
    if (again || FAbortSampling || !SampleSetupFault(setup, family).empty()) {
        PostMessage(scope, WM_VX_SAMPLESTATE, StateDone, NotRun);
        return;
    }
    // The stepper families are told only the samples after the trigger: 1000 samples with 200
    // before the trigger write 800.
    if (IsStepperFamily(family))
        Acknowledged(WriteRegisterNow(RecordCountRegister, setup.SampleCount[family] - setup.PreTriggerSamples, false));
    RunTrigger(scope, setup);
    PostMessage(scope, WM_VX_SAMPLESTATE, StateDone, 0);
}

// Runs the trigger and the sampling; false when the wait was aborted before sampling began.
bool ComThread::RunTrigger(WindowId scope, SSampleSetup& setup)
{
    auto post = [&](int state) { PostMessage(scope, WM_VX_SAMPLESTATE, state, 0); };
    switch (setup.TriggerKind) {
    case tkSingleMove: {
        post(StateSampling);
        // The position is read before sampling starts, so that only the move command lies between
        // the start and the motion and the beginning of the move is recorded. The target is
        // absolute: from 1000 with a distance of 500 it is 1500.
        const int p = ReadRegisterNow(PositionRegister, true);
        StartSampling(setup);
        Acknowledged(WriteRegisterNow(PositionRegister, p + setup.Distance, true));
        SampleSleep(setup.SampleWait);
        return true;
    }
    case tkForwardBackward: {
        post(StateSampling);
        const int p = ReadRegisterNow(PositionRegister, true);
        StartSampling(setup);
        Acknowledged(WriteRegisterNow(PositionRegister, p + setup.MaxDistance, true));
        SampleSleep(setup.ForwardMoveTime);
        // Goes back to the position read at the start rather than by a distance, so an unfinished
        // forward move does not shift the end point.
        Acknowledged(WriteRegisterNow(PositionRegister, p, true));
        SampleSleep(setup.BackMoveWait);
        return true;
    }
    case tkManual:
        PreTriggerStep(scope, setup);
        post(StateSampling);
        StartSampling(setup);
        SampleSleep(setup.SampleWait);
        return true;
    case tkRegister:
        PreTriggerStep(scope, setup);
        post(StateWaiting);
        if (!WaitRegisterCondition(setup))
            return false;
        break;
    case tkBit:
        if (!WaitBitCondition(setup))
            return false;
        break;
    default:
        return false;  // refused when queued; never reached
    }
    // Both waiting triggers meet here once their condition is met. The sleep gives the motor time
    // to take its samples before StateDone is posted.
    post(StateSampling);
    StartSampling(setup);
    SampleSleep(setup.SampleWait);
    return true;
}

// Does nothing on families other than the steppers. The trigger is not watched during the sleep,
// so a condition that comes and goes within PreTriggerTime is missed.
void ComThread::PreTriggerStep(WindowId scope, const SSampleSetup& setup)
{
    if (!IsStepperFamily(FFamily))
        return;
    Acknowledged(WriteRegisterNow(SampleControlRegister, 1, false));
    PostMessage(scope, WM_VX_SAMPLESTATE, StatePreTrigger, 0);
    SampleSleep(setup.PreTriggerTime);
}

// Polls the register over the link, so a change shorter than one exchange can go unseen. An edge
// trigger needs a false reading first: for "greater than 100" the readings 150, 90, 120 fire at
// 120, while a level trigger fires at 150. False means that the wait was ended from outside.
bool ComThread::WaitRegisterCondition(const SSampleSetup& setup)
{
    bool seenFalse = false;
    // A pause (port closing) ends the wait as an abort does.
    while (!FAbortSampling && !FClosePort && !Terminated()) {
        const int v = ReadRegisterNow(setup.TriggerRegister, setup.TriggerRegister32 != 0);
        const bool holds = Compare(setup.CompareOperator, v, setup.CompareRaw);
        if (holds && (!setup.EdgeTriggered || seenFalse))
            return true;
        if (!holds)
            seenFalse = true;
        // The wait can last long within a single request, so each round signals the cycle itself.
        FCycleEvent.Set();
    }
    return false;
}

// Tests a level and not an edge: a bit that already has the wanted level ends the wait at the
// first reading. Which bit is tested depends on the motor family.
bool ComThread::WaitBitCondition(const SSampleSetup& setup)
{
    const int bit = SampleBitOf(setup.BitIndex, FFamily);
    // A pause (port closing) ends the wait as an abort does.
    while (!FAbortSampling && !FClosePort && !Terminated()) {
        // Unsigned, so that the shift brings in zeros even when the top bit is set.
        const auto v = static_cast<std::uint32_t>(ReadRegisterNow(StatusRegister, true));
        if (((v >> bit) & 1u) == (setup.BitLevelHigh ? 1u : 0u))
            return true;
        FCycleEvent.Set();
    }
    return false;
}

void ComThread::StartSampling(SSampleSetup& setup)
{
    const int family = FFamily;
    // Start values are taken before sampling begins, since each one costs an exchange with the
    // motor and would otherwise be read while samples are already running. A negative register
    // means that this family has none for the channel.
    for (SSampleChannel& channel : setup.Channels) {
        const int reg = channel.Register[family];
        if (channel.Relative && reg >= 0)
            channel.StartValue = ReadRegisterNow(reg, true);
    }
    // How sampling starts depends on the family. The servo branches read the control register and
    // set two bits, which keeps its other bits: 0x05 becomes 0xC5 in family 0, and 0x10 becomes
    // 0x13 on the big servos. A family that matches no branch is sent nothing.
    if (family == 0) {
        const int r = ReadRegisterNow(ControlRegister, false);
        Acknowledged(WriteRegisterNow(ControlRegister, r | 0xC0, false));
    } else if (IsBigServoFamily(family)) {
        const int r = ReadRegisterNow(ControlRegister, true);
        Acknowledged(WriteRegisterNow(ControlRegister, r | 3, true));
    } else if (IsStepperFamily(family)) {
        // The three writes are separate steps and each must be acknowledged before the next goes
        // out; a missing acknowledgement fails the job before the last one.
        Acknowledged(WriteRegisterNow(SampleStartRegister, 1, false));
        Acknowledged(WriteRegisterNow(SampleControlRegister, 1, false));
        Acknowledged(WriteRegisterNow(SampleControlRegister, 2, false));
    }
}

// Runs before the samples are fetched and fills in the settings that go with them. Families from 6
// up are read with 32 bits, the lower ones with 16.
void ComThread::ReadSetValues(TSampleSet& set)
{
    const int family = FFamily;
    const bool wide = family >= 6;
    set.Store(&TSampleSet::Revcounts, CountsPerRev(family, set.Load(&TSampleSet::Revcounts)));
    set.Store(&TSampleSet::V_Soll, ReadRegisterNow(5, wide));
    set.Store(&TSampleSet::A_Soll, ReadRegisterNow(6, wide));
    set.Store(&TSampleSet::T_Soll, ReadRegisterNow(7, wide));
    // A double, so that the scaling keeps the fraction: 384 / 256 in family 0 and 98304 / 65536 on
    // the big servos both give 1.5. Other families keep the raw number.
    double kvout = ReadRegisterNow(13, wide);
    if (family == 0) {
        kvout /= 256;
    } else if (IsBigServoFamily(family)) {
        set.Store(&TSampleSet::Scurve, ReadRegisterNow(156, wide));
        kvout /= 65536;
    }
    set.Store(&TSampleSet::Kvout, kvout);
}

// The last message carries the number of samples fetched and, for the upload by single samples,
// the estimate as its lParam. A failed exchange leaves by exception without that message.
void ComThread::DoScopeUpload(const TComRequest& request)
{
    const auto scope = static_cast<WindowId>(request.Args[TComRequest::ArgWindow]);
    TSampleSet& set = *static_cast<TSampleSet*>(request.Object);
    if (FAbortSampling) {
        PostMessage(scope, WM_VX_SCOPEUPLOADDONE, 0, 0);
        return;
    }
    ReadSetValues(set);
    if (IsStepperFamily(FFamily)) {
        Post(WM_VX_PROGRESS, 0, CaptionUpload);
        const int uploaded = UploadBlocks(set);
        PostMessage(scope, WM_VX_SCOPEUPLOADDONE, uploaded, 0);
        return;
    }
    Post(WM_VX_PROGRESS, 0, CaptionUpload);
    int uploaded = 0;
    const long long estimate = UploadPerSample(set, uploaded);
    Post(WM_VX_PROGRESS, 100, CaptionUpload);
    PostMessage(scope, WM_VX_SCOPEUPLOADDONE, uploaded, static_cast<std::intptr_t>(estimate));
}

// Returns how many samples were fetched, which is less than Count after an abort or a stop. Each
// request names its own start, so the blocks do not depend on a position kept by the motor.
int ComThread::UploadBlocks(TSampleSet& set)
{
    const std::vector<int> columns = MotorColumns(set);
    int remaining = set.Count;
    int offset = 0;
    while (remaining > 0 && !FAbortSampling && !Terminated()) {
        const int n = std::min(remaining, ScopeBlockMax);
        // Counted from the trigger, so samples before it are negative and go out as 16-bit two's
        // complement. Offset 0 with 200 samples before the trigger is -200, or 0xFF38, sent as
        // 0x38 and then 0xFF.
        const auto relative = static_cast<std::uint16_t>(offset - set.PreTrigger);
        SendFrame(ScopeCommand, {FAddress.load(), relative & 0xFF, relative >> 8, n});
        TPortReplyBytes bytes(FSerCom);
        TReplyReader reader(bytes);
        const std::vector<TScopeSampleRow> rows = ReadScopeBlock(reader, n);
        TMotorFraming::WaitTick();
        for (std::size_t c = 0; c < columns.size(); ++c) {
            SChannelData* channel = set.Channels[c].get();
            if (!channel || columns[c] < 0)
                continue;
            const auto column = static_cast<std::size_t>(columns[c]);
            for (int k = 0; k < n; ++k) {
                const auto index = static_cast<std::size_t>(offset + k);
                // A channel may have room for fewer samples than Count; the surplus is still taken
                // off the line but not stored.
                if (index < channel->Data.size())
                    channel->SetSample(index, rows[static_cast<std::size_t>(k)][column]);
            }
        }
        remaining -= n;
        offset += n;
        // The product is formed in 64 bits because offset * 100 can overflow an int on long
        // recordings. Count is above zero whenever the loop runs.
        Post(WM_VX_PROGRESS, static_cast<int>(static_cast<long long>(offset) * 100 / set.Count), CaptionUpload);
        FCycleEvent.Set();
    }
    return offset;
}

// The request holds only the address and no sample number, so replies must be taken strictly in
// order. The channel states and the estimate carry over from one sample to the next.
long long ComThread::UploadPerSample(TSampleSet& set, int& uploaded)
{
    const std::vector<int> columns = MotorColumns(set);
    std::vector<TScopeChannelState> state(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const SChannelData* channel = set.Channels[c].get();
        if (channel && channel->Relative) {
            state[c].Relative = true;
            // Splits the start value into its upper and lower 16 bits, which add up to it again:
            // 0x12345 gives 0x10000 and 0x2345, and -1 gives 0xFFFF0000 and 0xFFFF.
            state[c].Hi = static_cast<std::int32_t>(static_cast<std::uint32_t>(channel->StartValue) & 0xFFFF0000u);
            state[c].Lo = channel->StartValue & 0xFFFF;
        }
    }
    long long estimate = 0;
    int k = 0;
    for (; k < set.Count && !FAbortSampling && !Terminated(); ++k) {
        SendFrame(ScopeCommand, {FAddress.load()});
        TPortReplyBytes bytes(FSerCom);
        TReplyReader reader(bytes);
        // Zeroed for each sample, so a short reply cannot leave bytes of the previous one behind
        // it.
        std::array<std::uint8_t, ScopeSampleBytesMax> reply{};
        const int length = ReadScopeSample(reader, reply);
        TMotorFraming::WaitTick();
        for (std::size_t c = 0; c < columns.size(); ++c) {
            SChannelData* channel = set.Channels[c].get();
            const auto index = static_cast<std::size_t>(k);
            // Checked only after the reply has been read, so a channel that stores nothing does
            // not leave bytes on the line for the next request.
            if (!channel || columns[c] < 0 || index >= channel->Data.size())
                continue;
            channel->SetSample(index, ScopeSampleValue(length, reply, columns[c], channel->Sample(index), state[c],
                                                       estimate));
        }
        // Raised once per sample and after the channel loop, so the channels of one sample do not
        // each add to it.
        estimate += 1;
        // Posting every tenth sample spares the window a message per request. The last value stays
        // below 100; DoScopeUpload posts the 100 itself.
        if (k % 10 == 0)
            Post(WM_VX_PROGRESS, k * 100 / set.Count, CaptionUpload);
        FCycleEvent.Set();
    }
    // When the loop ends, k is the number of finished samples: Count after a full run, or 30 if
    // the abort is seen after thirty.
    uploaded = k;
    return estimate;
}

} // namespace vx
