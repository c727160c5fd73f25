#pragma once
// The motor family groups that the register traffic switches over.
#include "link/MotorKinds.h"

namespace vx {

// The value dispatch treats the big servos in three variants; family 54 has no family part.
enum class TServoVariant { None, A, B, C };
constexpr TServoVariant ServoVariant(int family)
{
    switch (family) {
    case 6: case 94:
        return TServoVariant::A;
    case 14: case 46: case 70: case 78: case 86: case 102: case 110: case 118: case 126:
        return TServoVariant::B;
    case 22: case 38:
        return TServoVariant::C;
    default:
        return TServoVariant::None;
    }
}

// Where the family keeps the motor's serial number.
constexpr int SerialNumberRegister(int family)
{
    return family == 0 ? 154 : family == 1 || family == 17 ? 152 : 204;
}

} // namespace vx
