/*
 * Reads a version word's bits for ranking, for the motor family and for the hardware name.
 * PatternFamily is the base: IsFamilyWord compares its result with a wanted family, and
 * HardwareName uses it to tell target-0 files apart. The functions keep no changing state, so they
 * can be called in any order.
 */
#include "update/FirmwareWords.h"

#include "link/MotorKinds.h"

#include <array>
#include <utility>

namespace vx {

namespace {

constexpr std::uint32_t BetaBit = 0x2000;

const char* MotorFirmwareName(int family)
{
    switch (family) {
    case 14: return "VOX400";
    case 46: return "VOX402";
    case 6: return "VOX800";
    case 22: return "VOX1500";
    case 38: return "VOX3000";
    case 54: return "VOX4500";
    case 70: return "WZ301K6";
    case 78: return "WZ302K6";
    case 86: return "WZ303K6";
    case 94: return "WZ401K6";
    case 102: return "WZ501K3";
    case 110: return "WZ502K3";
    case 118: return "WZ503K3";
    case 126: return "WZ505K3";
    default: return "VOX50-141";
    }
}

} // namespace

int VersionKey(std::uint32_t word)
{
    // Number 100 as a release (0x0064) gives 201 and as a beta (0x2064) gives 200; beta 101 gives
    // 202 and outranks both.
    return static_cast<int>(word & 0x1FFFu) * 2 + ((word & BetaBit) ? 0 : 1);
}

int PatternFamily(std::uint32_t word)
{
    if (((word >> 14) & 3u) != 2u || ((word >> 21) & 0x1Fu) != 0u)
        return -1;
    // For 0xA8000, bits 17 to 20 hold 5, so the family is 6 + 8 x 5 = 46.
    const int family = 6 + 8 * static_cast<int>((word >> 17) & 0xFu);
    return IsBigServoFamily(family) ? family : -1;
}

bool IsFamilyWord(std::uint32_t word, int family)
{
    // The family is tested first because PatternFamily gives -1 for a word without a pattern,
    // which would otherwise equal a family of -1.
    return IsBigServoFamily(family) && PatternFamily(word) == family;
}

std::string HardwareName(int target, std::uint32_t versionWord)
{
    switch (target) {
    case 0: return MotorFirmwareName(PatternFamily(versionWord));
    case 1: return "VOX00-Rx";
    case 2: return "VOX00-FPx";
    case 3: return "VOX00-FCx";
    case 4: return "VOX00-Rx";
    case 5: return "VOX00-FDx";
    case 6: return "VOX00-FSx";
    case 7: return "KEL70";
    case 8: return "DUL75/RUK23x";
    case 9: return "DUL85/RUK34x/RUK43x";
    case 10: return "VOX00-Exx";
    case 11: return "DUL85 Encoder";
    default: return "Unknown";
    }
}

int EthernetModuleType(const std::string& description)
{
    static const std::array<std::pair<const char*, int>, 10> Modules = {{
        {"VOX00-EIx EtherNetIP", 52}, {"VOX00/RUK34-EI EtherNetIP", 52},
        {"VOX00-ECx EtherCAT", 53}, {"VOX00/RUK34-EC EtherCAT", 53},
        {"VOX00-ELx Powerlink", 54}, {"VOX00/RUK34-EL Powerlink", 54},
        {"VOX00-EPx Profinet", 55}, {"VOX00/RUK34-EP Profinet", 55},
        {"VOX00-EMx Modbus TCP", 56}, {"VOX00/RUK34-EM Modbus TCP", 56},
    }};
    for (const auto& [text, type] : Modules)
        if (description == text)
            return type;
    return 0;
}

} // namespace vx
