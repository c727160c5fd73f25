// The questions before a start: does the chosen firmware suit the motor and module, and does
// its version work with the firmware that stays in the other device.
#include "update/gui/FirmwareUpdate.h"

#include "update/FirmwareWords.h"

#include <QStatusBar>

#include <algorithm>
#include <array>
#include <utility>

namespace vx {

namespace {

// With this module type a motor firmware gets its new version number but is not compared with the
// module's.
constexpr int ModuleWithoutCheck = 6;

// The names are compared as whole strings with what HardwareName returns, so a change of spelling
// on one side makes the family's firmware unsuitable. A family without an entry matches no motor
// firmware.
constexpr std::array<std::pair<int, const char*>, 15> FamilyNames = {{
    {0, "VOX50-141"}, {6, "VOX800"}, {14, "VOX400"}, {22, "VOX1500"}, {38, "VOX3000"},
    {46, "VOX402"}, {54, "VOX4500"}, {70, "WZ301K6"}, {78, "WZ302K6"}, {86, "WZ303K6"},
    {94, "WZ401K6"}, {102, "WZ501K3"}, {110, "WZ502K3"}, {118, "WZ503K3"}, {126, "WZ505K3"},
}};

bool MatchesFamilyName(int family, const std::string& hardware)
{
    const auto at = std::find_if(FamilyNames.begin(), FamilyNames.end(),
                                 [family](const auto& entry) { return entry.first == family; });
    return at != FamilyNames.end() && hardware == at->second;
}

bool IsBigServoOrWz(int family)
{
    static constexpr std::array<int, 10> Families = {6, 14, 70, 78, 86, 94, 102, 110, 118, 126};
    return std::find(Families.begin(), Families.end(), family) != Families.end();
}

// A type of 0 or less means the module is not known, and that is no reason to refuse.
bool UnknownOr(int moduleType, std::initializer_list<int> types)
{
    return moduleType <= 0 || std::find(types.begin(), types.end(), moduleType) != types.end();
}

// Whether a firmware number jumps across the protocol line at `line` while the other device's
// number is on the other side of `otherLine`.
bool Crosses(int other, int otherLine, int n, int line, bool otherMayBeZero)
{
    const bool otherAbove = other > otherLine - 1;
    const bool otherBelow = otherMayBeZero ? other < otherLine : (other > 0 && other < otherLine);
    return (otherAbove && n < line) || (otherBelow && n > line - 1);
}

} // namespace

// Returns 1 for a crossing by family 0 motor firmware, 3 for families 6 and 14, 2 for module
// firmware and 0 otherwise. It also records the target and both version numbers as they would be
// after the run.
int TfrmUpdate::CheckVersionJump()
{
    const SFileInfo* file = SelectedFile();
    if (!file)
        return 0;
    const std::uint32_t w = file->VersionWord;
    FSelectedTarget = file->Target;
    // Both start from the current versions, so the device that is not being written keeps its
    // number.
    FNewModuleVersion = FModuleVersion;
    FNewMotorVersion = FMotorVersion;
    if (file->Target == 0 && (FMotorFamily == 0 || FMotorFamily == 6 || FMotorFamily == 14)) {
        const bool small = FMotorFamily == 0;
        // The small motor has 4 bits of minor version, the others 6: word 0x95 gives 905 for the
        // small one, and 0x85 gives 205 for the others.
        const int n = small ? static_cast<int>(((w >> 4) & 0xFF) * 100 + (w & 0xF))
                            : static_cast<int>(((w >> 6) & 0xFF) * 100 + (w & 0x3F));
        FNewMotorVersion = n;
        if (FModuleType == ModuleWithoutCheck)
            return 0;
        if (Crosses(FModuleVersion, 300, n, small ? 900 : 200, false))
            return small ? 1 : 3;
    } else if (file->Target >= 1 && file->Target <= 5) {
        const int n = static_cast<int>((w >> 4) * 100 + (w & 0xF));
        FNewModuleVersion = n;
        // Here a motor version of 0 counts as below the line, so module firmware 301 for an
        // unknown motor version returns 2.
        if (FMotorFamily == 0 && Crosses(FMotorVersion, 900, n, 300, true))
            return 2;
        if (IsBigServoOrWz(FMotorFamily) && Crosses(FMotorVersion, 200, n, 300, true))
            return 2;
    }
    sbInfo->clearMessage();
    return 0;
}

// Like CheckVersionJump it sets FSelectedTarget as a side effect. Targets outside the cases, and a
// missing selection, never match.
bool TfrmUpdate::CheckHardwareMatch()
{
    const SFileInfo* file = SelectedFile();
    if (!file)
        return false;
    FSelectedTarget = file->Target;
    const std::string hardware = HardwareName(file->Target, file->VersionWord);
    const std::string& description = file->Description;
    switch (file->Target) {
    case 0: return MatchesFamilyName(FMotorFamily, hardware);
    case 1:
    case 4: return UnknownOr(FModuleType, {4, 7, 8});
    case 2: return UnknownOr(FModuleType, {2});
    // Unlike the neighbouring module targets, this one needs the type to be known.
    case 3: return FModuleType == 3;
    case 5: return UnknownOr(FModuleType, {5});
    case 6: return UnknownOr(FModuleType, {6});
    case 7: return FMotorFamily == 1 && hardware == "KEL70";
    case 8: return FMotorFamily == 1 && hardware == "DUL75/RUK23x";
    // Comparing only the first five characters admits each DUL85 variant; a shorter name simply
    // differs.
    case 9: return FMotorFamily == 17 && hardware.compare(0, 5, "DUL85") == 0;
    case 10:
        // Both conditions must hold: a module type of 52 to 56 or unknown, and for a family 17
        // motor a description that begins with the given name. Other families are not asked for a
        // description.
        return (FModuleType <= 0 || (FModuleType >= 52 && FModuleType <= 56))
            && (FMotorFamily != 17 || description.compare(0, 11, "VOX00/RUK34") == 0);
    case 11: return FMotorFamily == 17 && hardware == "DUL85 Encoder";
    default: return false;
    }
}

} // namespace vx
