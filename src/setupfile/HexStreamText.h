#pragma once
// A byte stream as one line of hexadecimal text: 8 digits of byte count, 2 digits per byte, then
// 8 digits of the unsigned byte sum (mod 2^32), most significant digit first. The setup file
// carries binary objects in this form so that a cut or damaged line is caught on reading.
// Errors are vx::Exception with the texts below and HexBadDigitText; nothing here keeps state.
#include "platform/HexChars.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

inline constexpr const char* HexTooShortText = "Ascii data too short";
inline constexpr const char* HexBadLengthText = "Ascii data has incorrect length";
inline constexpr const char* HexChecksumText = "Checksum error in ascii data";

std::string StreamToHexText(std::span<const std::uint8_t> stream);
// The bytes of a hex stream text; checks in this order: at least 8 characters, the count's
// digits, the exact length, the digits of the bytes and the sum, the sum itself.
std::vector<std::uint8_t> HexTextToStream(std::string_view text);

} // namespace vx
