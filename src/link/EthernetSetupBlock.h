#pragma once
// The records the Ethernet module jobs share with the module pages: the 148-byte setup block
// that "Apply and save" fills and the protocol thread sends, and the 12-byte address block of
// the address poll. Both are byte images as the program's memory holds them: integers least
// significant byte first.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vx {

struct EthernetSetupBlock {
    static constexpr std::size_t Size = 148;
    // Byte offsets.
    static constexpr std::size_t HardwareAddressHigh = 2;  // int16
    static constexpr std::size_t HardwareAddressLow = 4;   // int32
    static constexpr std::size_t IpAddress = 8;
    static constexpr std::size_t SubnetMask = 12;
    static constexpr std::size_t Gateway = 16;
    static constexpr std::size_t Options = 20;
    static constexpr std::size_t Unsent24 = 24;            // module register 7: never written
    static constexpr std::size_t PollDivider = 28;
    static constexpr std::size_t StationAlias = 32;
    static constexpr std::size_t ModbusTimeoutDivider = 36;
    static constexpr std::size_t CyclicIds = 60;           // 8 input ids, then 8 output ids
    static constexpr std::size_t CyclicIdsSize = 64;
    static constexpr std::size_t SerialNumber = 124;
    // Bits of the option flags.
    static constexpr std::uint32_t OptErrorHandling = 1u << 0;
    static constexpr std::uint32_t OptDsp402 = 1u << 3;
    static constexpr std::uint32_t OptEightCyclicWords = 1u << 6;
    static constexpr std::uint32_t OptEZekIoMask = 3u << 8;

    std::array<std::uint8_t, Size> Bytes{};

    void Clear() { Bytes.fill(0); }

    std::int32_t Get32(std::size_t offset) const
    {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(Bytes[offset + i]) << (8 * i);
        return static_cast<std::int32_t>(v);
    }
    void Set32(std::size_t offset, std::int32_t value)
    {
        const auto v = static_cast<std::uint32_t>(value);
        for (std::size_t i = 0; i < 4; ++i)
            Bytes[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    std::int16_t Get16(std::size_t offset) const
    {
        return static_cast<std::int16_t>(Bytes[offset] | (Bytes[offset + 1] << 8));
    }
    void Set16(std::size_t offset, std::int16_t value)
    {
        const auto v = static_cast<std::uint16_t>(value);
        Bytes[offset] = static_cast<std::uint8_t>(v);
        Bytes[offset + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    // Cyclic word i (0 to 7) of the inputs or outputs.
    std::size_t CyclicInputOffset(int i) const { return CyclicIds + 4 * static_cast<std::size_t>(i); }
    std::size_t CyclicOutputOffset(int i) const { return CyclicIds + 32 + 4 * static_cast<std::size_t>(i); }

    // An address a.b.c.d as the block holds it: a << 24 | b << 16 | c << 8 | d.
    static std::int32_t DottedAddress(int a, int b, int c, int d)
    {
        return static_cast<std::int32_t>((static_cast<std::uint32_t>(a & 0xFF) << 24) | ((b & 0xFF) << 16)
                                         | ((c & 0xFF) << 8) | (d & 0xFF));
    }
};

// The actual IP address, subnet mask and gateway that the address poll reads (module
// registers 3, 4 and 5), in this order.
struct EthernetAddressBlock {
    static constexpr std::size_t Size = 12;
    std::array<std::int32_t, 3> Values{};
};
static_assert(sizeof(EthernetAddressBlock) == EthernetAddressBlock::Size);

} // namespace vx
