#pragma once
// What a firmware file's version word and target say: its rank among versions, the motor
// family pattern of big-servo and WZ firmware (bits 14 to 25, laid out as in the identity word),
// and the hardware name shown in the firmware list.
#include <cstdint>
#include <string>

namespace vx {

// (word AND 0x1FFF) x 2, plus 1 for a release: a release ranks above the beta of its number.
int VersionKey(std::uint32_t word);

// The big-servo or WZ family whose pattern the word carries (bits 15 and 14 are 1 and 0, bits
// 17 to 20 hold k, bits 21 to 25 are 0; family 6 + 8k), or -1 when it carries none.
int PatternFamily(std::uint32_t word);

// True when the word carries exactly the pattern of that family (one of the fourteen big-servo
// and WZ families); false for every other family.
bool IsFamilyWord(std::uint32_t word, int family);

// The "Hardware" column: target 0 by the family pattern, the others by the target.
std::string HardwareName(int target, std::uint32_t versionWord);

// The module type an Ethernet module firmware is for, by its exact description; 0 otherwise.
int EthernetModuleType(const std::string& description);

} // namespace vx
