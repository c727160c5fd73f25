#pragma once
// The records the Ethernet module jobs share with the module pages: the 148-byte setup block
// that "Apply and save" fills and the protocol thread sends, and the 12-byte address block of
// the address poll. The setup block is the module's own layout, as its 0x86 reply holds it:
// module register n at offset (n - 1) * 4, every value most significant byte first; bytes 136
// to 147 are spare.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vx {

struct EthernetSetupBlock {
    static constexpr std::size_t Size = 148;
    // Byte offsets.
    static constexpr std::size_t MacAddress = 2;           // six bytes in transmission order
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

    // The 32-bit value at offset, most significant byte first.
    std::int32_t Get32(std::size_t offset) const
    {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v = (v << 8) | Bytes[offset + i];
        return static_cast<std::int32_t>(v);
    }
    void Set32(std::size_t offset, std::int32_t value)
    {
        const auto v = static_cast<std::uint32_t>(value);
        for (std::size_t i = 0; i < 4; ++i)
            Bytes[offset + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    }
    // Module register n (1 to 34).
    static std::size_t RegisterOffset(int n) { return static_cast<std::size_t>(n - 1) * 4; }
    std::int32_t Register(int n) const { return Get32(RegisterOffset(n)); }
    void SetRegister(int n, std::int32_t value) { Set32(RegisterOffset(n), value); }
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
