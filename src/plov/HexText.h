#pragma once
// Upper-case hexadecimal numbers for the assembler log, written without printf: the log of a
// large program holds tens of thousands of them.
#include <string>

namespace vx {

// At least `digits` digits, zero-filled, as many more as the value needs ("%0*X").
void AppendHex(std::string& text, unsigned value, int digits);

inline std::string Hex(unsigned value, int digits)
{
    std::string text;
    AppendHex(text, value, digits);
    return text;
}

} // namespace vx
