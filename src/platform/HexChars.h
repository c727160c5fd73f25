#pragma once
// Hexadecimal digits of fixed-width numbers, most significant digit first: what the setup file's
// hex streams and the program editor's command codes are written in.
#include <array>
#include <cstdint>
#include <string_view>

namespace vx {

inline constexpr const char* HexBadDigitText = "Error in Hex data";

namespace hexchars_detail {
constexpr std::array<std::int8_t, 256> MakeDigitValues()
{
    std::array<std::int8_t, 256> values{};
    for (auto& v : values)
        v = -1;
    for (int i = 0; i < 10; ++i)
        values['0' + i] = static_cast<std::int8_t>(i);
    for (int i = 0; i < 6; ++i) {
        values['A' + i] = static_cast<std::int8_t>(10 + i);
        values['a' + i] = static_cast<std::int8_t>(10 + i);
    }
    return values;
}
inline constexpr std::array<std::int8_t, 256> DigitValues = MakeDigitValues();
} // namespace hexchars_detail

// 0 to 15 for a hexadecimal digit of either case, -1 for anything else.
inline int HexDigitValue(char c) noexcept
{
    return hexchars_detail::DigitValues[static_cast<unsigned char>(c)];
}

// Writes the n least significant bytes of value as 2 x n upper-case digits at buffer.
void IntToHexChars(char* buffer, std::uint32_t value, int n);
// 0 to 15 for a hexadecimal digit of either case; throws "Error in Hex data" for anything else.
int HexCharValue(char c);
// The first 2 x n digits of text as an n-byte number (n 1 to 4), most significant byte first.
// A text shorter than that, or a bad digit, throws "Error in Hex data"; nothing past the text is
// read.
int HexCharsToInt(std::string_view text, int n);

} // namespace vx
