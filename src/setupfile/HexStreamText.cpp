/*
 * Converts bytes to checked hexadecimal text and back. Writing sums the bytes while it emits their
 * digits; reading proves the length before it decodes, then compares its own sum with the stored
 * one.
 */
#include "setupfile/HexStreamText.h"

#include "platform/Errors.h"

namespace vx {
namespace {

constexpr char Digits[] = "0123456789ABCDEF";
constexpr std::size_t CountDigits = 8;
constexpr std::size_t SumDigits = 8;

[[noreturn]] void ThrowBadDigit()
{
    throw Exception(HexBadDigitText);
}

// The byte of the two digits at text; both must exist.
inline std::uint8_t ByteAt(const char* text)
{
    const int high = HexDigitValue(text[0]);
    const int low = HexDigitValue(text[1]);
    // A negative value marks a character that is no digit, and the sign bit survives the OR, so
    // one test covers both.
    if ((high | low) < 0)
        ThrowBadDigit();
    return static_cast<std::uint8_t>((high << 4) | low);
}

std::uint32_t ReadUnsigned(std::string_view text, int n)
{
    if (n < 0 || text.size() < 2 * static_cast<std::size_t>(n))
        ThrowBadDigit();
    std::uint32_t value = 0;
    for (int i = 0; i < n; ++i)
        value = (value << 8) | ByteAt(text.data() + 2 * i);
    return value;
}

} // namespace

std::string StreamToHexText(std::span<const std::uint8_t> stream)
{
    const auto count = static_cast<std::uint32_t>(stream.size());
    // Sized once and filled in place. Bytes 01 FF give "00000002", "01FF", "00000100": 20
    // characters.
    std::string text(CountDigits + 2 * stream.size() + SumDigits, '0');
    char* out = text.data();
    IntToHexChars(out, count, 4);
    out += CountDigits;
    std::uint32_t sum = 0;
    for (const std::uint8_t b : stream) {
        sum += b;
        out[0] = Digits[b >> 4];
        out[1] = Digits[b & 0xF];
        out += 2;
    }
    IntToHexChars(out, sum, 4);
    return text;
}

std::vector<std::uint8_t> HexTextToStream(std::string_view text)
{
    if (text.size() < CountDigits)
        throw Exception(HexTooShortText);
    const std::uint32_t count = ReadUnsigned(text, 4);
    // In 64 bits, so that no count can wrap round to the text's length.
    if (text.size() != CountDigits + SumDigits + 2 * static_cast<std::uint64_t>(count))
        throw Exception(HexBadLengthText);
    // Allocated only after the length matched, so a damaged count cannot ask for more than the
    // text holds.
    std::vector<std::uint8_t> stream(count);
    const char* in = text.data() + CountDigits;
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < count; ++i, in += 2) {
        stream[i] = ByteAt(in);
        sum += stream[i];
    }
    if (ReadUnsigned(text.substr(CountDigits + 2 * static_cast<std::size_t>(count)), 4) != sum)
        throw Exception(HexChecksumText);
    return stream;
}

} // namespace vx
