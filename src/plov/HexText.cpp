#include "plov/HexText.h"

namespace vx {

void AppendHex(std::string& text, unsigned value, int digits)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    int needed = 1;
    for (unsigned rest = value >> 4; rest != 0; rest >>= 4)
        ++needed;
    const int count = needed > digits ? needed : digits;
    for (int i = count - 1; i >= 0; --i)
        text += i >= 8 ? '0' : Digits[(value >> (4 * i)) & 0x0F];
}

} // namespace vx
