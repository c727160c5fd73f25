/*
 * Turns raw status bytes of the modules into language text ids or finished display strings. The
 * functions keep no state, so they can be called in any order. Codes without a text become nullopt
 * or the unknown id, and small bit fields are masked so that a table index cannot leave its table.
 * DecodeEthernetDebugText checks the block's length before it reads through LittleEndian32, which
 * has no length to check itself.
 */
#include "modules/ModuleStatusDecoders.h"

#include <array>
#include <cstdio>

namespace vx {

std::optional<int> ProfiStateTextId(int code)
{
    if (code < 0 || code > 5)
        return std::nullopt;
    return 3889 + code;
}

namespace {
const char* Source(bool software) { return software ? " (Software)" : " (Switch)"; }
} // namespace

std::string DeviceNetNodeText(std::uint8_t node)
{
    // Bit 6 is dropped and bit 7 only picks the source: 0xBF gives 63 and "(Software)", 0x3F gives
    // 63 and "(Switch)".
    return std::to_string(node & 0x3F) + Source((node & 0x80) != 0);
}

std::string DeviceNetBaudText(std::uint8_t baud)
{
    static constexpr std::array<int, 4> Rates{125, 250, 500, 500};
    return std::to_string(Rates[baud & 3]) + " kbit/s" + Source((baud & 0x80) != 0);
}

int FsBaudRate(int code)
{
    static constexpr std::array<int, 8> Rates{19200, 38400, 57600, 115200, 230400, 460800, 921600, 0};
    // The mask gives 0 to 7 for a negative code too: -1 & 7 is 7, which reads the closing 0.
    return Rates[static_cast<std::size_t>(code & 7)];
}

std::string FsBaudText(std::uint8_t code) { return std::to_string(FsBaudRate(code)) + " baud"; }

namespace {
constexpr int UnknownStateId = 4090;
}

int EsmStateTextId(std::uint8_t value)
{
    switch (value) {
    case 1: return 4085;
    case 2: return 4086;
    case 3: return 4087;
    case 4: return 4088;
    case 8: return 4089;
    default: return UnknownStateId;
    }
}

int Cia402StateTextId(std::uint8_t value) { return value <= 9 ? 4091 + value : UnknownStateId; }

int OpStateTextId(std::uint8_t value)
{
    // Zero needs its own case, since 4100 + 0 is the id Cia402StateTextId gives for 9. The values
    // 8, 9 and those above 10 have no text.
    if (value == 0)
        return 4085;
    if (value <= 7)
        return 4100 + value;
    if (value == 10)
        return 4108;
    return UnknownStateId;
}

std::uint32_t LittleEndian32(const std::uint8_t* bytes)
{
    // The casts come before the shifts because a byte would otherwise become a signed int, and
    // 0x80 << 24 would reach its sign bit. The caller must provide four readable bytes; 78 56 34
    // 12 gives 0x12345678.
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::optional<TEthernetDebugText> DecodeEthernetDebugText(TStatusBlock block)
{
    constexpr std::size_t TextAt = 8;
    const auto n = block.Byte(7);
    // A text of 30 bytes or more, or one longer than the block, is ignored as a whole.
    if (!n || *n >= 30 || !block.Holds(TextAt, *n))
        return std::nullopt;
    TEthernetDebugText text;
    text.Text.assign(reinterpret_cast<const char*>(block.Data + TextAt), *n);
    // Byte 7 was readable, so bytes 3 to 6 lie within the block as well.
    text.Word = LittleEndian32(block.Data + 3);
    return text;
}

std::string EthernetDebugLine(const TEthernetDebugText& text)
{
    char word[16];
    std::snprintf(word, sizeof word, "%04X", static_cast<unsigned>(text.Word));
    return text.Text + " 0x" + word;
}

std::vector<std::string> EthernetStatusLogLines(const std::vector<std::string>& texts, std::uint8_t inputs,
                                                std::uint8_t outputs, std::uint8_t deviceState,
                                                std::uint8_t errorCode)
{
    // A list with fewer than five texts gives empty captions instead of a read past its end.
    auto text = [&texts](std::size_t i) { return i < texts.size() ? texts[i] : std::string(); };
    char code[4];
    std::snprintf(code, sizeof code, "%02X", static_cast<unsigned>(errorCode));
    return {"** " + text(0) + " **",
            text(1) + " : " + std::to_string(inputs),
            text(2) + " : " + std::to_string(outputs),
            text(3) + " : " + std::to_string(deviceState),
            text(4) + " : " + code,
            "** *** *** *** *** *** **"};
}

std::string DottedNumber(std::uint32_t value)
{
    return std::to_string((value >> 24) & 255) + "." + std::to_string((value >> 16) & 255) + "." +
           std::to_string((value >> 8) & 255) + "." + std::to_string(value & 255);
}

} // namespace vx
