/*
 * Answers module commands on behalf of a simulated motor, from state that the setters prepare and
 * the getters report. Fit creates the module and Install registers one handler per command, chosen
 * by module type; each handler holds the module, so the motor needs no other reference to it.
 * Requests arrive on the line's thread and change registers, status or records under FMutex, which
 * is not recursive: a function that locks must not be called with the lock held. What is written
 * can come back in later replies, as registers, as FS status bytes or inside the information
 * block.
 */
#include "SimModules.h"

#include "SimPresets.h"
#include "SimScanPeers.h"

namespace vxsim {

namespace {

constexpr std::uint8_t ModuleAck = 0x22;
constexpr std::uint8_t ModuleStatusCommand = '_';
constexpr std::uint8_t ProfibusStatus = 0x40;
constexpr std::size_t ProfibusStatusBytes = 8;
constexpr std::uint8_t RidaDidStatus = '0';
constexpr std::uint8_t FormatBlock = '1';
constexpr std::uint8_t CanOpenText = ' ';
constexpr std::uint8_t DeviceNetText = 0x70;
constexpr std::uint8_t DeviceNetStatus = 0x72;
constexpr std::uint8_t DeviceNetSetup = 's';
constexpr std::uint8_t FsText = 0x80;
constexpr std::uint8_t FsStatus = 0x82;
constexpr std::uint8_t RegisterWriteCommand = 0x83;
constexpr std::uint8_t RegisterReadCommand = 0x84;
constexpr std::uint8_t SetupCommand = 0x85;
constexpr std::uint8_t InfoCommand = 0x86;
constexpr std::uint8_t ProgramBinaryVersion = 0x11;
constexpr int CommandRegister = 512;
constexpr std::int32_t ApplySetup = 16;
constexpr std::size_t FirmwareWordAt = 134;
constexpr int FormatBlockBytes = 128;
constexpr int ModuleIdRegister = 105;
// The bits of register 105 that Install replaces; the higher ones keep the motor's own value.
constexpr std::int32_t ModuleIdBits = 0x3F;

using TReply = std::optional<std::vector<std::uint8_t>>;

std::vector<std::uint8_t> Busy()
{
    return {ModuleAck, ModuleAck, ModuleAck};
}

// Reads four bytes from at on without a range check, so callers test the frame's size first.
std::uint32_t BigEndian(const std::vector<std::uint8_t>& p, std::size_t at)
{
    return (static_cast<std::uint32_t>(p[at]) << 24) | (p[at + 1] << 16) | (p[at + 2] << 8) | p[at + 3];
}

} // namespace

// The length goes out as a single byte, so bytes may hold at most 255; the information block's 148
// fit.
std::vector<std::uint8_t> SimLengthReply(std::uint8_t header, const std::vector<std::uint8_t>& bytes)
{
    TSimReplyBuilder reply(header);
    reply.Pair(0).Pair(static_cast<std::uint8_t>(bytes.size()));
    for (std::uint8_t b : bytes)
        reply.Pair(b);
    return reply.EndSync().Take();
}

// The 0 also tells Install to leave register 105 alone.
int BuiltInModuleCode(int type)
{
    switch (type) {
    case SimModuleType::B41: return 1;
    case SimModuleType::Px: return 2;
    case SimModuleType::FastIo: return 3;
    default: return 0;
    }
}

// The constructor is private, which rules out make_shared. Install gets the shared_ptr as well,
// because the handlers must store an owning copy.
std::shared_ptr<TSimModule> TSimModule::Fit(TSimMotor& motor, int type, int family)
{
    std::shared_ptr<TSimModule> module(new TSimModule(type));
    module->Install(motor, family, module);
    return module;
}

void TSimModule::Install(TSimMotor& motor, int family, const std::shared_ptr<TSimModule>& self)
{
    if (family == 17)
        motor.SetRegister(168, FType);
    const int builtIn = BuiltInModuleCode(FType);
    // Type 57 is reported in register 105 on every family, types 50 and 51 only where the family
    // has a big servo preset. For type 51, a register value of 0x1C5 becomes 0x1C0 | 2 = 0x1C2.
    if (builtIn != 0 && (FType == SimModuleType::FastIo || BigServoPreset(family) != nullptr))
        motor.SetRegister(ModuleIdRegister, (motor.Register(ModuleIdRegister) & ~ModuleIdBits) | builtIn);
    if (IsEthernet())
        FInfoBlock = InfoBlockWithVersion(0x0102);
    // A ProfiBus module's status block runs to its state code in byte 7 (0, "idle").
    FStatus = FType == SimModuleType::Profibus ? std::vector<std::uint8_t>(ProfibusStatusBytes, 0)
                                               : std::vector<std::uint8_t>{0};
    // The handlers keep the module alive as long as the motor.
    auto on = [&motor, self](std::uint8_t command, auto answer) {
        motor.SetCommandHandler(command, [self, answer](TSimMotor&, const TSimFrame& frame) -> TReply {
            return answer(self.get(), frame);
        });
    };
    // Module status and the commands '2', '3' and '5' are answered for every type; the switch
    // below adds what is specific to one.
    on(ModuleStatusCommand, [](TSimModule* m, const TSimFrame&) { return m->ModuleStatus(SteadyNowUs()); });
    for (std::uint8_t code : {std::uint8_t('2'), std::uint8_t('3'), std::uint8_t('5')})
        on(code, [code](TSimModule* m, const TSimFrame&) { return m->Command(code, SteadyNowUs()); });
    // Builds the handler for a poll that returns the whole text or status with its length. Both
    // kinds raise FStatusReads, so StatusReads counts text polls too, but not the module status
    // '_'.
    auto lengthReply = [](std::uint8_t header, bool text) {
        return [header, text](TSimModule* m, const TSimFrame&) -> TReply {
            std::lock_guard lock(m->FMutex);
            ++m->FStatusReads;
            return SimLengthReply(header, text ? m->FText : m->FStatus);
        };
    };
    switch (FType) {
    case SimModuleType::Profibus: on(ProfibusStatus, lengthReply(ProfibusStatus, false)); break;
    case SimModuleType::RidaDid:
        on(RidaDidStatus, [](TSimModule* m, const TSimFrame&) -> TReply {
            std::lock_guard lock(m->FMutex);
            ++m->FStatusReads;
            TSimReplyBuilder reply(RidaDidStatus);
            reply.Pair(0);
            // This reply has no length byte and carries exactly 8 status bytes: a shorter status
            // is filled with zeros, a longer one is cut.
            for (std::size_t i = 0; i < 8; ++i)
                reply.Pair(i < m->FStatus.size() ? m->FStatus[i] : 0);
            return reply.EndSync().Take();
        });
        on(FormatBlock, [](TSimModule* m, const TSimFrame& frame) -> TReply {
            const auto& p = frame.Params;
            // The block number in p[1] must be 0 to 3, or the copy would run past the 512-byte
            // image. Block 2 fills bytes 256 to 383.
            if (p.size() != 2 + FormatBlockBytes || p[1] > 3)
                return std::nullopt;
            std::lock_guard lock(m->FMutex);
            std::copy(p.begin() + 2, p.end(), m->FFormat.begin() + FormatBlockBytes * p[1]);
            return Busy();
        });
        break;
    case SimModuleType::CanOpen: on(CanOpenText, lengthReply(CanOpenText, true)); break;
    case SimModuleType::DeviceNet:
        on(DeviceNetText, lengthReply(DeviceNetText, true));
        on(DeviceNetStatus, lengthReply(DeviceNetStatus, false));
        on(DeviceNetSetup, [](TSimModule* m, const TSimFrame& frame) -> TReply {
            std::lock_guard lock(m->FMutex);
            m->FSetupFrame = frame.Params;
            return AckBytes();
        });
        break;
    case SimModuleType::Fs:
        on(FsText, lengthReply(FsText, true));
        on(FsStatus, lengthReply(FsStatus, false));
        on(RegisterWriteCommand, [](TSimModule* m, const TSimFrame& frame) { return m->RegisterWrite(frame); });
        break;
    default:
        // Types without commands of their own, such as 4, 50, 51 and 57, stop here.
        if (!IsEthernet())
            break;
        on(FsText, lengthReply(FsText, true));
        on(FsStatus, lengthReply(FsStatus, false));
        // The apply over UDP restarts the module: the motor behind it is silent for a moment.
        motor.SetCommandHandler(RegisterWriteCommand, [self](TSimMotor& m, const TSimFrame& frame) -> TReply {
            // Both functions called here take the module's lock themselves, so this handler must
            // not hold it. A missing reply together with a new command register write of 16 marks
            // an apply over UDP, and only that silences the motor.
            const std::size_t applies = self->CommandRegisterWrites().size();
            TReply reply = self->RegisterWrite(frame);
            const auto writes = self->CommandRegisterWrites();
            if (!reply && writes.size() > applies && writes.back() == ApplySetup)
                m.LockedSilence(SteadyNowUs(), ApplyRestartMs);
            return reply;
        });
        on(RegisterReadCommand, [](TSimModule* m, const TSimFrame& frame) { return m->RegisterRead(frame); });
        on(SetupCommand, [](TSimModule* m, const TSimFrame& frame) -> TReply {
            std::lock_guard lock(m->FMutex);
            m->FSetupFrame = frame.Params;
            // 0xFF, 72, the first register, the count, then the words of registers 16 to 31.
            const auto& p = frame.Params;
            // Only a frame of 74 bytes changes registers: the word at bytes 10 to 13 goes to
            // register 16, the one at 70 to 73 to register 31. Frames of other sizes are still
            // kept for SetupFrame and acknowledged.
            if (p.size() == 10 + 64)
                for (int i = 0; i < 16; ++i)
                    m->FRegisters[16 + i] = static_cast<std::int32_t>(BigEndian(p, 10 + 4 * static_cast<std::size_t>(i)));
            return AckBytes();
        });
        on(InfoCommand, [](TSimModule* m, const TSimFrame&) -> TReply {
            std::lock_guard lock(m->FMutex);
            return SimLengthReply(InfoCommand, m->LockedInfoBlock());
        });
        break;
    }
}

void TSimModule::SetVersionByte(std::uint8_t version)
{
    std::lock_guard lock(FMutex);
    FVersionByte = version;
}

void TSimModule::SetProgramFlashSize(std::uint16_t bytes)
{
    std::lock_guard lock(FMutex);
    FProgramFlashSize = bytes;
}

TReply TSimModule::ModuleStatus(std::int64_t nowUs)
{
    std::lock_guard lock(FMutex);
    // Busy ends at the exact microsecond stored, so a duration of 0 gives no busy answer.
    if (nowUs < FBusyUntilUs) {
        ++FBusyAnswers;
        return Busy();
    }
    std::vector<std::uint8_t> status{static_cast<std::uint8_t>(FType), FVersionByte};
    if (IsProgrammable()) {
        // The program module's record: flash size low byte first, binary version, firmware version.
        status.resize(7, 0);
        // The default 16000 is 0x3E80 and goes out as 0x80, 0x3E; byte 4 stays 0.
        status[2] = static_cast<std::uint8_t>(FProgramFlashSize);
        status[3] = static_cast<std::uint8_t>(FProgramFlashSize >> 8);
        status[5] = ProgramBinaryVersion;
        status[6] = FVersionByte;
    }
    return SimLengthReply(ModuleStatusCommand, status);
}

// Records every code, also '3', which gets no reply. The 22 22 22 returned for the others is their
// acknowledgement and does not count in BusyAnswers; after '5' the module status answers busy
// until the EEPROM time is over.
TReply TSimModule::Command(std::uint8_t code, std::int64_t nowUs)
{
    std::lock_guard lock(FMutex);
    FCommands.push_back(code);
    if (code == '3')
        return std::nullopt;
    if (code == '5')
        FBusyUntilUs = nowUs + std::int64_t{FEepromWriteMs} * 1000;
    return Busy();
}

// A one-word write has 8 bytes after its length byte: the wire id, then the value. FS writes and
// frames of any other shape are kept raw, without their first two bytes, and leave the registers
// untouched.
TReply TSimModule::RegisterWrite(const TSimFrame& frame)
{
    const auto& p = frame.Params;
    std::lock_guard lock(FMutex);
    const bool oneWord = p.size() == 10 && p[1] == 8;
    // Runs before the branches so that it sees FS writes too. The lock is held, so the watch must
    // not call back into this module.
    if (oneWord && FWriteWatch)
        FWriteWatch(BigEndian(p, 2), BigEndian(p, 6));
    if (FType == SimModuleType::Fs || !oneWord) {
        // The min keeps the start of the range inside a frame shorter than two bytes, which is
        // then recorded as empty.
        FRawWrites.emplace_back(p.begin() + std::min<std::size_t>(p.size(), 2), p.end());
        if (FType == SimModuleType::Fs)
            TakeFsSetup(FRawWrites.back());
        return AckBytes();
    }
    // The register number is the upper half of the wire id: 0x02000000 gives 512.
    const int reg = static_cast<int>(BigEndian(p, 2) >> 16);
    const auto value = static_cast<std::int32_t>(BigEndian(p, 6));
    if (reg == CommandRegister) {
        // Command writes are listed in order and not stored as a register value, so reading
        // register 512 does not return them.
        FCommandWrites.push_back(value);
        if (value == ApplySetup && FIpPath)
            return std::nullopt;  // the module restarts at once
    } else {
        FRegisters[reg] = value;
    }
    return AckBytes();
}

void TSimModule::TakeFsSetup(const std::vector<std::uint8_t>& frame)
{
    // Baud code, address, group, 20, then the 33 settings bytes: the status reports them from
    // bytes 4, 5, 6 and 8 on.
    constexpr std::size_t FrameSize = 37, SettingsAt = 4, StatusSettingsAt = 8;
    if (frame.size() != FrameSize || frame[3] != 20)
        return;
    // The settings end at byte 8 + 33 = 41. A shorter status grows to that size, a longer one
    // keeps its tail, and bytes 0 to 3 and 7 are not touched.
    if (FStatus.size() < StatusSettingsAt + FrameSize - SettingsAt)
        FStatus.resize(StatusSettingsAt + FrameSize - SettingsAt, 0);
    FStatus[4] = frame[0];
    FStatus[5] = frame[1];
    FStatus[6] = frame[2];
    std::copy(frame.begin() + SettingsAt, frame.end(), FStatus.begin() + StatusSettingsAt);
}

// A register that was never written reads as 0. The value follows its length 4, most significant
// byte first.
TReply TSimModule::RegisterRead(const TSimFrame& frame)
{
    const auto& p = frame.Params;
    if (p.size() != 6 || p[1] != 4)
        return std::nullopt;
    std::lock_guard lock(FMutex);
    const int reg = static_cast<int>(BigEndian(p, 2) >> 16);
    const auto found = FRegisters.find(reg);
    const auto value = static_cast<std::uint32_t>(found == FRegisters.end() ? 0 : found->second);
    TSimReplyBuilder reply(RegisterReadCommand);
    reply.Pair(0);
    if (FIpPath)
        reply.Pair(0);
    reply.Pair(4);
    for (int shift = 24; shift >= 0; shift -= 8)
        reply.Pair(static_cast<std::uint8_t>(value >> shift));
    return reply.EndSync().Take();
}

void TSimModule::SetWriteWatch(TWriteWatch watch) { std::lock_guard lock(FMutex); FWriteWatch = std::move(watch); }
// Affects two answers: register reads get one more pair, and an apply goes unanswered.
void TSimModule::SetIpPath(bool ip) { std::lock_guard lock(FMutex); FIpPath = ip; }
void TSimModule::SetStatus(std::vector<std::uint8_t> bytes) { std::lock_guard lock(FMutex); FStatus = std::move(bytes); }
void TSimModule::SetText(std::vector<std::uint8_t> bytes) { std::lock_guard lock(FMutex); FText = std::move(bytes); }
void TSimModule::SetEepromWriteMs(int ms) { std::lock_guard lock(FMutex); FEepromWriteMs = ms; }

void TSimModule::SetBusyFor(int ms)
{
    std::lock_guard lock(FMutex);
    FBusyUntilUs = SteadyNowUs() + std::int64_t{ms} * 1000;
}

// Call it after SetInfoBlock, which replaces these bytes. Register 34 covers bytes 132 to 135, so
// once written it hides this word in the block sent.
void TSimModule::SetFirmwareWord(std::uint16_t word)
{
    std::lock_guard lock(FMutex);
    FInfoBlock[FirmwareWordAt] = static_cast<std::uint8_t>(word >> 8);
    FInfoBlock[FirmwareWordAt + 1] = static_cast<std::uint8_t>(word);
}

void TSimModule::SetInfoBlock(std::vector<std::uint8_t> block)
{
    block.resize(InfoBlockSize, 0);
    std::lock_guard lock(FMutex);
    FInfoBlock = std::move(block);
    // Earlier writes would otherwise cover the new block in LockedInfoBlock. Until they are
    // written again, these registers read as 0.
    for (int reg = 1; reg <= 34; ++reg)
        FRegisters.erase(reg);
}

std::vector<std::uint8_t> TSimModule::InfoBlock() const { std::lock_guard lock(FMutex); return LockedInfoBlock(); }

// The caller holds FMutex. The registers are laid over a copy, so FInfoBlock itself stays as
// given.
std::vector<std::uint8_t> TSimModule::LockedInfoBlock() const
{
    // Module registers 1 to 34 as they were written, over the block the test gave.
    std::vector<std::uint8_t> block = FInfoBlock;
    for (const auto& [reg, value] : FRegisters) {
        if (reg < 1 || reg > 34)
            continue;
        // Register 16 lands at bytes 60 to 63 and register 34 ends at byte 135, within the 148.
        const std::size_t at = static_cast<std::size_t>(reg - 1) * 4;
        for (std::size_t i = 0; i < 4; ++i)
            block[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (24 - 8 * i));
    }
    return block;
}

std::int32_t TSimModule::Register(int n) const
{
    std::lock_guard lock(FMutex);
    const auto found = FRegisters.find(n);
    return found == FRegisters.end() ? 0 : found->second;
}

// Bypasses the write watch and the command record, even for register 512; registers 1 to 34 set
// here show in the information block too.
void TSimModule::SetRegister(int n, std::int32_t value) { std::lock_guard lock(FMutex); FRegisters[n] = value; }
std::vector<std::int32_t> TSimModule::CommandRegisterWrites() const { std::lock_guard lock(FMutex); return FCommandWrites; }
std::vector<int> TSimModule::Commands() const { std::lock_guard lock(FMutex); return FCommands; }
std::vector<std::uint8_t> TSimModule::FormatImage() const { std::lock_guard lock(FMutex); return FFormat; }
std::vector<std::vector<std::uint8_t>> TSimModule::RawWrites() const { std::lock_guard lock(FMutex); return FRawWrites; }
std::vector<std::uint8_t> TSimModule::SetupFrame() const { std::lock_guard lock(FMutex); return FSetupFrame; }
int TSimModule::StatusReads() const { std::lock_guard lock(FMutex); return FStatusReads; }
int TSimModule::BusyAnswers() const { std::lock_guard lock(FMutex); return FBusyAnswers; }

} // namespace vxsim
