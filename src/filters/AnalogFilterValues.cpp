/*
 * Converts the texts of the analogue filter edits between volts and raw units, limits them and
 * turns them into register writes. Showing and unit switching map one text at a time, the two
 * checks return a corrected text with a flag, and AnalogFilterWrites builds the whole message list
 * without repeating those checks. No state is kept, so the caller must pass the same family and
 * unit throughout one round of editing.
 */
#include "filters/AnalogFilterValues.h"

#include "platform/Errors.h"
#include "platform/WindowMessages.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace vx {

namespace {

std::int64_t RoundAway(double x)
{
    // The clamp keeps the cast inside 64 bits for huge finite values; halves go away from zero, so
    // 2.5 gives 3 and -2.5 gives -3.
    return static_cast<std::int64_t>(std::round(std::clamp(x, -9.0e18, 9.0e18)));
}

// The whole text as a number, in the C locale.
bool StrictNumber(const std::string& text, double& value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

bool WholeNumber(const std::string& text, std::int64_t& value)
{
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, end, value);
    // The end test refuses trailing characters, so "12a" fails although 12 is already stored in
    // value; callers must go by the result.
    return begin != end && result.ec == std::errc() && result.ptr == end;
}

std::string Fixed4(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

std::string Shortest(double value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

} // namespace

double AnalogRawToVolts(int family)
{
    // These are 5/4095 and 5/1023, so full scale reads 5 volts; AnalogVoltsToRaw holds the
    // inverses, 4095/5 and 1023/5, and both must change together.
    return family == 17 ? 0.001221001221001221 : 0.004887585532746823;
}

double AnalogVoltsToRaw(int family)
{
    return family == 17 ? 819.0 : 204.6;
}

int AnalogRawMax(int family)
{
    return family == 17 ? 4095 : 1023;
}

std::string AnalogValueText(std::uint32_t raw, int family, bool volts)
{
    return volts ? Fixed4(raw * AnalogRawToVolts(family)) : std::to_string(raw);
}

double LenientNumber(const std::string& text)
{
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos)
        return 0;
    if (text[at] == '+')
        ++at;
    double value = 0;
    // The end pointer is ignored, so "12abc" gives 12, while "---" or an overflowing number gives
    // 0.
    const auto result = std::from_chars(text.data() + at, text.data() + text.size(), value);
    return result.ec == std::errc() && std::isfinite(value) ? value : 0;
}

std::string AnalogToUnitsText(const std::string& text, int family)
{
    return std::to_string(RoundAway(LenientNumber(text) * AnalogVoltsToRaw(family)));
}

std::string AnalogToVoltsText(const std::string& text, int family)
{
    // Unlike the way to units, trailing characters make the whole text 0: "12abc" becomes
    // "0.0000", not the voltage of 12.
    double value = 0;
    if (!StrictNumber(text, value) || !std::isfinite(value))
        value = 0;
    return Fixed4(value * AnalogRawToVolts(family));
}

TRangeChecked CheckAnalogValue(const std::string& text, int family, bool volts)
{
    const double value = LenientNumber(text);
    if (volts) {
        const double kept = std::clamp(value, 0.0, 5.0);
        return {Shortest(kept), kept != value};
    }
    // The fraction goes before the comparison, so "12.7" becomes "12" without counting as
    // corrected, while "1200" with 10 bits becomes "1023" and does count.
    const double whole = std::trunc(value);
    const double kept = std::clamp(whole, 0.0, double(AnalogRawMax(family)));
    return {std::to_string(static_cast<std::int64_t>(kept)), kept != whole};
}

TRangeChecked CheckAnalogFilter(const std::string& text)
{
    std::int64_t value = 0;
    if (!WholeNumber(text, value))
        throw Exception("'" + text + "' is not a valid integer value");
    const std::int64_t kept = std::clamp<std::int64_t>(value, 1, 64);
    return {std::to_string(kept), kept != value};
}

std::int32_t AnalogRegisterValue(const std::string& text, int family, bool volts)
{
    if (volts) {
        double value = 0;
        if (!StrictNumber(text, value))
            return 0;
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(RoundAway(value * AnalogVoltsToRaw(family)), INT32_MIN, INT32_MAX));
    }
    std::int64_t value = 0;
    if (!WholeNumber(text, value))
        return 0;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

std::vector<TFilterMessage> AnalogFilterWrites(const std::array<TAnalogInputTexts, 8>& inputs, int family, bool volts,
                                               const char* progressText)
{
    std::vector<TFilterMessage> messages{{WM_VX_WRITEPROGRESS, 0, 0}};
    for (int i = 1; i <= 8; ++i) {
        const TAnalogInputTexts& input = inputs[static_cast<std::size_t>(i - 1)];
        for (int k = 0; k < 3; ++k)
            messages.push_back(RegisterWrite(102 + k, AnalogRegisterValue(input[static_cast<std::size_t>(k)], family, volts), false));
        std::int64_t filter = 0;
        // A bad filter text throws before the list is returned, so the caller does not get half of
        // it.
        if (!WholeNumber(input[3], filter))
            throw Exception("'" + input[3] + "' is not a valid integer value");
        messages.push_back(RegisterWrite(105, filter, false));
        // The message carries the address of the text, not a copy, so the text must outlive the
        // handling of the message.
        if (i == 8)
            messages.push_back({WM_VX_WRITEPROGRESS, 1, reinterpret_cast<std::intptr_t>(progressText)});
        messages.push_back(RegisterWrite(100, 1 << (i - 1), false));
    }
    return messages;
}

} // namespace vx
