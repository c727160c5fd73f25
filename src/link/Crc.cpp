/*
 * Computes two check sums a byte at a time, each from a table of 256 remainders. The 16-bit table
 * is a compile-time constant, while the 32-bit one is filled at run time under a once flag. Crc32
 * passes through that flag on each call, so no caller has to prepare anything.
 */
#include "link/Crc.h"

#include <array>
#include <mutex>

namespace vx {

namespace {

constexpr std::uint16_t Crc16Polynomial = 0x1021;
constexpr std::uint32_t Crc32Polynomial = 0x04C11DB7;

// The published table of 0x1021, most significant bit first, computed at compile time.
constexpr std::array<std::uint16_t, 256> MakeCrc16Table()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint16_t c = static_cast<std::uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            c = static_cast<std::uint16_t>((c & 0x8000) ? (c << 1) ^ Crc16Polynomial : c << 1);
        table[i] = c;
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> Crc16Table = MakeCrc16Table();

std::array<std::uint32_t, 256> Crc32Table{};
std::once_flag Crc32TableBuilt;

void FillCrc32Table()
{
    for (unsigned i = 0; i < 256; ++i) {
        // The polynomial is in its unreflected form, so the index is reflected before the division
        // and the remainder after it. Index 128 becomes 1, leaves 0x04C11DB7 and is stored as
        // 0xEDB88320.
        std::uint32_t c = static_cast<std::uint32_t>(ReflectBits(i, 8)) << 24;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 0x80000000u) ? (c << 1) ^ Crc32Polynomial : c << 1;
        Crc32Table[i] = static_cast<std::uint32_t>(ReflectBits(c, 32));
    }
}

} // namespace

std::uint16_t Crc16CcittStep(std::uint16_t crc, std::uint8_t b)
{
    // The top byte of the old sum picks the entry and is shifted out. From crc 0, byte 1 gives
    // 0x1021.
    return static_cast<std::uint16_t>(Crc16Table[((crc >> 8) ^ b) & 0xFF] ^ (crc << 8));
}

std::uint16_t Crc16Xmodem(const std::uint8_t* data, unsigned len)
{
    std::uint16_t crc = 0;
    for (unsigned i = 0; i < len; ++i)
        crc = Crc16CcittStep(crc, data[i]);
    return crc;
}

unsigned ReflectBits(unsigned value, int bits)
{
    unsigned result = 0;
    for (int i = 0; i < bits && i < 32; ++i)
        if (value & (1u << i))
            result |= 1u << (bits - 1 - i);
    return result;
}

void BuildCrc32Table()
{
    std::call_once(Crc32TableBuilt, FillCrc32Table);
}

std::uint32_t Crc32(const std::uint8_t* data, int len)
{
    BuildCrc32Table();
    std::uint32_t crc = 0xFFFFFFFFu;
    // With no bytes the sum stays 0xFFFFFFFF and its complement, 0, is returned.
    for (int i = 0; i < len; ++i)
        crc = Crc32Table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

} // namespace vx
