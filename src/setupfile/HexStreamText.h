#pragma once
// A byte stream as one line of hexadecimal text: 8 digits of byte count, 2 digits per byte, then
// 8 digits of the unsigned byte sum (mod 2^32), most significant digit first. The setup file
// carries binary objects in this form so that a cut or damaged line is caught on reading.
// Errors are vx::Exception with the texts below; nothing here keeps state.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

inline constexpr const char* HexTooShortText = "Ascii data too short";
inline constexpr const char* HexBadLengthText = "Ascii data has incorrect length";
inline constexpr const char* HexChecksumText = "Checksum error in ascii data";
inline constexpr const char* HexBadDigitText = "Error in Hex data";

// Writes the n least significant bytes of value as 2 x n upper-case digits at buffer.
void IntToHexChars(char* buffer, std::uint32_t value, int n);
// 0 to 15 for a hexadecimal digit of either case; throws "Error in Hex data" for anything else.
int HexCharValue(char c);
// The first 2 x n digits of text as an n-byte number (n 1 to 4), most significant byte first.
// A text shorter than that, or a bad digit, throws "Error in Hex data".
int HexCharsToInt(std::string_view text, int n);

std::string StreamToHexText(std::span<const std::uint8_t> stream);
// The bytes of a hex stream text; checks in this order: at least 8 characters, the count's
// digits, the exact length, the digits of the bytes and the sum, the sum itself.
std::vector<std::uint8_t> HexTextToStream(std::string_view text);

} // namespace vx
