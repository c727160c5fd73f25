#pragma once
// VoxProtocolLite: the port the auto scan opens on each COM port. It reads registers and
// identifies the motor at an address (family, module, module firmware) with framing of its
// own; it never writes a register. The name tables turn what it learns into the scan's texts.
//
// Threading: one object is used by one thread, the scan's. Its pauses end early when that
// thread's worker is told to terminate (as the port's waits do).
//
// Failures: no reply or a short one throws TSerErr 3 from the port; a wrong byte throws
// vx::Exception "Expected data not equal received data"; a negative module answer throws the
// plain int 1. Identify absorbs what its retries and the module identification meet.
#include "link/SerCom.h"

#include <array>
#include <cstdint>
#include <string>

namespace vx {

class VoxProtocolLite : public TSerCom {
public:
    static constexpr unsigned RingSize = 8192;
    static constexpr int ReplyPauseMs = 50;
    static constexpr int Module168PauseMs = 200;
    static constexpr int IdentityAttempts = 3;
    static constexpr int InfoBlockAttempts = 300;
    // The information block's attempts stop once this much time has passed.
    static constexpr int InfoBlockDeadlineMs = 5000;
    static constexpr unsigned InfoBlockSize = 148;
    static constexpr unsigned ModuleInfoSize = 104;
    static constexpr unsigned ModuleVersionOffset = 132;
    static constexpr const char* MismatchText = "Expected data not equal received data";

    enum TReadType { rtU8 = 0, rtU16 = 1, rtS16 = 2, rt32 = 3 };

    // Closed; the caller opens it (TSerCom::Open).
    VoxProtocolLite(int port, int baud);
    ~VoxProtocolLite();

    // Framing primitives.
    void SendCommandByte(std::uint8_t command);
    void PutValue(int value);
    void SendEndSync();
    // value -1 accepts any byte; returns the byte read.
    int Expect(int value);
    int GetU8();
    int GetU16();
    int GetS16();
    int GetU32();
    void ExpectEndSync();

    // One register read; type TReadType, any other type reads nothing and returns 0.
    int ReadRegister(std::uint8_t address, std::uint8_t reg, int type);
    void Identify(std::uint8_t address);

    int GetFamily() const;
    std::string GetFamilyName() const;
    std::uint16_t GetFirmwareVersion() const { return static_cast<std::uint16_t>(FIdentity & 0x1FFF); }
    bool IsBeta() const { return (FIdentity & 0x2000) != 0; }
    std::string GetModuleFirmwareText() const;
    int ModuleType() const { return FModuleInfo[0]; }

    // Steps of Identify.
    int ReadModuleId(std::uint8_t address);
    int ReadModuleId168(std::uint8_t address);
    void ReadModuleStatusInfo(std::uint8_t address);
    void ReadModuleInfoBlock();

    std::uint32_t FModuleVersion = 0;
    std::array<std::uint8_t, InfoBlockSize> FModuleInfoBlock{};
    std::array<std::uint8_t, ModuleInfoSize> FModuleInfo{};
    std::uint32_t FIdentity = 0;
    bool FModuleValid = false;

private:
    int ReadModuleIdRegister(std::uint8_t address, std::uint8_t reg, int pauseBeforePurgeMs);
    void ReadEthernetVersion();
    std::uint32_t ReadIdentityWord(std::uint8_t address);
    void Pause(int ms);
};

// The names of the scan's grid (empty text: none).
std::string ScanFamilyName(int family);
// The model name of a model code; empty for a code not in the table.
std::string ScanModelName(int modelCode);
// The full scan's module name; empty for a type not in the table.
std::string ScanModuleName(int moduleType);
// The fast scan's module suffix (" + " and the name); empty for a type not in the table.
std::string ScanFastModuleSuffix(int moduleType);
// The motor firmware text of the low word of register 1 in the family's layout, with " beta"
// when beta; empty for a family without a layout.
std::string ScanMotorFirmwareText(int family, std::uint16_t word, bool beta);
// The module firmware text of a module type, its version byte (types 1 to 8) and the Ethernet
// module's version word (types 52 to 56); "N/A" for the others.
std::string ScanModuleFirmwareText(int moduleType, std::uint8_t versionByte, std::uint32_t ethernetVersion);

} // namespace vx
