#pragma once
// The family presets of the simulated motor: the registers that the identification reads
// (1, 151, 205, 105, 168), the protection bits (register 25 bit 8, register 237 bit 4), the
// information block, the module status of a motor without a module and the register pages.
#include "SimMotor.h"

#include <cstdint>
#include <vector>

namespace vxsim {

namespace SimIdentity {
constexpr std::int32_t SmallServo = 0x000000D2;      // family 0: bits 14 and 15 clear
constexpr std::int32_t Stepper1 = 0x00034032;        // family 1: bit 14, bits 16 and 17 set too
constexpr std::int32_t Stepper17 = 0x00044050;       // family 17: bits 14 and 18 (17 << 14), register 151 = 82
constexpr std::int32_t BigServo6 = 0x0001808B;       // family 6, firmware low bits 139
constexpr std::int32_t BigServo14 = 0x0003808A;      // family 14, low bits 138
constexpr std::int32_t BigServo46 = 0x000B808A;      // family 46, low bits 138
constexpr std::int32_t BigServo70 = 0x0011808A;      // family 70, low bits 138
constexpr std::int32_t BigServo94 = 0x0017808B;      // family 94, low bits 139
constexpr std::int32_t BigServo22 = 0x0005808B;      // family 22, low bits 139
constexpr std::int32_t BigServo102 = 0x0019808B;     // family 102, low bits 139
constexpr std::int32_t BigServo110 = 0x001B808B;     // family 110, low bits 139
constexpr std::int32_t BigServo38 = 0x0009808B;      // family 38, low bits 139
constexpr std::int32_t BigServo118 = 0x001D808B;     // family 118, low bits 139
constexpr std::int32_t BigServo126 = 0x001F808B;     // family 126, low bits 139
constexpr std::int32_t BootLoaderBit = static_cast<std::int32_t>(0x80000000u);
} // namespace SimIdentity

// One big-servo family: what register 1, the model register 203 and the version register 205
// report. The family stands in bits 14 and up of the identity word.
struct TBigServoPreset {
    int Family;
    std::int32_t Identity;
    std::int32_t ModelCode;
    std::int32_t VersionWords = 0x0120;
};

inline constexpr TBigServoPreset BigServoPresets[] = {
    {6, SimIdentity::BigServo6, 14, 0x0118},  // Vox800
    {14, SimIdentity::BigServo14, 12},        // Vox400
    {46, SimIdentity::BigServo46, 16},        // Vox402
    {70, SimIdentity::BigServo70, 40},        // WZ301K6
    {94, SimIdentity::BigServo94, 46},        // WZ401K6
    {22, SimIdentity::BigServo22, 18},        // Vox1500
    {102, SimIdentity::BigServo102, 48},      // WZ501K6
    {110, SimIdentity::BigServo110, 50},      // WZ502K6
    {38, SimIdentity::BigServo38, 24},        // Vox3000
    {118, SimIdentity::BigServo118, 52},      // WZ503K6
    {126, SimIdentity::BigServo126, 54},      // WZ505K6
};

// The big-servo preset of the family; nullptr when the family has none.
const TBigServoPreset* BigServoPreset(int family);
// Every family that ApplyPreset knows, in ascending order.
std::vector<int> PresetFamilies();

// Sets the registers of the family and installs the identification answers.
void ApplyPreset(TSimMotor& motor, int family);
// A motor that answers from its boot loader: the identity word with bit 31 set.
void ApplyBootLoader(TSimMotor& motor);

} // namespace vxsim
