#include "SimPresets.h"

#include "SimIdentity.h"

namespace vxsim {

namespace {

constexpr int DefaultMoveMs = 150;

constexpr bool IsStepperPreset(int family)
{
    return family == 1 || family == 17;
}

} // namespace

std::array<std::int32_t, TSimMotor::RegisterCount> FamilyPreset(int family)
{
    std::array<std::int32_t, TSimMotor::RegisterCount> r{};
    r[2] = 0;  // operating mode: passive
    // In position: bit 4 of register 35, on the steppers of register 25 (their 35 holds errors).
    r[IsStepperPreset(family) ? 25 : 35] = 0x10;
    r[105] = 0;  // no expansion module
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
    case 6:
        r[1] = SimIdentity::BigServo6;
        r[205] = 0x0118;
        r[237] = 0;
        break;
    case 14:
        r[1] = SimIdentity::BigServo14;
        r[205] = 0x0120;
        r[237] = 0;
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
