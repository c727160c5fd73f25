// ComThread: connect and identification, the module identification, the information block,
// the wait after a reset and the command that wakes the module after a reset.
#include "link/ComThread.h"
#include "link/MotorKinds.h"

#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/WindowMessages.h"

#include <algorithm>

namespace vx {

namespace {

// Opens the link to a motor, works out its family from the identity word and looks for the module
// on it, reporting to the window by messages. DoConnect does the full round, DoWaitAfterReset a
// shorter one after a reset, and RetryModuleIdentification looks again later for a module that
// stayed silent. They share FIdentFamily and FModuleInfo, whose entry 0 holds the module type,
// with 0 for none found; SendPostResetCommand chooses its wake frame by it. Failed exchanges
// travel as exceptions, and the module reads catch their own, so a silent module does not end the
// link.
constexpr std::uint32_t BootLoaderBit = 0x80000000u;
constexpr std::uint32_t ServoFamilyBit = 0x8000u;
constexpr std::uint32_t StepperBit = 0x4000u;
constexpr std::uint32_t FirmwareVersionBits = 0x1FFFu;
constexpr int FamilyShift = 14;
constexpr int IdentityRegister = 1;
constexpr int MotorTypeRegister = 151;
constexpr int FirmwareWordRegister = 205;
constexpr int ModuleIdRegister = 105;
constexpr int ModuleId168Register = 168;
constexpr int StepperStatusRegister = 25;
constexpr std::uint32_t StepperProtectedBit = 1u << 8;
constexpr int ServoProtectionRegister = 237;
constexpr std::uint32_t ServoProtectedBit = 1u << 4;
constexpr int ProgressCaptionIdentify = 163;
constexpr int TimeoutMultiplierSettleMs = 2000;
constexpr int ModuleStatusSettleMs = 50;
constexpr int InfoBlockSettleMs = 100;
constexpr int SearchingAfterFailures = 30;
constexpr int ModuleStatusMaxBytes = 100;
constexpr int InfoBlockAttempts = 300;
constexpr std::uint32_t ModuleCommandRegister = 0x2000000u;
constexpr int ModuleResetAfterUpdate = 18;
constexpr int ModuleWake = 1;

constexpr std::uint8_t ModuleStatusCommand = '_';
constexpr std::uint8_t InfoBlockCommand = ']';
constexpr std::uint8_t InfoBlockReply = 0x5E;
constexpr std::uint8_t ModuleInfoBlockCommand = 0x86;

bool InRange(int v, int low, int high)
{
    return v >= low && v <= high;
}

// Puts four bytes together, lowest first: index 8 starts at byte 32, and the bytes 10 27 00 00
// (hex) there give 10000. The index must stay below 256 to remain inside the block.
std::int32_t InfoWord(const std::array<std::uint8_t, 1024>& block, int index)
{
    std::uint32_t w = 0;
    for (int i = 0; i < 4; ++i)
        w |= static_cast<std::uint32_t>(block[static_cast<std::size_t>(4 * index + i)]) << (8 * i);
    return static_cast<std::int32_t>(w);
}

} // namespace

void ComThread::DoConnect()
{
    // Entries 0 and 1 are spared here, so this line leaves the module type standing if the attempt
    // fails.
    std::fill(FModuleInfo.begin() + 2, FModuleInfo.end(), 0);
    DiscardRing();
    ClearImage();
    try {
        FSerCom.Open();
    } catch (...) {
        // An unplugged adapter fails its open at once: pause as the idle state does.
        ConnectFailed();
        SleepMs(IdleMs);
        return;
    }
    try {
        if (FComOptions & coUseTimeoutMultiplier)
            SleepMs(TimeoutMultiplierSettleMs);
        std::uint32_t identity = ReadIdentityWord();
        if (identity & BootLoaderBit) {
            // The flag lets the boot state be posted once, although every further attempt ends
            // here again; a completed identification arms it anew. The throw then counts the
            // attempt as failed.
            if (FBootStateArmed.exchange(false))
                Post(WM_VX_CONNECTSTATE, static_cast<std::intptr_t>(identity), cnBootState);
            throw ReplyFailure;
        }
        SendMessage(FOwner, WM_VX_CONNECTSTATE, 0, cnConnected);
        // With unsaved changes the round stops before anything is identified. The question is put
        // once; while FAskedSave stands, a later pass returns without asking and without counting
        // a failure.
        if (FModified) {
            if (FAskedSave)
                return;
            FAskedSave = true;
            // The state first: the answer may come before the post returns.
            FState = csWaitUser;
            Post(WM_VX_ASKSAVE, 0, 1);
            return;
        }
        // The state changes before the remaining reads. ReadMotorType and IdentifyModule catch
        // their own failures, so a missing answer there still leaves the queue running.
        FState = csRunQueue;
        FModuleRetries = 5;
        FProgressTotal = 0;
        Post(WM_VX_PROGRESS, 0, ProgressCaptionIdentify);
        FErrorCount = 0;
        PostLink(lkErrorCount, 0);
        // This must come before the uses of identity below, because DecodeFamily may cut the word
        // down to its low 16 bits.
        const int family = DecodeFamily(identity);
        FIdentFamily = family;
        FIdentifiedFamily = family;
        // The window sets the same once it takes the motor; until then no job may go by the
        // version of the motor before.
        FFirmwareVersion = static_cast<int>(identity & FirmwareVersionBits);
        IdentifyModule(identity, family);
        PostModuleInfo();
        FReconnectAttempts = 0;
        FBootStateArmed = true;
    } catch (...) {
        ConnectFailed();
    }
}

// Prepares the next attempt: chooses the transport in IP mode and counts the failure.
void ComThread::ConnectFailed()
{
    if (FSerCom.FIpMode) {
        if (FUseTcp) {
            {
                std::lock_guard lock(FSettingsMutex);
                FSerCom.FTcpPort = FTcpPort;
            }
            // One turn in four runs with UDP mode off: turns 0, 4 and 8 do, while 1, 2 and 3 use
            // UDP.
            const int turn = FTcpRotation++;
            FSerCom.FUdpMode = turn % 4 != 0;
        } else {
            FSerCom.FUdpMode = true;
        }
    }
    const int failures = FConnectFailures;
    // The first 30 failures only count up. The next one finds 30, posts the searching state unless
    // in IP mode, and parks the counter at 31, where neither branch applies, so the message is not
    // repeated.
    if (failures == SearchingAfterFailures) {
        FConnectFailures = SearchingAfterFailures + 1;
        if (!FSerCom.FIpMode)
            Post(WM_VX_CONNECTSTATE, 0, cnSearching);
    } else if (failures < SearchingAfterFailures) {
        FConnectFailures = failures + 1;
    }
}

// Takes the reply in stages, so that a wrong first byte fails at once instead of waiting for the
// rest. The next 8 bytes are two more reply marks, then status, register and length at two
// received bytes each.
std::uint32_t ComThread::ReadIdentityWord()
{
    FFraming.SendReadRequest(FAddress, IdentityRegister);
    FSerCom.Receive(1);
    if (FSerCom.GetByteOrThrow() != mcReadReply)
        throw ReplyFailure;
    FSerCom.Receive(8);
    FFraming.Expect(mcReadReply);
    FFraming.Expect(mcReadReply);
    FFraming.GetU8();  // the status is not checked here
    if (FFraming.GetU8() != IdentityRegister)
        throw ReplyFailure;
    // The cap keeps the shift below within 32 bits. A shorter answer leaves the upper bytes zero;
    // with n = 2, six more bytes are awaited, four for the data and two for the end.
    const int n = std::min(FFraming.GetU8(), 4);
    FSerCom.Receive(2 * n + 2);
    std::uint32_t value = 0;
    for (int i = 0; i < n; ++i)
        value |= static_cast<std::uint32_t>(FFraming.GetU8()) << (8 * i);
    FFraming.GetEndSync();
    FSerCom.PurgeInput();
    return value;
}

int ComThread::DecodeFamily(std::uint32_t& identity)
{
    // Bit 15 is tested first and lands in bit 1 of the result, so 0x8000 gives 2 and 0xC000 gives
    // 3. Families 1 and 17 have that bit clear and can only come from the branches below.
    if (identity & ServoFamilyBit)
        return static_cast<int>(identity >> FamilyShift);
    if (!(identity & StepperBit))
        return 0;
    // The identity word alone cannot tell family 1 from 17, so the motor type decides. A type of
    // 0, which also stands for no answer, falls through to family 1.
    const int type = ReadMotorType();
    if (InRange(type, 64, 69)) {
        identity &= 0xFFFF;
        return 1;
    }
    if (InRange(type, 80, 86) || InRange(type, 90, 92) || InRange(type, 100, 102)) {
        SetModuleType(0);
        return 17;
    }
    return 1;
}

// Each family has its own way to the module type. If an exception does get here, the type goes
// back to 0 and the motor is not reported as identified.
void ComThread::IdentifyModule(std::uint32_t identity, int family)
{
    try {
        SetModuleType(0);
        if (family == 1) {
            FProgramProtected = IsProtectedStepper();
            ReadModuleStatusInfo();
        } else if (IsBigServoFamily(family)) {
            const int firmware = ReadFirmwareWord();
            Post(WM_VX_REGVALUE, FirmwareWordRegister, firmware);
            // Only the low nine bits are compared: 0xC08B leaves 0x8B, which is 139 and just
            // enough.
            if ((identity & 0x1FF) >= 139)
                DoReadEncoderRange();
            FProgramProtected = IsProtectedServo();
            // Zero covers both a failed read and an unknown id; either way the module is asked
            // directly with the status command.
            if (ReadModuleId() == 0)
                ReadModuleStatusInfo();
        } else if (family == 17) {
            ReadModuleId168();
        } else {
            ReadModuleStatusInfo();
        }
        FMotorConnected = true;
        PostLink(lkIdentified, static_cast<std::intptr_t>(identity & 0xFFFFFF));
    } catch (...) {
        SetModuleType(0);
    }
}

// Sends copies, so the thread may go on changing its own arrays. The two pointers lead into the
// payload that travels with the message; moving the unique_ptr does not move the object, but they
// are good only as long as the payload lives.
void ComThread::PostModuleInfo()
{
    auto payload = std::make_unique<TPayloadOf<TModuleInfoBlocks>>(TModuleInfoBlocks{});
    payload->Value.Info = FModuleInfo;
    payload->Value.Ethernet = FEthernetInfo;
    const auto info = reinterpret_cast<std::intptr_t>(payload->Value.Info.data());
    const auto ethernet = reinterpret_cast<std::intptr_t>(payload->Value.Ethernet.data());
    PostMessage(FOwner, WM_VX_MODULEINFO, info, ethernet, std::move(payload));
}

// Returns true when an attempt was made, whether or not it found a module. DoConnect grants five
// attempts, and a known module type ends them early.
bool ComThread::RetryModuleIdentification()
{
    if (FModuleRetries <= 0 || FModuleInfo[0] != 0)
        return false;
    // A look for a module that is not there costs its time-outs: not in the middle of a batch
    // of writes whose progress the user watches.
    if (FProgressTotal > 0 && PendingRequests() > 0)
        return false;
    const std::uint64_t now = GetTickCount64();
    // The first call only starts the clock, so a full gap passes before the first attempt.
    if (FLastModuleRetry == 0)
        FLastModuleRetry = now;
    if (now - FLastModuleRetry < static_cast<std::uint64_t>(ModuleRetryGapMs))
        return false;
    --FModuleRetries;
    if (FIdentFamily == 17) {
        ReadModuleId168();
    } else if (ReadModuleId() == 0) {
        ReadModuleStatusInfo();
    }
    if (FModuleInfo[0] != 0)
        PostModuleInfo();
    // The time is taken anew after the attempt, so that its time-outs do not use up the next gap.
    FLastModuleRetry = GetTickCount64();
    return true;
}

int ComThread::ReadIdentifyRegister(int reg)
{
    return FFraming.ReadRegisterIdentify(FAddress, reg, 4);
}

int ComThread::ReadMotorType()
{
    int value = 0;
    // A zero and a failed read are treated alike: both lead to one more attempt, and 0 is returned
    // if that brings nothing either.
    for (int attempt = 0; attempt < 2 && value == 0; ++attempt) {
        try {
            value = ReadIdentifyRegister(MotorTypeRegister) & 0xFFFF;
        } catch (...) {
        }
    }
    return value;
}

int ComThread::ReadFirmwareWord()
{
    int value = 0;
    for (int attempt = 0; attempt < 2 && value == 0; ++attempt) {
        try {
            value = ReadIdentifyRegister(FirmwareWordRegister);
        } catch (...) {
        }
    }
    return value;
}

// Translates the low six bits into a module type and takes the top bit as FAbsEncoder: 0x80000002
// sets the flag and type 51, and returns 2. The return value is the raw id, not the type. A failed
// read returns 0 and changes neither.
int ComThread::ReadModuleId()
{
    std::uint32_t value = 0;
    try {
        value = static_cast<std::uint32_t>(ReadIdentifyRegister(ModuleIdRegister));
    } catch (...) {
        return 0;
    }
    FAbsEncoder = (value & 0x80000000u) != 0;
    const int low = static_cast<int>(value & 0x3F);
    switch (low) {
    case 1: SetModuleType(50); return low;
    case 2: SetModuleType(51); return low;
    case 3: SetModuleType(57); return low;
    default: SetModuleType(0); return 0;
    }
}

int ComThread::ReadModuleId168()
{
    int value = 0;
    try {
        value = ReadIdentifyRegister(ModuleId168Register);
    } catch (...) {
        return 0;
    }
    const int type = value & 0x3F;
    // Here the low six bits are the module type itself, with no translation. After a failed read
    // the earlier type stays.
    SetModuleType(static_cast<std::uint8_t>(type));
    if (InRange(type, 52, 56))
        ReadModuleInfoBlock();
    return type;
}

void ComThread::ReadModuleStatusInfo()
{
    SetModuleType(0);
    int attempts = 0;
    // Tries at most twice. The type is stored as the first byte arrives, so a reply that breaks
    // off later still ends the loop and keeps what was read.
    do {
        ++attempts;
        try {
            FFraming.SendCommandByte(ModuleStatusCommand);
            FFraming.PutValue(0xFF);
            FFraming.SendEndSync();
            SleepMs(ModuleStatusSettleMs);
            for (int i = 0; i < 3; ++i)
                FFraming.Expect(ModuleStatusCommand);
            if (FFraming.GetU8() != 0)
                throw ReplyFailure;
            const int n = std::min(FFraming.GetU8(), ModuleStatusMaxBytes);
            for (int i = 0; i < n; ++i) {
                const auto byte = static_cast<std::uint8_t>(FFraming.GetU8());
                if (i == 0)
                    SetModuleType(byte);
                else
                    FModuleInfo[static_cast<std::size_t>(i)] = byte;
            }
            FFraming.GetEndSync();
        } catch (...) {
        }
    } while (FModuleInfo[0] == 0 && attempts < 2);
    if (IsEthernetModule(FModuleInfo[0]) && attempts == 1)
        ReadModuleInfoBlock();
}

// Asks the motor for a data block and posts the encoder type and range found in it. On a refusal
// or failure nothing is posted and the identification goes on.
void ComThread::DoReadEncoderRange()
{
    try {
        std::array<std::uint8_t, 1024> block{};
        FFraming.SendCommandByte(InfoBlockCommand);
        for (int b : {FAddress.load(), 56, 0, 40})
            FFraming.PutValue(static_cast<std::uint8_t>(b));
        FFraming.SendEndSync();
        SleepMs(InfoBlockSettleMs);
        for (int i = 0; i < 3; ++i)
            FFraming.Expect(InfoBlockReply);
        if (FFraming.GetU8() != 0)
            return;
        FFraming.GetU8();
        FFraming.GetU8();
        // The count comes from a single byte, so it cannot exceed the 1024 bytes of the block;
        // what is not sent stays zero.
        const int count = FFraming.GetU8();
        for (int i = 0; i < count; ++i)
            block[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(FFraming.GetU8());
        FFraming.GetEndSync();
        const int type = InfoWord(block, 8);
        const std::int32_t range = InfoWord(block, 2);
        if (type == 0 || type == 1 || type == 3) {
            Post(WM_VX_ENCODERRANGE, type, range >> 1);
        } else if (type == 2 || type == 4) {
            // Types 2 and 4 multiply the range by half of word 9: a range of 1000 and a word of 32
            // give 1000 * 16 = 16000. The other types post half the range instead.
            const std::int32_t turns = InfoWord(block, 9) >> 1;
            // A 32-bit product, as the motor's own arithmetic.
            const auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(range) * static_cast<std::uint32_t>(turns));
            Post(WM_VX_ENCODERRANGE, type, product);
        }
    } catch (...) {
    }
}

void ComThread::DoWaitAfterReset()
{
    // Taken before the port is opened, so the time spent opening counts towards the limit.
    const std::uint64_t start = GetTickCount64();
    DiscardRing();
    ClearImage();
    try {
        FSerCom.Open();
    } catch (...) {
        // A port that cannot be opened is a lost link, not the end of the thread.
        FState = csConnect;
        LinkLost(0);
        return;
    }
    if (AwaitMotorAfterReset(start)) {
        FState = csRunQueue;
        FErrorCount = 0;
        PostLink(lkErrorCount, 0);
        PostLink(lkBackAfterReset, 0);
    } else {
        FState = csConnect;
        LinkLost(0);
    }
}

bool ComThread::AwaitMotorAfterReset(std::uint64_t start)
{
    bool answered = false;
    while (!answered && !Terminated() && GetTickCount64() - start < static_cast<std::uint64_t>(WaitResetMs)) {
        try {
            ReadRegisterExchange(IdentityRegister, 4);
            // Set before the module is looked at: the motor has answered, and a failure from here
            // on must not start the wait again or lose the link.
            answered = true;
            FSerCom.Open();
            FSerCom.PurgeInput();
            ReidentifyModule();
            PostModuleInfo();
        } catch (...) {
            if (!answered) {
                // What a restarting motor left on the line would fail every later attempt.
                FSerCom.ClearInput();
            }
        }
    }
    return answered;
}

// Goes by the family found at the last connect and does not decode it again. For family 17 a
// failed read keeps the module type known before the reset.
void ComThread::ReidentifyModule()
{
    const int family = FIdentFamily;
    if (IsBigServoFamily(family)) {
        FProgramProtected = IsProtectedServo();
        if (ReadModuleId() == 0)
            ReadModuleStatusInfo();
    } else if (family == 1) {
        FProgramProtected = IsProtectedStepper();
        ReadModuleStatusInfo();
    } else if (family == 17) {
        ReadModuleId168();
    } else {
        ReadModuleStatusInfo();
    }
}

void ComThread::EnterWaitReset()
{
    FState = csWaitReset;
    PostLink(lkResetting, 0);
}

void ComThread::SendModuleFrame(int command, int parameter)
{
    FFraming.SendCommandByte(command);
    FFraming.PutValue(static_cast<std::uint8_t>(parameter));
    FFraming.SendEndSync();
}

// Without a known module it returns before the wait, so such a motor costs no delay. The frames go
// out without a reply being read; only the register writes wait for an acknowledgement.
void ComThread::SendPostResetCommand()
{
    const int type = FModuleInfo[0];
    if (type == 0)
        return;
    WaitInCaller(PostResetWaitMs);
    const int address = FAddress;
    switch (type) {
    case 2: SendModuleFrame('B', 0xFF); break;
    case 1: SendModuleFrame('3', address); break;
    case 3: SendModuleFrame('!', 0xFF); break;
    case 4: case 7: case 8: SendModuleFrame(0x60, address); break;
    case 5: SendModuleFrame('q', 0xFF); break;
    case 6:
        SendModuleFrame(0x81, 0xFF);
        WaitInCaller(Rs485WakeWaitMs);
        break;
    default:
        if (IsEthernetModule(type)) {
            // The exchange takes the pending reset exactly once, and it goes out ahead of the wake
            // command.
            if (FModuleResetPending.exchange(false))
                WriteModuleRegister(ModuleCommandRegister, ModuleResetAfterUpdate);
            WriteModuleRegister(ModuleCommandRegister, ModuleWake);
        }
        break;  // 50, 51, 57: nothing
    }
}

std::optional<int> ComThread::ReadRegisterPaused(int reg, bool width32)
{
    try {
        FSerCom.Open();
        return ReadRegisterNow(reg, width32);
    } catch (...) {
        return std::nullopt;
    }
}

// A read that fails gives false, the same as a clear bit.
bool ComThread::IsProtected(int reg, std::uint32_t bit)
{
    const std::optional<int> value = ReadRegisterPaused(reg, true);
    return value && (static_cast<std::uint32_t>(*value) & bit) != 0;
}

bool ComThread::IsProtectedStepper()
{
    return IsProtected(StepperStatusRegister, StepperProtectedBit);
}

bool ComThread::IsProtectedServo()
{
    return IsProtected(ServoProtectionRegister, ServoProtectedBit);
}

void ComThread::ReadModuleInfoBlock()
{
    static constexpr std::uint8_t Request[] = {0xFF, 8, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x22};
    // A module that never answers must not hold the identification for minutes.
    const std::uint64_t start = GetTickCount64();
    // Three limits end the loop: the number of attempts, the end of the worker and the deadline.
    for (int attempt = 0; attempt < InfoBlockAttempts && !CurrentWorkerTerminated()
                          && GetTickCount64() - start < static_cast<std::uint64_t>(InfoBlockDeadlineMs);
         ++attempt) {
        // Cleared for each attempt, so that bytes of a broken reply do not mix with the next; the
        // fill after the loop does the same for the last one.
        FEthernetInfo.fill(0);
        try {
            FFraming.SendCommandByte(ModuleInfoBlockCommand);
            for (std::uint8_t b : Request)
                FFraming.PutValue(b);
            FFraming.SendEndSync();
            for (int i = 0; i < 3; ++i)
                FFraming.Expect(ModuleInfoBlockCommand);
            if (FFraming.GetU8() != 0)
                throw ReplyFailure;
            const int n = std::min(FFraming.GetU8(), EthernetInfoSize);
            for (int i = 0; i < n; ++i)
                FEthernetInfo[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(FFraming.GetU8());
            FFraming.GetEndSync();
            return;
        } catch (...) {
        }
    }
    FEthernetInfo.fill(0);
}

// Repeats the write until it is acknowledged and returns true only then. The attempts, the
// worker's end and the wait limit bound it.
bool ComThread::WriteModuleRegister(std::uint32_t id, int value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int attempt = 0; attempt < ModuleWriteAttempts && !CurrentWorkerTerminated() && !FSerCom.WaitLimitPassed();
         ++attempt) {
        try {
            FFraming.SendModuleWrite(id, bits);
            FSerCom.Receive(3);
            FFraming.GetAck();
            return true;
        } catch (...) {
        }
    }
    return false;
}

} // namespace vx
