/*
 * Appends hexadecimal numbers to a caller's string, growing it once and then filling the digits in
 * from the right.
 */
#include "plov/HexText.h"

namespace vx {

void AppendHex(std::string& text, unsigned value, int digits)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    // Starts at 1 so that 0 still gets a digit.
    int needed = 1;
    for (unsigned rest = value >> 4; rest != 0; rest >>= 4)
        ++needed;
    const int count = needed > digits ? needed : digits;
    const std::size_t start = text.size();
    text.append(static_cast<std::size_t>(count), '0');
    for (int i = 0; i < needed; ++i)
        text[start + static_cast<std::size_t>(count - 1 - i)] = Digits[(value >> (4 * i)) & 0x0F];
}

} // namespace vx
