#pragma once
// The frame of a program source: its versions and the header byte.
#include "plov/ProgramSetup.h"

#include <cstddef>
#include <cstdint>

namespace vx {

constexpr std::uint16_t SourceFormatVersion = 23;
constexpr std::uint16_t RejectedSourceVersion = 1;
constexpr std::uint16_t FirstSourceVersion = 16;
constexpr std::uint16_t FirstWideIndexVersion = 19;  // the last index takes two bytes from here on

constexpr std::uint8_t BinaryOnlyModeCode = 2;
constexpr std::uint8_t KeepModeCode = 3;

// The set-register row's marker pair in cells 10 and 11; the old pair is changed to the current.
constexpr std::uint8_t RegisterMarker[2] = {0x44, 0xBB};
constexpr std::uint8_t OldRegisterMarker[2] = {0x55, 0xAA};
constexpr std::size_t RegisterExtensionCell = 10;
constexpr std::size_t RegisterExtensionLength = 3;

inline bool HasRegisterExtension(std::uint8_t first, std::uint8_t second)
{
    return (first ^ second) == 0xFF;
}

// Mode code in bits 0-1, the setup values in bits 2 to 7.
std::uint8_t EncodeHeader(std::uint8_t modeCode, const ProgramSetup& setup);
ProgramSetup DecodeHeaderSetup(std::uint8_t header);

} // namespace vx
