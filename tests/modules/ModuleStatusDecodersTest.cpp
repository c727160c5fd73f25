// The texts and lamp bits the module pages take from status blocks and texts.
#include "modules/FSModuleSettings.h"
#include "modules/ModuleStatusDecoders.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the functions that turn raw status bytes into texts, text ids and numbers, without a
// window or any shared state. Most tests run a table of inputs against expected results. The block
// reader comes first, since its rule of giving no value past the length is what lets a short block
// be told from a zero. The last tests cover the FS settings: conversion, byte layout and number
// entry.
TEST(ModuleStatusDecoders, BlockReadsStopAtTheLength)
{
    const std::uint8_t bytes[] = {0x10, 0x20, 0x30};
    // The length is one less than the array, so 0x30 is in memory but must not be readable through
    // the block.
    const vx::TStatusBlock block{bytes, 2};
    EXPECT_EQ(block.Byte(1), 0x20);
    EXPECT_FALSE(block.Byte(2).has_value());
    // Bits count from the lowest: 0x10 has bit 4 set. Comparing with false also fails on an empty
    // result, which a plain truth test would let pass.
    EXPECT_EQ(block.Bit(0, 4), true);
    EXPECT_EQ(block.Bit(0, 3), false);
    EXPECT_FALSE(block.Bit(2, 4).has_value());
    EXPECT_TRUE(block.Holds(0, 2));
    // Two bytes from offset 1 would end at 3, past the length of 2.
    EXPECT_FALSE(block.Holds(1, 2));
    EXPECT_FALSE((vx::TStatusBlock{nullptr, 5}.Byte(0).has_value()));
}

TEST(ModuleStatusDecoders, StatusTexts)
{
    // States 0 to 5 map to 3889 to 3894, that is 3889 plus the state; higher codes have no text.
    EXPECT_EQ(vx::ProfiStateTextId(0), 3889);
    EXPECT_EQ(vx::ProfiStateTextId(5), 3894);
    for (int code : {6, 10, 15})
        EXPECT_FALSE(vx::ProfiStateTextId(code).has_value()) << code;

    struct TCase {
        std::uint8_t Byte;
        const char* Node;
        const char* Baud;
    };
    // Bit 7 selects Software, the low six bits are the node and the low two the rate. 0xBF gives
    // 63 and rate 3; in 0x42 bit 6 counts for neither, leaving node 2. Rates 2 and 3 both read as
    // 500 kbit/s.
    const TCase cases[] = {
        {0xBF, "63 (Software)", "500 kbit/s (Software)"},
        {0x03, "3 (Switch)", "500 kbit/s (Switch)"},
        {0x01, "1 (Switch)", "250 kbit/s (Switch)"},
        {0x80, "0 (Software)", "125 kbit/s (Software)"},
        {0x42, "2 (Switch)", "500 kbit/s (Switch)"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(vx::DeviceNetNodeText(c.Byte), c.Node);
        EXPECT_EQ(vx::DeviceNetBaudText(c.Byte), c.Baud);
    }
    EXPECT_EQ(vx::FsBaudText(0), "19200 baud");
    EXPECT_EQ(vx::FsBaudText(6), "921600 baud");
    EXPECT_EQ(vx::FsBaudText(7), "0 baud");
    // The low three bits count: 0xF9 is taken as 1.
    EXPECT_EQ(vx::FsBaudText(0xF9), "38400 baud");
}

TEST(ModuleStatusDecoders, EtherCatStateTexts)
{
    struct TCase {
        std::uint8_t Value;
        int Esm, Cia402, Op;
    };
    // 4090 is the answer for values without a text. Cia402 runs from 4091 to 4100 for 0 to 9, so 7
    // gives 4098 and 10 falls back.
    const TCase cases[] = {
        {0, 4090, 4091, 4085}, {1, 4085, 4092, 4101}, {4, 4088, 4095, 4104}, {7, 4090, 4098, 4107},
        {8, 4089, 4099, 4090}, {9, 4090, 4100, 4090}, {10, 4090, 4090, 4108}, {255, 4090, 4090, 4090},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(vx::EsmStateTextId(c.Value), c.Esm) << int(c.Value);
        EXPECT_EQ(vx::Cia402StateTextId(c.Value), c.Cia402) << int(c.Value);
        EXPECT_EQ(vx::OpStateTextId(c.Value), c.Op) << int(c.Value);
    }
}

// Builds a block as the module sends it: three zeros, the word with its lowest byte first, a
// length byte at index 7, then the text without a terminator. Passing n makes the length byte
// disagree with the text.
std::vector<std::uint8_t> EthernetText(const std::string& text, std::uint32_t word, int n = -1)
{
    std::vector<std::uint8_t> block{0, 0, 0, static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                                    static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24),
                                    static_cast<std::uint8_t>(n < 0 ? text.size() : n)};
    block.insert(block.end(), text.begin(), text.end());
    return block;
}

