/*
 * Simulates the motor's program module: a block of memory that holds the user program, the run
 * state with its address, and the password that guards reading. Install ties it to the motor
 * through frame handlers for commands, memory blocks and reads, and through a hook on writes to
 * register 24. Each stored block makes TakeStoredProgram work out code length and checksum anew,
 * and the next command reply reports them with state and address. A password arrives by command
 * frame, by a series of writes to register 24 or through SetPassword. Whether the program is
 * protected is kept as a bit in a motor register, and Read goes by that bit. The module's own
 * state is guarded by FMutex.
 */
#include "SimProgramModule.h"

#include "SimModules.h"

namespace vxsim {

namespace {

constexpr int CommandRegister = 24;
constexpr int StartUnlock = 330;
// This or StartUnlock has to be the first value of a series written to register 24: 331 changes
// the password, 330 offers one to lift the protection.
constexpr int StartChange = 331;
constexpr int ProtectionOff = 99;
constexpr int SubSetPassword = 6;
constexpr int SubUnlock = 8;
constexpr int SubOutputs = 5;
constexpr int OutputRegister = 19;
// A block's number times this is its place in the memory.
constexpr std::size_t BlockBytes = 128;
constexpr std::uint8_t ValueBlockMark = 0xA3;
constexpr std::uint8_t ProgramBlockMark = 0xA1;
constexpr std::uint8_t StateRunning = 1;
constexpr std::uint8_t StateStepping = 2;
constexpr std::uint8_t StatePaused = 3;
constexpr std::uint8_t StateStopped = 7;

bool IsStepper(int family)
{
    return family == 1 || family == 17;
}

// Where the motor shows a protected program: register 25 bit 8 on the steppers, 237 bit 4 on
// the servos.
struct TProtectionFlag {
    int Register;
    std::int32_t Bit;
};

TProtectionFlag ProtectionFlag(int family)
{
    return IsStepper(family) ? TProtectionFlag{25, 1 << 8} : TProtectionFlag{237, 1 << 4};
}

} // namespace

// The handlers and the hook each hold a shared_ptr, so the module lives as long as the motor keeps
// them, even if the caller drops the returned pointer.
std::shared_ptr<TSimProgramModule> TSimProgramModule::Install(TSimMotor& motor, int family)
{
    std::shared_ptr<TSimProgramModule> module(new TSimProgramModule(family));
    // Each request is served under two headers. Command and Read get the header passed in because
    // their reply is built with it; Block answers with a plain acknowledgement and needs none.
    for (std::uint8_t header : {std::uint8_t('a'), std::uint8_t(0x91)})
        motor.SetCommandHandler(header, [module, header](TSimMotor& m, const TSimFrame& f) { return module->Command(m, header, f); });
    for (std::uint8_t header : {std::uint8_t('b'), std::uint8_t(0x92)})
        motor.SetCommandHandler(header, [module](TSimMotor&, const TSimFrame& f) { return module->Block(f); });
    for (std::uint8_t header : {std::uint8_t('c'), std::uint8_t(0x93)})
        motor.SetCommandHandler(header, [module, header](TSimMotor& m, const TSimFrame& f) { return module->Read(m, header, f); });
    motor.AddWriteHook([module](TSimMotor& m, int reg, std::int64_t) {
        if (reg == CommandRegister)
            module->CommandRegisterWritten(m, m.LockedRegister(reg));
        return true;
    });
    return module;
}

// Changes the one bit and keeps the others: on a stepper, register 25 goes from 0x10 to 0x110 and
// back. It uses the motor's Locked calls, so it is for code that runs under the motor's lock, as
// the handlers and the write hook do.
void TSimProgramModule::Protect(TSimMotor& motor, bool on)
{
    const TProtectionFlag flag = ProtectionFlag(FFamily);
    const std::int32_t value = motor.LockedRegister(flag.Register);
    motor.LockedSetRegister(flag.Register, on ? value | flag.Bit : value & ~flag.Bit);
}

std::optional<std::vector<std::uint8_t>> TSimProgramModule::Command(TSimMotor& motor, std::uint8_t header,
                                                                    const TSimFrame& frame)
{
    const auto& p = frame.Params;
    // The sub-command is in p[2]; a shorter frame gets no reply and is not recorded.
    if (p.size() < 3)
        return std::nullopt;
    std::lock_guard lock(FMutex);
    // Recorded before the sub-command is looked at, so unknown ones show up in Commands() too. The
    // first parameter byte is left out.
    FCommands.emplace_back(header, std::vector<std::uint8_t>(p.begin() + 1, p.end()));
    const int sub = p[2];
    // p[3] is the text's length and has to match the frame exactly: a text of 4 bytes makes 8
    // parameters. On a mismatch the password part is passed over, but the reply is still sent.
    if ((sub == SubSetPassword || sub == SubUnlock) && p.size() >= 4 && p.size() == 4u + p[3]) {
        std::string text(p.begin() + 4, p.end());
        if (sub == SubSetPassword) {
            // An empty text or one of zero bytes only takes the password away and lifts the
            // protection.
            const bool cleared = text.find_first_not_of('\0') == std::string::npos;
            FPassword = cleared ? std::string() : text;
            Protect(motor, !cleared);
        } else if (text == FPassword) {
            Protect(motor, false);
        }
    }
    // p[1] counts the bytes after it: the sub-command and the two masks.
    if (sub == SubOutputs && IsStepper(FFamily) && p.size() == 5 && p[1] == 3) {
        // The set mask, then the clear mask, on the stepper's output register.
        const std::int32_t outputs = motor.LockedRegister(OutputRegister);
        // Clearing comes last, so a bit in both masks ends up clear: outputs 0x01 with set 0x06
        // and clear 0x02 give 0x05.
        motor.LockedSetRegister(OutputRegister, (outputs | p[3]) & ~static_cast<std::int32_t>(p[4]));
    }
    // Before the reply is filled in, so that it shows the state and address after this command and
    // not before it.
    FollowRunCommand(sub, p);
    std::vector<std::uint8_t> reply(ReplySize, 0);
    // State, address low byte first, a zero, checksum low byte first, then the inputs. A password
    // command gets the same reply whether its text matched or not.
    reply[0] = FState;
    reply[1] = static_cast<std::uint8_t>(FAddress & 0xFF);
    reply[2] = static_cast<std::uint8_t>(FAddress >> 8);
    reply[4] = static_cast<std::uint8_t>(FChecksum & 0xFF);
    reply[5] = static_cast<std::uint8_t>(FChecksum >> 8);
    reply[6] = FInputs;
    return SimLengthReply(header, reply);
}

std::optional<std::vector<std::uint8_t>> TSimProgramModule::Block(const TSimFrame& frame)
{
    const auto& p = frame.Params;
    // p[1] counts the block number and the data, so a full block of 128 bytes has p[1] = 129 and
    // 131 parameters. The test for 0 keeps the subtraction below from wrapping.
    if (p.size() < 3 || p[1] == 0 || p.size() != 2u + p[1])
        return std::nullopt;
    const std::size_t count = p[1] - 1u;
    std::lock_guard lock(FMutex);
    FBlocks.emplace_back(p[2], static_cast<int>(count));
    const std::size_t at = BlockBytes * p[2];
    std::copy(p.begin() + 3, p.end(), FMemory.begin() + static_cast<std::ptrdiff_t>(at));
    // Done for every block because nothing marks the last one. In the middle of a transfer the
    // checksum covers old and new bytes mixed, or is 0 if the headers do not fit together.
    TakeStoredProgram();
    FState = StateStopped;
    FAddress = 0;
    return AckBytes();
}

// Goes by the motor's register and not by FPassword, so an unlocked program stays readable
// although its password is still kept. Takes no lock itself: Read calls it with FMutex held.
bool TSimProgramModule::Protected(TSimMotor& motor) const
{
    const TProtectionFlag flag = ProtectionFlag(FFamily);
    return (motor.LockedRegister(flag.Register) & flag.Bit) != 0;
}

std::optional<std::vector<std::uint8_t>> TSimProgramModule::Read(TSimMotor& motor, std::uint8_t header, const TSimFrame& frame)
{
    const auto& p = frame.Params;
    if (p.size() != 5 || p[1] != 3)
        return std::nullopt;
    std::lock_guard lock(FMutex);
    // The surplus makes a reply longer than asked for. The cap keeps the count within one byte:
    // 250 asked with a surplus of 10 gives 255.
    const std::size_t count = std::min<std::size_t>(p[2] + static_cast<std::size_t>(FReadSurplus), 255);
    const std::size_t at = p[3] | (p[4] << 8);
    // Filled with zeros at full length first, so a read that runs past the end of the memory still
    // returns as many bytes as it should, with zeros for the rest.
    std::vector<std::uint8_t> bytes(count, 0);
    // A protected program reads as none.
    for (std::size_t i = 0; i < count && at + i < MemorySize && !Protected(motor); ++i)
        bytes[i] = FMemory[at + i];
    return SimLengthReply(header, bytes);
}

// Called by Command with FMutex held. Run, stop and pause change only the state and leave the
// address where it is. While running, each status query moves the address on by FAddressStep and
// wraps at the code's end: address 90, step 20 and 100 bytes of code give 10. The test for a code
// length above 0 prevents a division by zero.
void TSimProgramModule::FollowRunCommand(int sub, const std::vector<std::uint8_t>& p)
{
    switch (sub) {
    case 0:
        // The status query: a running program has gone on meanwhile.
        if (FState == StateRunning && FCodeLength > 0)
            FAddress = static_cast<std::uint16_t>((FAddress + FAddressStep) % FCodeLength);
        break;
    case 1: FState = StateRunning; break;
    case 2: FState = StateStopped; break;
    case 3: FState = StatePaused; break;
    case 4:
        FState = StateStepping;
        // A step without an address steps from the current one.
        if (p.size() >= 5)
            FAddress = static_cast<std::uint16_t>(p[3] | (p[4] << 8));
        break;
    default: break;
    }
}

// Finds the code in the memory and sums it; the caller holds FMutex. The layout is a length word,
// an optional value block of 5 bytes, then a program block with a 5-byte head whose bytes 1 and 2
// give the code length. Ten bytes of code thus start at 7 and need a length word of at least 17,
// or at 12 and 22 with a value block.
void TSimProgramModule::TakeStoredProgram()
{
    // Cleared first, so each early return below leaves "no program" and not the figures of the one
    // before.
    FChecksum = 0;
    FCodeLength = 0;
    const std::size_t length = FMemory[0] | (FMemory[1] << 8);
    std::size_t at = 2;
    if (at < length && FMemory[at] == ValueBlockMark)
        at += 5;
    if (at + 5 > length || FMemory[at] != ProgramBlockMark)
        return;
    const std::size_t code = FMemory[at + 1] | (FMemory[at + 2] << 8);
    at += 5;
    if (at + code > length)
        return;
    // A 16-bit sum that wraps: 0xFFFF plus 2 gives 1.
    for (std::size_t i = 0; i < code; ++i)
        FChecksum = static_cast<std::uint16_t>(FChecksum + FMemory[at + i]);
    FCodeLength = code;
}

// Collects the series written to register 24: a start value, a second value that is not looked at,
// the text's length, then one character per write. 331, 0, 2, 65, 66 sets the password "AB",
// complete at 3 + 2 values.
void TSimProgramModule::CommandRegisterWritten(TSimMotor& motor, int value)
{
    std::lock_guard lock(FMutex);
    // Outside a series other values are ignored. Inside one every value counts as its next item,
    // even another 330 or 331.
    if (FSequence.empty() && value != StartUnlock && value != StartChange)
        return;
    FSequence.push_back(value);
    const auto& s = FSequence;
    // Tested before the length is used, or the 99 would be taken as the length of a text and the
    // series would wait for 99 characters.
    if (s[0] == StartChange && s.size() == 3 && s[2] == ProtectionOff) {
        FPassword.clear();
        Protect(motor, false);
        FSequence.clear();
        return;
    }
    // A length of 0 or less completes the series at once with an empty text: after 331 that
    // removes the password, after 330 it lifts the protection only if no password is set. max
    // keeps a negative length from turning into a huge unsigned one.
    if (s.size() >= 3 && s.size() == 3u + static_cast<std::size_t>(std::max(s[2], 0))) {
        std::string text;
        for (std::size_t i = 3; i < s.size(); ++i)
            text.push_back(static_cast<char>(s[i]));
        if (s[0] == StartChange) {
            FPassword = text;
            Protect(motor, !text.empty());
        } else if (text == FPassword) {
            Protect(motor, false);
        }
        // Cleared after a wrong password too, so the next attempt begins with a new start value.
        FSequence.clear();
    }
}

std::vector<std::uint8_t> TSimProgramModule::Memory(std::size_t from, std::size_t count) const
{
    std::lock_guard lock(FMutex);
    // The start is limited before the count, so the subtraction cannot wrap. A start past the end
    // gives an empty result.
    from = std::min(from, MemorySize);
    count = std::min(count, MemorySize - from);
    return {FMemory.begin() + static_cast<std::ptrdiff_t>(from), FMemory.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

// Bytes past the end of the memory are dropped. Unlike Block, this leaves the run state and
// address alone.
void TSimProgramModule::SetMemory(std::size_t at, const std::vector<std::uint8_t>& bytes)
{
    std::lock_guard lock(FMutex);
    for (std::size_t i = 0; i < bytes.size() && at + i < MemorySize; ++i)
        FMemory[at + i] = bytes[i];
    TakeStoredProgram();
}

void TSimProgramModule::SetState(std::uint8_t state) { std::lock_guard lock(FMutex); FState = state; }
std::uint8_t TSimProgramModule::State() const { std::lock_guard lock(FMutex); return FState; }
void TSimProgramModule::SetAddress(std::uint16_t address) { std::lock_guard lock(FMutex); FAddress = address; }
std::uint16_t TSimProgramModule::Address() const { std::lock_guard lock(FMutex); return FAddress; }
void TSimProgramModule::SetAddressStep(int bytes) { std::lock_guard lock(FMutex); FAddressStep = bytes; }
void TSimProgramModule::SetInputs(std::uint8_t inputs) { std::lock_guard lock(FMutex); FInputs = inputs; }
std::uint16_t TSimProgramModule::Checksum() const { std::lock_guard lock(FMutex); return FChecksum; }
// This and Blocks return copies made under the lock, so a caller can go through them while frames
// keep arriving.
std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>> TSimProgramModule::Commands() const { std::lock_guard lock(FMutex); return FCommands; }
std::vector<std::pair<int, int>> TSimProgramModule::Blocks() const { std::lock_guard lock(FMutex); return FBlocks; }
std::string TSimProgramModule::Password() const { std::lock_guard lock(FMutex); return FPassword; }

void TSimProgramModule::SetPassword(TSimMotor& motor, const std::string& text)
{
    // The motor's lock first and on its own: its handlers take this module's lock under it.
    const TProtectionFlag flag = ProtectionFlag(FFamily);
    const std::int32_t value = motor.Register(flag.Register);
    motor.SetRegister(flag.Register, text.empty() ? value & ~flag.Bit : value | flag.Bit);
    // Taken only after the motor calls are done. Holding it across them could deadlock with a
    // handler that has the motor's lock and waits for this one.
    std::lock_guard lock(FMutex);
    FPassword = text;
}
void TSimProgramModule::SetReadSurplus(int extra) { std::lock_guard lock(FMutex); FReadSurplus = extra; }

} // namespace vxsim
