/*
 * Answers register protocol frames for one motor and keeps its registers, with a second copy
 * standing for flash. HandleFrame takes the lock, drops frames that are not for this motor or come
 * while it is silent, runs the tick hook, lets Answer carry out the command and build the reply,
 * and then applies the fault plan. The public setters and getters take the same lock, which is not
 * recursive, so hooks and command handlers must use the Locked functions instead. A restart copies
 * flash over the registers and starts a silent time that later frames are checked against.
 */
#include "SimMotor.h"

namespace vxsim {

namespace {

constexpr std::uint8_t AckByte = 0x11;
constexpr std::uint8_t EndSyncByte = 0xAA;
constexpr std::uint8_t ReadCommand = 'P';
constexpr std::uint8_t ReadReplyHeader = 'R';
constexpr std::uint8_t WriteCommand = 'R';
constexpr std::uint8_t StopCommand = 'T';
constexpr std::uint8_t SyncCommand = 'U';
constexpr std::uint8_t SaveCommand = 'V';
constexpr std::uint8_t ResetCommand = 'W';
constexpr int SurplusLength = 6;

} // namespace

TSimReplyBuilder::TSimReplyBuilder(std::uint8_t header) : FBytes{header, header, header} {}

// A value travels with its complement and the two add up to 255: 5 is sent as 5, 250.
TSimReplyBuilder& TSimReplyBuilder::Pair(std::uint8_t value)
{
    FBytes.push_back(value);
    FBytes.push_back(static_cast<std::uint8_t>(255 - value));
    return *this;
}

// The two bytes add up to 254 modulo 256, so the check fails for every value, 255 included, where
// the second byte wraps to 255.
TSimReplyBuilder& TSimReplyBuilder::BadPair(std::uint8_t value)
{
    FBytes.push_back(value);
    FBytes.push_back(static_cast<std::uint8_t>(254 - value));
    return *this;
}

TSimReplyBuilder& TSimReplyBuilder::EndSync()
{
    FBytes.push_back(EndSyncByte);
    FBytes.push_back(EndSyncByte);
    return *this;
}

TSimReplyBuilder& TSimReplyBuilder::Raw(std::uint8_t byte)
{
    FBytes.push_back(byte);
    return *this;
}

std::vector<std::uint8_t> AckBytes()
{
    return {AckByte, AckByte, AckByte};
}

// Flash starts as the preset, so a restart before any save comes back to it.
TSimMotor::TSimMotor(int address, int family) : FAddress(address), FRegisters(FamilyPreset(family))
{
    FFlash = FRegisters;
}

int TSimMotor::Address() const
{
    std::lock_guard lock(FMutex);
    return FAddress;
}

void TSimMotor::SetAddress(int address)
{
    std::lock_guard lock(FMutex);
    FAddress = address;
}

void TSimMotor::SetIgnoreBroadcast(bool ignore)
{
    std::lock_guard lock(FMutex);
    FIgnoreBroadcast = ignore;
}

std::int32_t TSimMotor::Register(int reg) const
{
    std::lock_guard lock(FMutex);
    return LockedRegister(reg);
}

// Stores the value without running the write hook, so a side effect of a protocol write does not
// happen here. The index is cut to its low 8 bits: 256 means register 0.
void TSimMotor::SetRegister(int reg, std::int32_t value)
{
    std::lock_guard lock(FMutex);
    LockedSetRegister(reg, value);
}

void TSimMotor::SetReadLength(int length)
{
    std::lock_guard lock(FMutex);
    FReadLength = length;
}

void TSimMotor::SaveFlash()
{
    std::lock_guard lock(FMutex);
    FFlash = FRegisters;
}

// Counts from the next restart on; a silence already running keeps its end.
void TSimMotor::SetRestartSilence(int ms)
{
    std::lock_guard lock(FMutex);
    FRestartSilenceMs = ms;
}

// Measures by SteadyNowUs, while HandleFrame uses the time it is given; the two agree only when
// frames are stamped from the same clock.
bool TSimMotor::Silent() const
{
    std::lock_guard lock(FMutex);
    return SteadyNowUs() < FSilentUntilUs;
}

void TSimMotor::SetFault(TSimFaultPlan plan)
{
    std::lock_guard lock(FMutex);
    FFault = plan;
}

// After a plan with FirstOnly has been used, this returns an empty plan, which tells a caller that
// the fault has happened.
TSimFaultPlan TSimMotor::Fault() const
{
    std::lock_guard lock(FMutex);
    return FFault;
}

void TSimMotor::SetReadHook(TRegisterHook hook)
{
    std::lock_guard lock(FMutex);
    FReadHook = std::move(hook);
}

void TSimMotor::SetWriteHook(TRegisterHook hook)
{
    std::lock_guard lock(FMutex);
    FWriteHook = std::move(hook);
}

namespace {

// Both results are taken before they are combined, so the second hook runs even when the first
// says false. With a first hook present the second must not be empty, since calling an empty
// std::function throws.
TSimMotor::TRegisterHook Chained(TSimMotor::TRegisterHook first, TSimMotor::TRegisterHook second)
{
    if (!first)
        return second;
    return [first = std::move(first), second = std::move(second)](TSimMotor& m, int reg, std::int64_t nowUs) {
        const bool a = first(m, reg, nowUs);
        const bool b = second(m, reg, nowUs);
        return a && b;
    };
}

} // namespace

void TSimMotor::AddReadHook(TRegisterHook hook)
{
    std::lock_guard lock(FMutex);
    FReadHook = Chained(std::move(FReadHook), std::move(hook));
}

void TSimMotor::AddWriteHook(TRegisterHook hook)
{
    std::lock_guard lock(FMutex);
    FWriteHook = Chained(std::move(FWriteHook), std::move(hook));
}

void TSimMotor::SetTickHook(TTimeHook hook)
{
    std::lock_guard lock(FMutex);
    FTickHook = std::move(hook);
}

void TSimMotor::SetRestartHook(TTimeHook hook)
{
    std::lock_guard lock(FMutex);
    FRestartHook = std::move(hook);
}

// The order matters: saving comes before the reload, or the current values would be lost, and the
// hook comes last, so that its changes land on the restored registers and stay out of flash.
void TSimMotor::LockedRestart(std::int64_t nowUs, bool save)
{
    if (save)
        FFlash = FRegisters;
    FRegisters = FFlash;
    FSilentUntilUs = nowUs + std::int64_t{FRestartSilenceMs} * 1000;
    if (FRestartHook)
        FRestartHook(*this, nowUs);
}

// Answer tries its built-in commands first, so a handler set for one of those letters is not
// called.
void TSimMotor::SetCommandHandler(std::uint8_t command, TCommandHandler handler)
{
    std::lock_guard lock(FMutex);
    FHandlers[command] = std::move(handler);
}

void TSimMotor::SetListenBaud(int baud)
{
    std::lock_guard lock(FMutex);
    FListenBaud = baud;
}

bool TSimMotor::Addressed(const TSimFrame& frame) const
{
    // Params[0] is the address, so an empty frame has to be turned away before it is read.
    if (frame.Params.empty() || (FListenBaud != 0 && frame.Baud != FListenBaud))
        return false;
    const int address = frame.Params[0];
    // An own address of 255 matches even when broadcasts are ignored.
    return address == FAddress || (address == BroadcastAddress && !FIgnoreBroadcast);
}

// Sends the value low byte first. Register 5 holding 1000 with length 4 gives the header three
// times, the pairs for 0, 5, 4, 232, 3, 0, 0 and the end sync, 19 bytes in all. Beyond four bytes
// zeros follow, as shifting a 32 bit value further is undefined.
std::vector<std::uint8_t> TSimMotor::ReadReply(int reg) const
{
    const auto value = static_cast<std::uint32_t>(LockedRegister(reg));
    TSimReplyBuilder reply(ReadReplyHeader);
    reply.Pair(0).Pair(static_cast<std::uint8_t>(reg)).Pair(static_cast<std::uint8_t>(FReadLength));
    for (int i = 0; i < FReadLength; ++i)
        reply.Pair(i < 4 ? static_cast<std::uint8_t>(value >> (8 * i)) : 0);
    return reply.EndSync().Take();
}

// Parameters are address, register, byte count and then the value bytes. An empty result means
// that the motor stays silent, as it does for a frame too short for its command. The kind is set
// first because it decides which faults can touch the reply.
std::optional<std::vector<std::uint8_t>> TSimMotor::Answer(const TSimFrame& frame, std::int64_t nowUs,
                                                           TReplyKind& kind)
{
    const auto& p = frame.Params;
    kind = TReplyKind::Ack;
    switch (frame.Command) {
    case ReadCommand:
        if (p.size() < 2)
            return std::nullopt;
        // The hook runs before the reply is built, so it can still refresh the register being
        // read.
        if (FReadHook && !FReadHook(*this, p[1], nowUs))
            return std::nullopt;
        kind = TReplyKind::Read;
        return ReadReply(p[1]);
    case WriteCommand: {
        // The byte count comes from the frame, so it is checked against the bytes really present
        // before they are read.
        if (p.size() < 3 || p.size() < 3u + p[2])
            return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < p[2] && i < 4; ++i)
            value |= static_cast<std::uint32_t>(p[3 + static_cast<std::size_t>(i)]) << (8 * i);
        std::int32_t stored = static_cast<std::int32_t>(value);
        // Two-byte values are signed: FF FF is stored as -1, not 65535. Other lengths are not sign
        // extended, so a single FF is stored as 255.
        if (p[2] == 2)
            stored = static_cast<std::int16_t>(value);
        LockedSetRegister(p[1], stored);
        // The hook finds the new value already stored. Its result is not used; the write is
        // acknowledged either way.
        if (FWriteHook)
            FWriteHook(*this, p[1], nowUs);
        return AckBytes();
    }
    case StopCommand:
        // Set directly, without the write hook; a motion sees the new mode at its next tick.
        LockedSetRegister(2, 0);  // passive mode
        return AckBytes();
    case SyncCommand:
        return AckBytes();
    case SaveCommand:
        // Saving restarts the motor as well. The acknowledgement still goes out, since HandleFrame
        // checked the silence before this call.
        LockedRestart(nowUs, true);
        return AckBytes();
    case ResetCommand:
        LockedRestart(nowUs, false);
        return AckBytes();
    default:
        break;
    }
    kind = TReplyKind::Other;
    const auto handler = FHandlers.find(frame.Command);
    if (handler == FHandlers.end())
        return std::nullopt;  // unknown command bytes get no answer
    return handler->second(*this, frame);
}

