#pragma once
// The bytes of a "Binary command" element as the user types them: comma-separated integers,
// each decimal or hexadecimal ("0x" or "$"), of which each byte keeps the low 8 bits.
#include "plov/ProgramElement.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// Cell 0 counts the bytes that follow it.
constexpr std::size_t MaxBinaryCodeBytes = ElementCellCount - 1;

// "0x0A, 0xFF" for the bytes 10 and 255; empty for none.
std::string FormatBinaryCode(const TElementCells& cells);

// Leading blanks, an optional "-", then decimal digits or "0x"/"$" and hexadecimal digits, and
// nothing after them. "010" is ten. A value beyond 32 bits does not convert.
std::optional<std::int32_t> ParseBinaryValue(std::string_view piece);

struct SBinaryCode {
    enum class EFault { None, BadValue, TooMany };
    std::vector<std::uint8_t> Bytes;
    EFault Fault = EFault::None;
    // Byte offset of the piece that failed: the first that does not convert, or the first one
    // past MaxBinaryCodeBytes.
    std::size_t FaultAt = 0;
};

// An empty text is one piece that does not convert.
SBinaryCode ParseBinaryCode(std::string_view text);

} // namespace vx
