/*
 * Converts between a counted run of byte cells and a comma-separated list of numbers. Formatting
 * writes each byte in hexadecimal; parsing splits at the commas, reads each piece as a 32-bit
 * value and keeps its low byte, stopping at the first fault with its position and the bytes read
 * so far.
 */
#include "plov/BinaryCodeText.h"

#include "platform/HexChars.h"
#include "plov/HexText.h"

namespace vx {

std::string FormatBinaryCode(const TElementCells& cells)
{
    // Cell 0 holds the count and the bytes start at cell 1; a larger count is cut to the maximum.
    const std::size_t count = cells[0] < MaxBinaryCodeBytes ? cells[0] : MaxBinaryCodeBytes;
    std::string text;
    for (std::size_t i = 1; i <= count; ++i) {
        if (i > 1)
            text += ", ";
        text += "0x";
        AppendHex(text, cells[i], 2);
    }
    return text;
}

std::optional<std::int32_t> ParseBinaryValue(std::string_view piece)
{
    std::size_t at = 0;
    while (at < piece.size() && (piece[at] == ' ' || piece[at] == '\t'))
        ++at;
    const bool negative = at < piece.size() && piece[at] == '-';
    if (negative)
        ++at;
    unsigned base = 10;
    if (piece.substr(at, 1) == "$") {
        base = 16;
        at += 1;
    } else if (piece.size() >= at + 2 && piece[at] == '0' && (piece[at + 1] == 'x' || piece[at + 1] == 'X')) {
        base = 16;
        at += 2;
    }
    if (at == piece.size())
        return std::nullopt;
    // Decimal within the signed range, hexadecimal within 32 bits.
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    std::uint64_t magnitude = 0;
    for (; at < piece.size(); ++at) {
        const int digit = base == 16 ? HexDigitValue(piece[at])
                                     : (piece[at] >= '0' && piece[at] <= '9' ? piece[at] - '0' : -1);
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * base + static_cast<unsigned>(digit);
        // Checked after each digit, so the 64-bit magnitude cannot overflow however long the piece
        // is.
        if (magnitude > limit)
            return std::nullopt;
    }
    // Negation wraps modulo 2^32: "-1" and "$FFFFFFFF" both give -1.
    const auto bits = static_cast<std::uint32_t>(negative ? 0u - magnitude : magnitude);
    return static_cast<std::int32_t>(bits);
}

SBinaryCode ParseBinaryCode(std::string_view text)
{
    SBinaryCode code;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string_view piece = text.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                                          : comma - start);
        const std::optional<std::int32_t> value = ParseBinaryValue(piece);
        if (!value) {
            code.Fault = SBinaryCode::EFault::BadValue;
            // An empty piece is a bad value too, so empty text faults at 0 and a trailing comma at
            // the text's end.
            code.FaultAt = start;
            return code;
        }
        if (code.Bytes.size() == MaxBinaryCodeBytes) {
            code.Fault = SBinaryCode::EFault::TooMany;
            code.FaultAt = start;
            return code;
        }
        // 300 is 0x12C and is kept as 0x2C; -1 is kept as 0xFF.
        code.Bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(*value) & 0xFF));
        if (comma == std::string_view::npos)
            return code;
        start = comma + 1;
    }
}

} // namespace vx
