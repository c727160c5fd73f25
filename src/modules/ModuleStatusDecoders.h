#pragma once
// What the module pages show of the status blocks and texts a module sends. Every read is
// bounded by the length the message names: a byte past it is "unknown" and its display is left
// as it is. Plain logic, no widgets.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx {

// A received block: the bytes and the length the message names.
struct TStatusBlock {
    const std::uint8_t* Data = nullptr;
    std::size_t Length = 0;

    std::optional<std::uint8_t> Byte(std::size_t at) const
    {
        if (Data == nullptr || at >= Length)
            return std::nullopt;
        return Data[at];
    }
    std::optional<bool> Bit(std::size_t at, int bit) const
    {
        const auto value = Byte(at);
        if (!value)
            return std::nullopt;
        return ((*value >> bit) & 1) != 0;
    }
    bool Holds(std::size_t first, std::size_t count) const { return Data != nullptr && first + count <= Length; }
};

// A lamp of a page: the byte and the bit that light it.
struct TLampBit {
    int Byte;
    int Bit;
};

// ProfiBus status code 0 to 5: its language text id (3889 to 3894); other codes have none.
std::optional<int> ProfiStateTextId(int code);

// DeviceNet node byte: "63 (Software)"; baud byte: "500 kbit/s (Switch)".
std::string DeviceNetNodeText(std::uint8_t node);
std::string DeviceNetBaudText(std::uint8_t baud);
// FS baud code (byte & 7) as "19200 baud"; code 7 gives "0 baud".
int FsBaudRate(int code);
std::string FsBaudText(std::uint8_t code);

// The language text ids of the EtherCAT state bytes (4090 "Unknown..." for a value without one).
int EsmStateTextId(std::uint8_t value);
int Cia402StateTextId(std::uint8_t value);
int OpStateTextId(std::uint8_t value);

// The Ethernet module debug text: bytes 3 to 6 a word (least significant first), byte 7 the
// length n, then n characters. Null when the block holds no whole text of fewer than 30 bytes.
struct TEthernetDebugText {
    std::string Text;
    std::uint32_t Word = 0;
};
std::optional<TEthernetDebugText> DecodeEthernetDebugText(TStatusBlock block);
// The log line of a text: the text, " 0x" and the word in at least 4 upper-case hex digits.
std::string EthernetDebugLine(const TEthernetDebugText& text);

// The six log lines of a new device state; texts are language texts 4109 to 4113 in order.
std::vector<std::string> EthernetStatusLogLines(const std::vector<std::string>& texts, std::uint8_t inputs,
                                                std::uint8_t outputs, std::uint8_t deviceState,
                                                std::uint8_t errorCode);

// A 32-bit number as "a.b.c.d", the most significant part first.
std::string DottedNumber(std::uint32_t value);
// The number at offset of a block, least significant byte first.
std::uint32_t LittleEndian32(const std::uint8_t* bytes);

} // namespace vx
