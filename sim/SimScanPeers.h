#pragma once
// What the auto scan reads of a simulated motor: its identity word, its own address register,
// model and serial registers per family, the module status '_' and an Ethernet module's
// information block 0x86, answered over any line (a pseudo-terminal too).
#include "SimMotor.h"

#include <cstdint>
#include <vector>

namespace vxsim {

struct TSimScanIdentity {
    // 0 (small servo), 1 or 17 (steppers; register 151 tells them apart), or a servo 6 + 8k.
    int Family = 0;
    // The motor's own address as its address register holds it (156, 150 or 202).
    int OwnAddress = 1;
    // Register 153 (family 0), 151 (1 and 17) or 203 (servos).
    int ModelCode = 3;
    // Register 154, 152 or 204.
    std::int32_t SerialNumber = 0;
    // The version bits of register 1 (bits 0 to 12) and the beta flag (bit 13).
    std::uint16_t FirmwareWord = 0;
};

// Sets the registers the scan reads and the motor's address filter (its own address).
void SetScanIdentity(TSimMotor& motor, const TSimScanIdentity& identity);

// Answers '_' with status 0 and these bytes (byte 0 the module type code, byte 1 its version).
void FitModuleStatus(TSimMotor& motor, std::vector<std::uint8_t> statusBytes);

// Answers 0x86 with a 148-byte block whose word at offset 132 is version (least significant
// byte first: major, then minor).
void FitInfoBlock(TSimMotor& motor, std::uint32_t version);

// The 148-byte information block FitInfoBlock answers with.
std::vector<std::uint8_t> InfoBlockWithVersion(std::uint32_t version);

} // namespace vxsim
