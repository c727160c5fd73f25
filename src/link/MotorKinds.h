#pragma once
// The motor family groups and module types that the link and the window both tell apart.
namespace vx {

// The big servo and WZ families.
constexpr bool IsBigServoFamily(int family)
{
    switch (family) {
    case 6: case 14: case 22: case 38: case 46: case 54: case 70: case 78:
    case 86: case 94: case 102: case 110: case 118: case 126:
        return true;
    default:
        return false;
    }
}

constexpr bool IsStepperFamily(int family) { return family == 1 || family == 17; }

// The Ethernet modules, types 52 to 56 ('4' to '8').
constexpr bool IsEthernetModule(int type) { return type >= 52 && type <= 56; }

// The modules that carry a program module of their own (the big servos' built-in ones aside).
constexpr bool IsProgramModuleType(int type) { return type == 4 || type == 7 || type == 8; }

} // namespace vx
