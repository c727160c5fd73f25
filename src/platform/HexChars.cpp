/*
 * Converts between numbers and fixed-width hexadecimal text.
 */
#include "platform/HexChars.h"

#include "platform/Errors.h"

namespace vx {
namespace {

constexpr char Digits[] = "0123456789ABCDEF";

[[noreturn]] void ThrowBadDigit()
{
    throw Exception(HexBadDigitText);
}

} // namespace

void IntToHexChars(char* buffer, std::uint32_t value, int n)
{
    // Filled from the end, since the lowest digit comes off first: 0x1A2B with n = 2 gives "1A2B".
    // No terminating null is written.
    for (int i = 2 * n - 1; i >= 0; --i) {
        buffer[i] = Digits[value & 0xF];
        value >>= 4;
    }
}

int HexCharValue(char c)
{
    const int value = HexDigitValue(c);
    if (value < 0)
        ThrowBadDigit();
    return value;
}

int HexCharsToInt(std::string_view text, int n)
{
    // With n = 0 no digit is read and the result is 0.
    if (n < 0 || text.size() < 2 * static_cast<std::size_t>(n))
        ThrowBadDigit();
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 2 * static_cast<std::size_t>(n); ++i)
        value = (value << 4) | static_cast<std::uint32_t>(HexCharValue(text[i]));
    return static_cast<int>(value);
}

} // namespace vx
