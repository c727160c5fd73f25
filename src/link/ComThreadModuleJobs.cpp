// ComThread: the module register read and write, the module commands with the EEPROM wait,
// the RidaDID format download, the DeviceNet setup, the raw module write and the Ethernet
// module's setup, apply, reset and save.
#include "link/ComThread.h"
#include "link/MotorKinds.h"

#include "link/ModuleReplies.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/WindowMessages.h"

#include <algorithm>
#include <cstring>

namespace vx {

namespace {

// EnqueueRequest throws this plain int when the ring has no free slot, whereas a link that is not
// running only makes it return false. Code that queues requests has both outcomes to handle.
constexpr int RingFullFailure = 1;
constexpr std::uint8_t ModuleRegisterRead = 0x84;
constexpr std::uint8_t ModuleRegisterWrite = 0x83;
constexpr std::uint8_t EthernetSetupCommand = 0x85;
constexpr std::uint8_t DeviceNetCommand = 's';
constexpr std::uint8_t FormatBlockCommand = '1';
constexpr std::uint8_t ModuleStatusCommand = '_';
// Module command codes are characters, so QueueModuleCommand has to be given 51 for '3' and 53 for
// '5', not the digits' values.
constexpr int CommandNoAnswer = '3';
constexpr int CommandWriteEeprom = '5';
constexpr int NoAnswerSettleMs = 50;
constexpr int EepromPollMs = 50;
// The elapsed time that counts as 100 percent of the EEPROM wait. With the limit at 200 percent,
// the wait gives up once the whole-number percentage reaches 201, after about 8.7 seconds.
constexpr int EepromScaleMs = 4352;
constexpr int EepromLimitPercent = 200;
constexpr int FormatBlocks = 4;
constexpr int FormatBlockSize = 128;
// Both patched bytes lie in the last of the four 128-byte blocks (offsets 384 to 511), so the
// image handed over must be at least 512 bytes long.
constexpr std::size_t FormatAddressByte = 507;
constexpr std::size_t FormatZeroSearchByte = 508;
constexpr std::uint8_t ZeroSearchAtPowerUp = 28;
// Module register ids carry the register number in their upper 16 bits. This one is 0x02000000,
// the same four bytes that DoEthernetApply writes out by hand.
constexpr std::uint32_t ModuleCommandRegister = 512u << 16;
constexpr int ModuleApply = 16;
// Unlike ModuleApply, this value (0x0101) and the save value (0x0110) need two bytes, so they go
// through WriteModuleRegister, which takes a whole int.
constexpr int ModuleReset = 257;
constexpr int ModuleSaveInFlash = 272;
constexpr int ApplyRestartMs = 6000;
constexpr int ModuleStatusRoom = 100;

bool Runs(int state)
{
    return state == csRunQueue || state == csReconnect;
}

} // namespace

namespace ModuleText {
constexpr const char* WritingToEeprom = "Writing to eeprom";
} // namespace ModuleText

// Uses an atomic access because the type byte can be read in one thread while another stores it.
// Relaxed order covers this byte alone: a caller learns nothing about the rest of FModuleInfo. The
// const_cast is there because atomic_ref needs a non-const object.
int ComThread::ModuleType() const
{
    return std::atomic_ref<std::uint8_t>(const_cast<std::uint8_t&>(FModuleInfo[0])).load(std::memory_order_relaxed);
}

void ComThread::SetModuleType(std::uint8_t type)
{
    std::atomic_ref<std::uint8_t>(FModuleInfo[0]).store(type, std::memory_order_relaxed);
}

// Puts a request into the ring for the link thread. The mutex keeps two callers from picking the
// same slot, and the state is tested under it too. With stateChecked false the request is queued
// in whatever state the link is, which the Ethernet setup and apply rely on.
bool ComThread::EnqueueRequest(TComRequest request, bool stateChecked)
{
    std::lock_guard lock(FProducerMutex);
    if (stateChecked && !Runs(FState))
        return false;
    if (RingFull())
        throw RingFullFailure;
    // The slot is filled before CommitRequest is called; the other order could hand over a request
    // that is still being moved in.
    FRing[static_cast<std::size_t>(FRingTail.load(std::memory_order_relaxed))] = std::move(request);
    CommitRequest();
    return true;
}

// Each parameter is cut to its low byte here, so callers can pass shifted values without masking:
// 0x02000000 >> 16 is 0x0200 and goes out as 0x00.
void ComThread::SendFrame(int command, std::initializer_list<int> params)
{
    FFraming.SendCommandByte(command);
    for (int p : params)
        FFraming.PutValue(static_cast<std::uint8_t>(p));
    FFraming.SendEndSync();
}

void ComThread::SendFrameBytes(int command, const std::vector<std::uint8_t>& params)
{
    FFraming.SendCommandByte(command);
    for (std::uint8_t p : params)
        FFraming.PutValue(p);
    FFraming.SendEndSync();
}

// Sends the id high byte first, after a length byte of 4: register 47, id 0x002F0000, goes out as
// 00 2F 00 00. The exchange blocks until the reply is read, so it belongs in a job or poll, not in
// a Queue method.
int ComThread::ReadModuleRegister(std::uint32_t id)
{
    SendFrame(ModuleRegisterRead, {0xFF, 4, static_cast<int>(id >> 24), static_cast<int>(id >> 16),
                                   static_cast<int>(id >> 8), static_cast<int>(id)});
    TPortReplyBytes bytes(FSerCom);
    TReplyReader reader(bytes);
    const std::uint32_t value = ReadModuleRegisterReply(reader, FSerCom.FIpMode);
    TMotorFraming::WaitTick();
    return static_cast<int>(value);
}

// The address and width are ignored. The batch number is taken at queuing time and travels with
// the request, so the finished write is counted for the batch that asked for it. A refused request
// does not raise FWritesQueued.
void ComThread::QueueWriteModuleRegister(int /*address*/, int id, int value, int /*width*/)
{
    TComRequest request;
    request.Job = &ComThread::DoWriteModuleRegister;
    request.Args[TComRequest::ArgRegister] = id;
    request.Args[TComRequest::ArgValue] = value;
    request.Args[TComRequest::ArgBatch] = FProgressBatch.load();
    if (EnqueueRequest(std::move(request), true))
        ++FWritesQueued;
}

void ComThread::DoWriteModuleRegister(const TComRequest& request)
{
    // A write the module never acknowledged fails as a refused reply does: the run loop counts
    // it and tries again after the reconnect, and it never counts into the write progress.
    if (!WriteModuleRegister(static_cast<std::uint32_t>(request.Args[TComRequest::ArgRegister]),
                             request.Args[TComRequest::ArgValue]))
        throw ReplyFailure;
    CountWriteDone(request);
}

// Only the pointer is queued, not a copy. The image must stay alive and unchanged by the caller
// until the job has run, and the job itself writes two bytes into it.
void ComThread::QueueFormatDownload(std::uint8_t* formatImage, bool zeroSearchAtPowerUp, int moduleAddress)
{
    if (!formatImage)
        return;
    TComRequest request;
    request.Job = &ComThread::DoFormatDownload;
    request.Object = formatImage;
    request.Args[2] = zeroSearchAtPowerUp ? 1 : 0;
    request.Args[3] = moduleAddress;
    EnqueueRequest(std::move(request), true);
}

void ComThread::DoFormatDownload(const TComRequest& request)
{
    auto* image = static_cast<std::uint8_t*>(request.Object);
    image[FormatZeroSearchByte] = request.Args[2] ? ZeroSearchAtPowerUp : 0;
    image[FormatAddressByte] = static_cast<std::uint8_t>(request.Args[3]);
    TPortReplyBytes bytes(FSerCom);
    TReplyReader reader(bytes);
    // Each block must be acknowledged before the next goes out. Progress shows 0, 25, 50 and 75
    // ahead of the blocks, and 100 only after the last acknowledgement, so a failed download never
    // reports completion.
    for (int b = 0; b < FormatBlocks; ++b) {
        Post(WM_VX_PROGRESS, 25 * b, ProgressCaptionWrites);
        FFraming.SendCommandByte(FormatBlockCommand);
        FFraming.PutValue(static_cast<std::uint8_t>(FAddress.load()));
        FFraming.PutValue(static_cast<std::uint8_t>(b));
        for (int i = 0; i < FormatBlockSize; ++i)
            FFraming.PutValue(image[FormatBlockSize * b + i]);
        FFraming.SendEndSync();
        ReadModuleAck(reader);
    }
    Post(WM_VX_PROGRESS, 100, ProgressCaptionWrites);
}

void ComThread::QueueModuleCommand(int code)
{
    TComRequest request;
    request.Job = &ComThread::DoModuleCommand;
    request.Args[TComRequest::ArgCode] = code;
    EnqueueRequest(std::move(request), true);
}

void ComThread::DoModuleCommand(const TComRequest& request)
{
    const int code = request.Args[TComRequest::ArgCode];
    SendFrame(code, {FAddress.load()});
    // This command gets no acknowledgement, so reading one would end in a time-out. A short pause
    // takes its place.
    if (code == CommandNoAnswer) {
        SleepMs(NoAnswerSettleMs);
        return;
    }
    TPortReplyBytes bytes(FSerCom);
    TReplyReader reader(bytes);
    ReadModuleAck(reader);
    if (code == CommandWriteEeprom)
        WaitForModuleEeprom();
}

// Polls the module's status until it answers again, which ends the EEPROM write. Passing the time
// limit and a request to terminate the thread share one exit, which throws so that the job fails
// instead of passing as done.
void ComThread::WaitForModuleEeprom()
{
    const auto caption = reinterpret_cast<std::intptr_t>(ModuleText::WritingToEeprom);
    const std::uint64_t start = GetTickCount64();
    while (!DoReadModuleStatus()) {
        const auto percent = static_cast<int>((GetTickCount64() - start) * 100 / EepromScaleMs);
        if (percent > EepromLimitPercent || Terminated()) {
            FReconnectAttempts = 3;
            SendPostResetCommand();
            throw ReplyFailure;
        }
        // Held at 99 while waiting, because the scale is only an estimate: after 5000 ms the
        // percentage is already 114. The full 100 is left for the module's actual answer.
        Post(WM_VX_PROGRESS, std::min(percent, 99), caption);
        SleepMs(EepromPollMs);
    }
    Post(WM_VX_PROGRESS, 100, caption);
}

// Returns false when no status came, leaving FModuleInfo as it was; WaitForModuleEeprom takes that
// as still busy.
bool ComThread::DoReadModuleStatus()
{
    SendFrame(ModuleStatusCommand, {0xFF});
    TPortReplyBytes bytes(FSerCom);
    TReplyReader reader(bytes);
    std::array<std::uint8_t, ModuleStatusRoom> status{};
    int length = 0;
    if (!ReadModuleStatusAnswer(reader, status.data(), ModuleStatusRoom, length))
        return false;
    TMotorFraming::WaitTick();
    const int copied = std::min(length, ModuleStatusRoom);
    if (copied > 0) {
        // Bytes beyond a short answer keep their earlier values, and a longer one is cut to the
        // room. Byte 0 is left out of the copy because other threads read it through ModuleType,
        // so it is stored atomically, after the rest.
        std::copy_n(status.begin() + 1, copied - 1, FModuleInfo.begin() + 1);
        SetModuleType(status[0]);
    }
    auto payload = std::make_unique<TPayloadOf<TModuleInfoBlocks>>(TModuleInfoBlocks{});
    payload->Value.Info = FModuleInfo;
    // The address points into the heap payload, so it stays valid when ownership moves to the
    // message on the next line.
    const auto info = reinterpret_cast<std::intptr_t>(payload->Value.Info.data());
    PostMessage(FOwner, WM_VX_MODULEINFO, info, 0, std::move(payload));
    return true;
}

void ComThread::QueueDeviceNetSetup(int baudIndex, int nodeId)
{
    TComRequest request;
    request.Job = &ComThread::DoDeviceNetSetup;
    request.Args[2] = nodeId;
    request.Args[3] = baudIndex;
    EnqueueRequest(std::move(request), true);
}

// The node id goes before the baud index, matching the argument slots 2 and 3 filled at queuing.
void ComThread::DoDeviceNetSetup(const TComRequest& request)
{
    SendFrame(DeviceNetCommand, {0xFF, 2, request.Args[2], request.Args[3]});
    FSerCom.Receive(3);
    FFraming.GetAck();
}

// Copies the block, so the caller may reuse its buffer as soon as this returns. False means the
// block was null, its length out of range or the link not running; a length of zero is accepted.
bool ComThread::QueueRawModuleWrite(const void* block, int length)
{
    if (!block || length < 0 || length > RawModuleWriteMax)
        return false;
    const auto* bytes = static_cast<const std::uint8_t*>(block);
    TComRequest request;
    request.Job = &ComThread::DoRawModuleWrite;
    request.Data = std::make_shared<const std::vector<std::uint8_t>>(bytes, bytes + length);
    return EnqueueRequest(std::move(request), true);
}

void ComThread::DoRawModuleWrite(const TComRequest& request)
{
    std::vector<std::uint8_t> params{0xFF, static_cast<std::uint8_t>(request.Data->size())};
    params.insert(params.end(), request.Data->begin(), request.Data->end());
    SendFrameBytes(ModuleRegisterWrite, params);
    FSerCom.Receive(3);
    FFraming.GetAck();
}

void ComThread::SetEthernetSetupBlock(const EthernetSetupBlock& block)
{
    std::lock_guard lock(FEthernetSetupMutex);
    FEthernetSetup = block;
}

void ComThread::QueueEthernetSetupWrite()
{
    if (!IsEthernetModule(ModuleType()))
        return;
    TComRequest request;
    request.Job = &ComThread::DoEthernetSetupWrite;
    EnqueueRequest(std::move(request), false);
}

// Works from the setup block stored when the job runs, not when it was queued, so a later
// SetEthernetSetupBlock still counts. The block is copied under the mutex, which is then released
// before the slow exchange with the module.
void ComThread::DoEthernetSetupWrite(const TComRequest&)
{
    std::optional<EthernetSetupBlock> block;
    {
        std::lock_guard lock(FEthernetSetupMutex);
        block = FEthernetSetup;
    }
    if (!block)
        return;
    using B = EthernetSetupBlock;
    // The length byte 72 covers the eight fixed bytes after it plus 64 bytes of cyclic ids. If
    // CyclicIdsSize changes, this number must change with it.
    std::vector<std::uint8_t> params{0xFF, 72, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10};
    params.insert(params.end(), block->Bytes.begin() + B::CyclicIds,
                  block->Bytes.begin() + B::CyclicIds + B::CyclicIdsSize);
    SendFrameBytes(EthernetSetupCommand, params);
    FSerCom.Receive(3);
    FFraming.GetAck();
    for (int reg : {1, 2, 3, 4, 5, 6, 8, 9, 10, 32})
        WriteModuleRegister(static_cast<std::uint32_t>(reg) << 16, block->Register(reg));
}

void ComThread::QueueEthernetApply()
{
    TComRequest request;
    request.Job = &ComThread::DoEthernetApply;
    EnqueueRequest(std::move(request), false);
}

// Over IP no acknowledgement is read: the link address is set back to IpLinkAddress and a reopen
// is requested. On a serial line the acknowledgement is read first, then the link returns to
// csConnect and the thread sleeps through the module's restart.
void ComThread::DoEthernetApply(const TComRequest&)
{
    SendFrame(ModuleRegisterWrite, {0xFF, 8, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, ModuleApply});
    if (FSerCom.FIpMode) {
        PostLink(lkBusyModuleReset, 0);
        SetAddress(IpLinkAddress);
        FReopen = true;
        return;
    }
    FSerCom.Receive(3);
    FFraming.GetAck();
    FState = csConnect;
    PostLink(lkResetting, 0);
    SleepMs(ApplyRestartMs);
}

void ComThread::QueueEthernetReset()
{
    TComRequest request;
    request.Job = &ComThread::DoEthernetReset;
    EnqueueRequest(std::move(request), true);
}

void ComThread::DoEthernetReset(const TComRequest&)
{
    WriteModuleRegister(ModuleCommandRegister, ModuleReset);
    FState = csConnect;
}

void ComThread::QueueEthernetSaveInFlash()
{
    TComRequest request;
    request.Job = &ComThread::DoEthernetSaveInFlash;
    EnqueueRequest(std::move(request), true);
}

// Leaves FState alone, unlike the reset, so the link carries on after the save.
void ComThread::DoEthernetSaveInFlash(const TComRequest&)
{
    WriteModuleRegister(ModuleCommandRegister, ModuleSaveInFlash);
}

} // namespace vx