// Keeps ApplyFault within its bounds: the kinds under default change fixed places of a read reply,
// which an acknowledgement of three bytes does not have.
bool TSimMotor::FaultApplies(TReplyKind kind) const
{
    switch (FFault.Kind) {
    case TSimFault::None:
        return false;
    case TSimFault::Silence:
    case TSimFault::LateReply:
        return true;
    case TSimFault::WrongAckByte:
    case TSimFault::NoAck:
        return kind == TReplyKind::Ack;
    default:
        return kind == TReplyKind::Read;
    }
}

void TSimMotor::ApplyFault(std::vector<std::uint8_t>& bytes, TReplyKind kind, int reg) const
{
    // A read reply has the header at 0 to 2, the status pair at 3 and 4, the register pair at 5
    // and 6 and the length pair at 7 and 8.
    constexpr std::size_t StatusComplement = 4;
    constexpr std::size_t StatusValue = 3;
    constexpr std::size_t RegisterValue = 5;
    switch (FFault.Kind) {
    case TSimFault::Silence:
    case TSimFault::NoAck:
        bytes.clear();
        break;
    case TSimFault::WrongComplement:
        bytes[StatusComplement] ^= 0x01;
        break;
    case TSimFault::WrongAckByte:
        bytes[2] = AckByte + 1;
        break;
    case TSimFault::WrongEndSync:
        bytes.back() = EndSyncByte + 1;
        break;
    case TSimFault::NoEndSync:
        bytes.resize(bytes.size() - 2);
        break;
    case TSimFault::WrongStatus:
        // The pair is valid in itself, so only a check of the status value can notice it.
        bytes[StatusValue] = 1;
        bytes[StatusValue + 1] = 254;
        break;
    case TSimFault::WrongRegister:
        // Also a valid pair: for register 5 it becomes 6, 249.
        bytes[RegisterValue] = static_cast<std::uint8_t>(reg + 1);
        bytes[RegisterValue + 1] = static_cast<std::uint8_t>(254 - reg);
        break;
    // Built anew, since the longer value moves the end sync; the length pair says 6 and the two
    // extra bytes are zero.
    case TSimFault::SurplusLength: {
        const auto value = static_cast<std::uint32_t>(LockedRegister(reg));
        TSimReplyBuilder reply(ReadReplyHeader);
        reply.Pair(0).Pair(static_cast<std::uint8_t>(reg)).Pair(SurplusLength);
        for (int i = 0; i < SurplusLength; ++i)
            reply.Pair(i < 4 ? static_cast<std::uint8_t>(value >> (8 * i)) : 0);
        bytes = reply.EndSync().Take();
        break;
    }
    default:
        break;
    }
    (void)kind;
}

