#pragma once
// Expansion modules fitted into a simulated motor: their status, texts, module registers,
// commands with the busy answer 22 22 22, the RidaDID format blocks, the DeviceNet and raw
// setups and the Ethernet module's setup frame and information block 0x86.
//
// Threading: the handlers run on the line's thread under the motor's lock; every public
// operation may be called from any thread (one lock per module).
#include "SimMotor.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace vxsim {

namespace SimModuleType {
constexpr int RidaDid = 1;
constexpr int Profibus = 2;
constexpr int CanOpen = 3;
constexpr int OlderZek = 4;
constexpr int DeviceNet = 5;
constexpr int Fs = 6;
constexpr int EthernetFirst = 52;  // '4'
constexpr int EthernetLast = 56;   // '8'
constexpr int B41 = 50;
constexpr int Px = 51;
constexpr int FastIo = 57;
} // namespace SimModuleType

// The low 6 bits of register 105 by which a big servo reports its built-in module of this
// type (1, 2, 3 for 50, 51, 57); 0 for the modules it reports otherwise.
int BuiltInModuleCode(int type);

class TSimModule {
public:
    static constexpr std::size_t InfoBlockSize = 148;
    static constexpr std::size_t FormatImageSize = 512;
    // How long the motor is silent over UDP after the Ethernet module's apply (it restarts).
    static constexpr int ApplyRestartMs = 1000;

    // Fits a module of this type: the identification finds it the way the motor's family
    // reports modules (the module status '_', register 168 on family 17, register 105 for
    // type 57 and, on the big servos, for 50 and 51), and the module answers its commands.
    static std::shared_ptr<TSimModule> Fit(TSimMotor& motor, int type, int family);

    int Type() const { return FType; }
    // The module is reached over UDP: its register read carries the extra 00 FF pair.
    void SetIpPath(bool ip);
    // The status bytes of the ProfiBus, RidaDID, fieldbus and Ethernet status polls.
    void SetStatus(std::vector<std::uint8_t> bytes);
    void SetText(std::vector<std::uint8_t> bytes);
    // The firmware version byte the module status answers with (major in the high nibble; 0x30,
    // V3.00, the first of the protocol the simulated motors' firmware speaks, unless set).
    void SetVersionByte(std::uint8_t version);
    // The program flash a programmable module (types 4, 7 and 8) reports in its status record.
    void SetProgramFlashSize(std::uint16_t bytes);
    // The module status '_' answers busy for this long from now.
    void SetBusyFor(int ms);
    // Module command '5' keeps the module busy for this long (it writes its EEPROM).
    void SetEepromWriteMs(int ms);
    // The module's firmware word in its information block (bytes 134 and 135, big-endian).
    void SetFirmwareWord(std::uint16_t word);
    // The whole information block the module answers 0x86 with (cut or padded to 148 bytes);
    // module registers 1 to 34 written later (0x83, or the 0x85 setup frame for 16 to 31) show
    // in it most significant byte first, so a new identification reads what was applied.
    void SetInfoBlock(std::vector<std::uint8_t> block);
    std::vector<std::uint8_t> InfoBlock() const;

    // Called with the register's wire id and the word of every 0x83 write of one word, raw
    // writes of the FS module included; on the line's thread, under the module's lock.
    using TWriteWatch = std::function<void(std::uint32_t wireId, std::uint32_t word)>;
    void SetWriteWatch(TWriteWatch watch);

    std::int32_t Register(int n) const;
    void SetRegister(int n, std::int32_t value);
    std::vector<std::int32_t> CommandRegisterWrites() const;
    std::vector<int> Commands() const;
    std::vector<std::uint8_t> FormatImage() const;
    std::vector<std::vector<std::uint8_t>> RawWrites() const;
    std::vector<std::uint8_t> SetupFrame() const;
    int StatusReads() const;
    int BusyAnswers() const;

private:
    explicit TSimModule(int type) : FType(type) {}
    void Install(TSimMotor& motor, int family, const std::shared_ptr<TSimModule>& self);
    std::optional<std::vector<std::uint8_t>> ModuleStatus(std::int64_t nowUs);
    std::optional<std::vector<std::uint8_t>> Command(std::uint8_t code, std::int64_t nowUs);
    std::optional<std::vector<std::uint8_t>> RegisterWrite(const TSimFrame& frame);
    std::optional<std::vector<std::uint8_t>> RegisterRead(const TSimFrame& frame);
    // The FS module's setup frame becomes what its status reports.
    void TakeFsSetup(const std::vector<std::uint8_t>& frame);
    std::vector<std::uint8_t> LockedInfoBlock() const;
    bool IsProgrammable() const { return FType == 4 || FType == 7 || FType == 8; }
    bool IsEthernet() const { return FType >= SimModuleType::EthernetFirst && FType <= SimModuleType::EthernetLast; }

    const int FType;
    mutable std::mutex FMutex;
    bool FIpPath = false;
    std::vector<std::uint8_t> FStatus;
    std::vector<std::uint8_t> FText;
    std::uint8_t FVersionByte = 0x30;
    std::uint16_t FProgramFlashSize = 16000;
    std::int64_t FBusyUntilUs = 0;
    int FEepromWriteMs = 0;
    std::vector<std::uint8_t> FInfoBlock = std::vector<std::uint8_t>(InfoBlockSize, 0);
    std::map<int, std::int32_t> FRegisters;
    std::vector<std::int32_t> FCommandWrites;
    std::vector<int> FCommands;
    std::vector<std::uint8_t> FFormat = std::vector<std::uint8_t>(FormatImageSize, 0);
    std::vector<std::vector<std::uint8_t>> FRawWrites;
    TWriteWatch FWriteWatch;
    std::vector<std::uint8_t> FSetupFrame;
    int FStatusReads = 0;
    int FBusyAnswers = 0;
};

// A length reply: header three times, status 0, the length, the bytes, the end sync.
std::vector<std::uint8_t> SimLengthReply(std::uint8_t header, const std::vector<std::uint8_t>& bytes);

} // namespace vxsim
