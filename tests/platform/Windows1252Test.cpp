#include "platform/Windows1252.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(Windows1252, EveryByteDecodesAndEncodesBackToItself)
{
    std::string all;
    for (int b = 0; b <= 0xFF; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = vx::DecodeWindows1252(byte);
        const auto back = vx::EncodeWindows1252(utf8);
        ASSERT_TRUE(back.has_value()) << "byte 0x" << std::hex << b;
        EXPECT_EQ(*back, byte) << "byte 0x" << std::hex << b;
        all += byte;
    }
    EXPECT_EQ(vx::EncodeWindows1252(vx::DecodeWindows1252(all)), all);
}

struct TDecodeCase {
    unsigned char Byte;
    std::string Utf8;
};

TEST(Windows1252, DecodesToTheCodePage)
{
    const TDecodeCase cases[] = {
        {0x00, "\0"s},
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "€"},
        {0x8A, "Š"},
        {0x99, "™"},
        {0x9F, "Ÿ"},
        {0xA0, "\u00A0"},
        {0xB0, "°"},
        {0xB2, "²"},
        {0xB5, "µ"},
        {0xE4, "ä"},
        {0xFF, "ÿ"},
        // The five undefined bytes keep their value as C1 controls.
        {0x81, "\u0081"},
        {0x8D, "\u008D"},
        {0x8F, "\u008F"},
        {0x90, "\u0090"},
        {0x9D, "\u009D"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vx::DecodeWindows1252(std::string(1, static_cast<char>(c.Byte))), c.Utf8)
            << "byte 0x" << std::hex << int(c.Byte);
}

TEST(Windows1252, EncodesTextOfTheCodePage)
{
    EXPECT_EQ(vx::EncodeWindows1252("Drehzahl 1/min² – 25 °C, 5 µs, 10 €"),
        "Drehzahl 1/min\xB2 \x96 25 \xB0" "C, 5 \xB5s, 10 \x80");
    EXPECT_EQ(vx::EncodeWindows1252(""), "");
}

TEST(Windows1252, FailsForCharactersOutsideTheSetAndInvalidUtf8)
{
    const std::string cases[] = {
        "\u0100",          // Ā: just past Latin-1
        "\u0080",          // a C1 control whose byte is taken by €
        "\u4E2D",          // a CJK character
        "\U0001F600",      // outside the basic plane
        "ok \u03A9 ok",    // one bad character in good text
        "\x80",            // lone continuation byte
        "\xC3",            // truncated two-byte sequence
        "abc\xE2\x82",     // truncated three-byte sequence at the end
        "\xC3(",           // lead byte followed by no continuation
        "\xC0\xAF",        // overlong '/'
        "\xC1\xBF",        // overlong
        "\xE0\x80\xAF",    // overlong, three bytes
        "\xF0\x80\x80\xAF",// overlong, four bytes
        "\xED\xA0\x80",    // a surrogate
        "\xF4\x90\x80\x80",// above U+10FFFF
        "\xF8\x88\x80\x80\x80",
        "\xFF",
    };
    for (const auto& text : cases)
        EXPECT_FALSE(vx::EncodeWindows1252(text).has_value()) << testing::PrintToString(text);
}

TEST(Windows1252, LossyEncodingReplacesWhatItCannotEncode)
{
    EXPECT_EQ(vx::EncodeWindows1252Lossy("a\u4E2Db²"), "a?b\xB2");
    EXPECT_EQ(vx::EncodeWindows1252Lossy("x\xC3"), "x?");
    EXPECT_EQ(vx::EncodeWindows1252Lossy("\xE2\x82\xAC"), "\x80");
}

} // namespace