std::vector<TSimReply> TSimMotor::HandleFrame(const TSimFrame& frame, std::int64_t nowUs)
{
    std::lock_guard lock(FMutex);
    // A silent motor does not tick either. The first frame after the silence makes up the time.
    if (!Addressed(frame) || nowUs < FSilentUntilUs)
        return {};
    // Before the answer, so a read reports values for the frame's own time, and a write takes
    // effect from now on while the time up to it still runs under the old registers.
    if (FTickHook)
        FTickHook(*this, nowUs);
    TReplyKind kind;
    auto answer = Answer(frame, nowUs, kind);
    if (!answer)
        return {};
    TSimReply reply{std::move(*answer), 0};
    if (FaultApplies(kind)) {
        const int reg = frame.Params.size() > 1 ? frame.Params[1] : 0;
        ApplyFault(reply.Bytes, kind, reg);
        if (FFault.Kind == TSimFault::LateReply)
            reply.DelayMs = FFault.LateMs;
        // Used up only by a reply it applied to: a read fault waits through acknowledgements until
        // the first read.
        if (FFault.FirstOnly)
            FFault = {};
    }
    // A swallowed reply leaves the command's effect in place: the write or restart has already
    // happened.
    if (reply.Bytes.empty())
        return {};
    return {std::move(reply)};
}

} // namespace vxsim
