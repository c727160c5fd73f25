#pragma once
// The header record of a firmware container: loader kind, target device, version word,
// description and, for stepper family 1 firmware, the hardware mask.
#include "update/FirmwareRecord.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vx {

// Loader kinds above this one are not recognised.
constexpr int HighestLoaderKind = 8;

struct SFirmwareHeader {
    int LoaderKind = 0;
    int Target = 0;
    std::uint32_t VersionWord = 0;
    std::uint32_t HardwareMask = 0;
    // 8-bit text as stored, up to its first NUL or the end of the payload.
    std::string Description;
};

// The fields of a type-1 record; none when its payload is shorter than its version word.
std::optional<SFirmwareHeader> ReadFirmwareHeader(const SFirmwareRecord& record);

// Whether two headers describe the same firmware: kind, target, version word and description.
bool SameFirmware(const SFirmwareHeader& a, const SFirmwareHeader& b);

// The text after " Version " in a description: the byte form for kinds 6 and 8.
std::string HeaderVersionText(const SFirmwareHeader& header);

// "major.minor" from the high and the low byte of a 16-bit word, two minor digits.
std::string ByteVersionText(std::uint32_t word);

} // namespace vx