TEST(ModuleStatusDecoders, EthernetDebugText)
{
    const auto block = EthernetText("Link up", 0x2A);
    const auto text = vx::DecodeEthernetDebugText({block.data(), block.size()});
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->Text, "Link up");
    EXPECT_EQ(vx::EthernetDebugLine(*text), "Link up 0x002A");
    EXPECT_EQ(vx::EthernetDebugLine({"x", 0xABCDEF12}), "x 0xABCDEF12");

    // Texts of 30 characters are refused and 29 are accepted. The other block claims 5 characters
    // but holds 3.
    const auto longText = EthernetText(std::string(30, 'a'), 1);
    const auto beyond = EthernetText("abc", 1, 5);
    EXPECT_FALSE(vx::DecodeEthernetDebugText({longText.data(), longText.size()}));
    EXPECT_FALSE(vx::DecodeEthernetDebugText({beyond.data(), beyond.size()}));
    EXPECT_FALSE(vx::DecodeEthernetDebugText({block.data(), 7}));
    const auto longest = EthernetText(std::string(29, 'z'), 1);
    EXPECT_TRUE(vx::DecodeEthernetDebugText({longest.data(), longest.size()}));
}

TEST(ModuleStatusDecoders, EthernetStatusLinesAndAddresses)
{
    const auto lines = vx::EthernetStatusLogLines({"New", "In", "Out", "State", "Err"}, 12, 34, 2, 0x0A);
    const std::vector<std::string> expected{"** New **",   "In : 12",  "Out : 34",
                                            "State : 2", "Err : 0A", "** *** *** *** *** *** **"};
    EXPECT_EQ(lines, expected);
    // Lowest byte first: the four bytes make 0xC0A8000A, written from the top as 192.168.0.10.
    const std::uint8_t address[] = {0x0A, 0x00, 0xA8, 0xC0};
    EXPECT_EQ(vx::DottedNumber(vx::LittleEndian32(address)), "192.168.0.10");
}

TEST(FSModuleSettings, Conversions)
{
    using C = vx::TFSConversion;
    struct TCase {
        C Conversion;
        std::int64_t Entered, Stored;
    };
    const TCase stored[] = {
        {C::Velocity, 5000, 10485}, {C::Velocity, -5000, -10485},      {C::Velocity, 1, 2},
        {C::Velocity, 1023, 2145},  {C::Velocity, 1024, 2147},         {C::Acceleration, 397364, 1599},
        {C::Acceleration, 100000, 402}, {C::Acceleration, -397364, -1599}, {C::None, -7, -7},
    };
    for (const TCase& c : stored)
        EXPECT_EQ(vx::FSStoredValue(c.Conversion, c.Entered), c.Stored) << c.Entered;
    // Stored values are whole numbers, so a round trip can lose a little: 5000 is stored as 10485
    // and comes back as 4999.
    EXPECT_EQ(vx::FSShownValue(C::Velocity, 10485), 4999);
    EXPECT_EQ(vx::FSShownValue(C::Velocity, -10485), -4999);
    EXPECT_EQ(vx::FSShownValue(C::Acceleration, 1599), 397116);
}

TEST(FSModuleSettings, FieldsReadAndWriteLeastSignificantFirst)
{
    vx::SFSModuleSettings settings;
    // In 16 bits -10485 is 65536 - 10485 = 55051, or 0xD70B, so 0x0B goes first. Read without
    // sign, the same bytes give 0xD70B.
    settings.Write(1, 2, -10485);
    EXPECT_EQ(settings.Bytes[1], 0x0B);
    EXPECT_EQ(settings.Bytes[2], 0xD7);
    EXPECT_EQ(settings.Read(1, 2, true), -10485);
    EXPECT_EQ(settings.Read(1, 2, false), 0xD70B);
    settings.Write(13, 4, -2147483647);
    EXPECT_EQ(settings.Read(13, 4, true), -2147483647);
    // The four bytes fill 13 to 16; their neighbours on both sides must stay untouched.
    EXPECT_EQ(settings.Bytes[12], 0);
    EXPECT_EQ(settings.Bytes[17], 0);
    const auto& fields = vx::FSEntryFields();
    // The entry fields end exactly where the zero search setting begins, so resizing one means
    // moving what follows.
    EXPECT_EQ(fields.back().Offset + fields.back().Size, vx::SFSModuleSettings::ZeroSearchAt);
}

TEST(FSModuleSettings, EntryNumbers)
{
    struct TCase {
        const char* Text;
        std::int64_t Value;
    };
    // Leading blanks and a sign are accepted, but one stray character makes the whole entry 0, not
    // 12. The same goes for a number too big for 64 bits.
    const TCase cases[] = {{"  1024", 1024},        {"-5000", -5000}, {"+7", 7},   {"abc", 0}, {"", 0},
                           {"12x", 0},              {"   ", 0},       {"9999999999", 9999999999},
                           {"99999999999999999999", 0}};
    for (const TCase& c : cases)
        EXPECT_EQ(vx::FSEntryNumber(c.Text), c.Value) << c.Text;
    EXPECT_EQ(vx::FSRangeMessage(1, 512), "Value out of range, must be [1:512]");
}

} // namespace
