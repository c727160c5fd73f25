#pragma once
// Numbers as the files, the wire and the GUI write them: always in the C locale, whatever the
// user's locale is.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

// Shortest text that reads back to the same double ("1.5", "0.1", "-3", "1e-07").
std::string FormatDouble(double value);
// Fixed number of decimals ("1.50" for 1.5 with 2).
std::string FormatFixed(double value, int decimals);
std::string FormatInt(long long value);

// The whole text must be a number (surrounding blanks allowed); nothing otherwise.
std::optional<double> ParseDouble(std::string_view text);
std::optional<long long> ParseInt(std::string_view text);

// Rounds to the nearest integer, halves away from zero (2.5 -> 3, -2.5 -> -3), and keeps the
// low 32 bits as a register does (2^31 -> -2^31). The half is added with a 64-bit mantissa, so
// 0.49999999999999994 still gives 0. Not-a-number and infinities give 0.
std::int32_t RoundHalfAway(double value);
// The same rounding to 64 bits, keeping the low 64 bits beyond that range; its low 32 bits are
// RoundHalfAway's result.
std::int64_t RoundToInt64(double value);

} // namespace vx
