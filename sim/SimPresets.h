#pragma once
// The family presets of the simulated motor: the registers that the identification reads
// (1, 151, 205, 105, 168), the protection bits (register 25 bit 8, register 237 bit 4), the
// information block, the module status of a motor without a module and the register pages.
#include "SimMotor.h"

#include <cstdint>

namespace vxsim {

namespace SimIdentity {
constexpr std::int32_t SmallServo = 0x000000D2;      // family 0: bits 14 and 15 clear
constexpr std::int32_t Stepper1 = 0x00034032;        // family 1: bit 14, bits 16 and 17 set too
constexpr std::int32_t Stepper17 = 0x00044050;       // family 17: bits 14 and 18 (17 << 14), register 151 = 82
constexpr std::int32_t BigServo6 = 0x0001808B;       // family 6, firmware low bits 139
constexpr std::int32_t BigServo14 = 0x0003808A;      // family 14, low bits 138
constexpr std::int32_t BootLoaderBit = static_cast<std::int32_t>(0x80000000u);
} // namespace SimIdentity

// Sets the registers of the family and installs the identification answers.
void ApplyPreset(TSimMotor& motor, int family);
// A motor that answers from its boot loader: the identity word with bit 31 set.
void ApplyBootLoader(TSimMotor& motor);

} // namespace vxsim
