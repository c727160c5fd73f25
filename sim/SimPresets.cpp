#include "SimPresets.h"

#include "SimIdentity.h"

#include <algorithm>
#include <iterator>

namespace vxsim {

namespace {

constexpr int DefaultMoveMs = 150;
constexpr std::int32_t BigServoSerial = 12345;
// 325 V at 325.3 V per 366 units.
constexpr std::int32_t BigServoSupply = 366;
constexpr int SmallFamilies[] = {0, 1, 17};

constexpr bool IsStepperPreset(int family)
{
    return family == 1 || family == 17;
}

// What a big servo of the family reports at the connect: no module and no absolute encoder
// (105), sample time divider 1 (157) at the 1.3 ms base (236), in position, passive, started
// passive (37).
void SetBigServoRegisters(std::array<std::int32_t, TSimMotor::RegisterCount>& r, const TBigServoPreset& preset)
{
    r[1] = preset.Identity;
    r[203] = preset.ModelCode;
    r[204] = BigServoSerial;
    r[205] = preset.VersionWords;
    r[237] = 0;
    r[157] = 1;
    r[236] = 0;
    r[198] = BigServoSupply;
    r[37] = 0;
}

} // namespace

const TBigServoPreset* BigServoPreset(int family)
{
    for (const TBigServoPreset& preset : BigServoPresets)
        if (preset.Family == family)
            return &preset;
    return nullptr;
}

std::vector<int> PresetFamilies()
{
    std::vector<int> families(std::begin(SmallFamilies), std::end(SmallFamilies));
    for (const TBigServoPreset& preset : BigServoPresets)
        families.push_back(preset.Family);
    std::sort(families.begin(), families.end());
    return families;
}

std::array<std::int32_t, TSimMotor::RegisterCount> FamilyPreset(int family)
{
    std::array<std::int32_t, TSimMotor::RegisterCount> r{};
    r[2] = 0;  // operating mode: passive
    // In position: bit 4 of register 35, on the steppers of register 25 (their 35 holds errors).
    r[IsStepperPreset(family) ? 25 : 35] = 0x10;
    r[105] = 0;  // no expansion module
    if (const TBigServoPreset* bigServo = BigServoPreset(family)) {
        SetBigServoRegisters(r, *bigServo);
        return r;
    }
    switch (family) {
    case 1:
        r[1] = SimIdentity::Stepper1;
        r[151] = 65;
        break;
    case 17:
        r[1] = SimIdentity::Stepper17;
        r[151] = 82;
        r[168] = 0;
        break;
    default:
        r[1] = SimIdentity::SmallServo;  // firmware 2.10
        r[205] = 0x0104;
        break;
    }
    return r;
}

void ApplyPreset(TSimMotor& motor, int family)
{
    const auto registers = FamilyPreset(family);
    for (int reg = 0; reg < TSimMotor::RegisterCount; ++reg)
        motor.SetRegister(reg, registers[static_cast<std::size_t>(reg)]);
    SetInfoBlock(motor, InfoBlockBytes(1, 4096, 10));
    SetModuleStatus(motor, {0});
    InstallRegisterPages(motor);
    InstallMoves(motor, DefaultMoveMs, IsStepperPreset(family) ? 25 : 35);
}

void ApplyBootLoader(TSimMotor& motor)
{
    motor.SetRegister(1, SimIdentity::BootLoaderBit | SimIdentity::SmallServo);
}

} // namespace vxsim
