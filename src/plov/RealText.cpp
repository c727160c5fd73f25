/*
 * Lets std::to_chars pick the digits and the notation, then rewrites only the exponent.
 */
#include "plov/RealText.h"

#include <charconv>

namespace vx {

std::string FormatReal(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text(buffer, result.ptr);
    const std::size_t e = text.find('e');
    // Infinities and NaN leave here too, as "inf" and "nan" hold no e.
    if (e == std::string::npos)
        return text;
    std::string exponent = text.substr(e + 1);
    const bool negative = !exponent.empty() && exponent[0] == '-';
    if (!exponent.empty() && (exponent[0] == '-' || exponent[0] == '+'))
        exponent.erase(0, 1);
    const std::size_t digit = exponent.find_first_not_of('0');
    // From 2.5e-07 the sign goes first, then the zero, which gives 2.5E-7.
    exponent = digit == std::string::npos ? "0" : exponent.substr(digit);
    return text.substr(0, e) + "E" + (negative ? "-" : "") + exponent;
}

} // namespace vx
