/*
 * Converts numbers to and from text with to_chars and from_chars, and rounds doubles to integers
 * that wrap around instead of saturating. Parsing trims blanks, drops one plus sign and then
 * requires the conversion to use up the rest, so "12x" gives nothing. RoundHalfAway is a cut of
 * RoundToInt64's result.
 */
#include "platform/Numbers.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace vx {
namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// from_chars takes no '+'; a single one before a digit or point is accepted as files have it.
std::string_view StripPlus(std::string_view text)
{
    // Looking at the second character leaves "+-5" as it is, so that it fails to parse instead of
    // reading as -5.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    return text;
}

} // namespace

std::string FormatDouble(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FormatFixed(double value, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    // With this limit the longest text is 309 digits, sign, point and 100 decimals, 411 characters
    // in all.
    if (decimals > 100)
        decimals = 100;
    // Room for the largest double's 309 digits, sign, point and decimals.
    char buffer[420];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return FormatDouble(value);
    return std::string(buffer, result.ptr);
}

std::string FormatInt(long long value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::optional<double> ParseDouble(std::string_view text)
{
    text = StripPlus(TrimBlanks(text));
    if (text.empty())
        return std::nullopt;
    double value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
    // from_chars also reads "inf" and "nan", which the last test turns away.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<long long> ParseInt(std::string_view text)
{
    text = StripPlus(TrimBlanks(text));
    if (text.empty())
        return std::nullopt;
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, 10);
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

std::int64_t RoundToInt64(double value)
{
    const long double r = value > 0 ? static_cast<long double>(value) + 0.5L : static_cast<long double>(value) - 0.5L;
    if (!std::isfinite(r))
        return 0;
    constexpr long double TwoTo64 = 18446744073709551616.0L;
    // Converting a floating value outside the integer's range is undefined, so it is first brought
    // into 0 to 2^64. For -2.5, r is -3 and low becomes 2^64 - 3, whose bits read as -3 when
    // signed.
    long double low = std::fmod(std::trunc(r), TwoTo64);
    if (low < 0)
        low += TwoTo64;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(low));
}

std::int32_t RoundHalfAway(double value)
{
    // Only the low 32 bits stay: 4294967301, which is 2^32 + 5, gives 5.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(RoundToInt64(value))));
}

} // namespace vx
