/*
 * Checks the text form of a byte stream: eight hex digits of byte count, two digits for each byte,
 * then eight digits of the byte sum modulo 2^32. Streams go through StreamToHexText and back
 * through HexTextToStream, and a damaged text must fail with the message of the check expected to
 * catch it first. The digit helpers are also called directly, with short input and partial widths.
 */
#include "setupfile/HexStreamText.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The error text of decoding text, or nothing when it decodes (then into out).
std::optional<std::string> DecodeError(const std::string& text, Bytes* out = nullptr)
{
    try {
        // Decoded into a local first, so out keeps its former content when the call throws.
        Bytes bytes = vx::HexTextToStream(text);
        if (out)
            *out = std::move(bytes);
        return std::nullopt;
    } catch (const vx::Exception& e) {
        return std::string(e.what());
    }
}

// Count 3, bytes 61 62 63 and sum 0x61 + 0x62 + 0x63 = 0x126, which makes 8 + 6 + 8 = 22
// characters.
const std::string Abc = "0000000361626300000126";

TEST(HexStreamText, EncodesAndDecodesBothWays)
{
    struct Case {
        const char* Name;
        Bytes Stream;
        std::string Text;
    };
    const Case cases[] = {
        {"abc", {0x61, 0x62, 0x63}, Abc},
        {"empty", {}, "0000000000000000"},
        // Bytes above 127 count unsigned in the sum.
        {"high bytes", {0xFF, 0xFF}, "00000002FFFF000001FE"},
        {"every nibble", {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}, "000000080123456789ABCDEF000003C0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vx::StreamToHexText(c.Stream), c.Text) << c.Name;
        // The 0xEE filler makes the empty case count: it must be replaced by an empty stream, not
        // merely left alone.
        Bytes decoded{0xEE};
        EXPECT_EQ(DecodeError(c.Text, &decoded), std::nullopt) << c.Name;
        EXPECT_EQ(decoded, c.Stream) << c.Name;
    }
}

TEST(HexStreamText, LowerCaseDigitsDecodeLikeUpperCase)
{
    Bytes decoded;
    ASSERT_EQ(DecodeError("00000002ffab000001aa", &decoded), std::nullopt);
    EXPECT_EQ(decoded, (Bytes{0xFF, 0xAB}));
}

TEST(HexStreamText, DamagedTextsFailWithTheirCheckInOrder)
{
    // Without the second digit of 62 the text has 21 characters, while its count of 3 still asks
    // for 16 + 2 x 3 = 22.
    std::string oneDigitLess = Abc;
    oneDigitLess.erase(11, 1);
    std::string byteChanged = Abc;
    byteChanged[9] = '2'; // 0x61 becomes 0x62
    struct Case {
        const char* Name;
        std::string Text;
        const char* Error;
    };
    // In 32 bits 2 x 0x80000000 is 0, so a wrapped length check would ask for only 16 characters
    // in that row.
    const Case cases[] = {
        {"empty text", "", vx::HexTooShortText},
        {"seven characters", "0000000", vx::HexTooShortText},
        {"digit removed", oneDigitLess, vx::HexBadLengthText},
        {"digit added", Abc + "0", vx::HexBadLengthText},
        {"byte changed, sum kept", byteChanged, vx::HexChecksumText},
        {"sum changed", "0000000361626300000127", vx::HexChecksumText},
        // The length check may not wrap: 16 + 2 x 0xFFFFFFFF is no small number.
        {"huge count, short text", "FFFFFFFF00000000", vx::HexBadLengthText},
        {"count 0x80000000", "800000000000000000", vx::HexBadLengthText},
        // A bad count digit is found before the length is looked at.
        {"bad count digit", "0000000G", vx::HexBadDigitText},
        {"bad count digit, long text", "000X000361626300000126", vx::HexBadDigitText},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeError(c.Text), c.Error) << c.Name;
}

TEST(HexStreamText, ANonDigitAnywhereInATextOfCorrectLengthFails)
{
    // The length stays 22, so a bad digit among the bytes or in the sum must be reported as such
    // and not as a wrong checksum.
    for (char bad : {' ', 'G', 'g', '\0', '\r'}) {
        for (std::size_t at = 0; at < Abc.size(); ++at) {
            std::string text = Abc;
            text[at] = bad;
            EXPECT_EQ(DecodeError(text), vx::HexBadDigitText) << "char " << int(bad) << " at " << at;
        }
    }
}

TEST(HexStreamText, DigitReader)
{
    // The second argument counts bytes, two digits each.
    EXPECT_EQ(vx::HexCharsToInt("1F", 1), 31);
    EXPECT_EQ(vx::HexCharsToInt("0000012C", 4), 300);
    EXPECT_EQ(vx::HexCharsToInt("ff", 1), 255);
    EXPECT_EQ(vx::HexCharsToInt("1F2A", 1), 31); // only the digits asked for
    EXPECT_EQ(static_cast<std::uint32_t>(vx::HexCharsToInt("FFFFFFFE", 4)), 0xFFFFFFFEu);
    for (char c : {'0', '9', 'A', 'F', 'a', 'f'})
        EXPECT_EQ(vx::HexCharValue(c), c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10) << c;
    // The punctuation characters border the digit and letter ranges, and 0xC1 is 'A' with the top
    // bit set, negative where char is signed.
    for (char c : {'G', 'g', ' ', '/', ':', '@', '`', '\0', static_cast<char>(0xC1)})
        EXPECT_THROW(vx::HexCharValue(c), vx::Exception) << int(c);
}

TEST(HexStreamText, DigitReaderStopsAtTheEndOfAShortText)
{
    // Only the first three characters are the text; the fourth is a valid digit beyond its end.
    const char buffer[] = "12345";
    struct Case {
        std::string_view Text;
        int N;
    };
    const Case cases[] = {{std::string_view(buffer, 3), 2}, {std::string_view(buffer, 1), 1}, {{}, 1}, {"0000012", 4}};
    for (const Case& c : cases) {
        try {
            vx::HexCharsToInt(c.Text, c.N);
            // A call that returns must be reported here, or the case would pass unnoticed.
            ADD_FAILURE() << "read " << c.N << " bytes from \"" << c.Text << '"';
        } catch (const vx::Exception& e) {
            EXPECT_STREQ(e.what(), vx::HexBadDigitText);
        }
    }
}

TEST(HexStreamText, IntToHexCharsWritesTheLowBytesOnly)
{
    // The x characters left over show that neither extra digits nor a terminator are written.
    char buffer[9] = "xxxxxxxx";
    vx::IntToHexChars(buffer, 0x12345678u, 1);
    EXPECT_EQ(std::string(buffer), "78xxxxxx");
    vx::IntToHexChars(buffer, 0xDEADBEEFu, 4);
    EXPECT_EQ(std::string(buffer), "DEADBEEF");
}

TEST(HexStreamText, EveryByteValueRoundTripsAndTheSumWraps)
{
    // A block of every value checks the digits; 16843010 bytes of 0xFF sum to just over 2^32.
    Bytes all(256);
    for (int i = 0; i < 256; ++i)
        all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    Bytes decoded;
    ASSERT_EQ(DecodeError(vx::StreamToHexText(all), &decoded), std::nullopt);
    EXPECT_EQ(decoded, all);

    // 16843009 x 255 is exactly 2^32 - 1, so this is the smallest count of 0xFF bytes whose sum
    // wraps, leaving 0xFE.
    const Bytes big(16843010, 0xFF); // sum 0x1'0000'00FE
    const std::string text = vx::StreamToHexText(big);
    EXPECT_EQ(text.substr(text.size() - 8), "000000FE");
    EXPECT_EQ(text.substr(0, 8), "01010102");
    ASSERT_EQ(DecodeError(text, &decoded), std::nullopt);
    EXPECT_EQ(decoded.size(), big.size());
}

} // namespace
