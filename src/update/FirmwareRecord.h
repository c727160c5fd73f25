#pragma once
// One record of a firmware container file: a 12-byte head (sync AA 55, u16 type, u32 payload
// length L, 4 bytes of parameters), L payload bytes and a CRC-16/XMODEM, most significant byte
// first, over everything before it. Numbers other than the CRC are little-endian.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vx {

enum TFirmwareRecordType : std::uint16_t {
    rtHeader = 1,
    rtFlashBlock = 2,
    rtErase = 3,
    rtEppBlock = 4,
    rtReleaseNotes = 5,
    rtTextPart = 6,
    rtBinaryPart = 7,
    rtModuleBlock = 8,
};

inline std::uint16_t ReadU16Le(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t ReadU32Le(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// A record as the loader keeps it: head and payload, without the CRC.
struct SFirmwareRecord {
    static constexpr std::size_t HeadSize = 12;
    static constexpr std::size_t CrcSize = 2;

    std::vector<std::uint8_t> Bytes;

    std::uint16_t Type() const { return ReadU16Le(Bytes.data() + 2); }
    std::size_t Length() const { return Bytes.size() - HeadSize; }
    // The parameters at 8: a block's address, or a header's loader kind (low) and target (high).
    std::uint32_t Parameter() const { return ReadU32Le(Bytes.data() + 8); }
    std::uint16_t ParameterLow() const { return ReadU16Le(Bytes.data() + 8); }
    std::uint16_t ParameterHigh() const { return ReadU16Le(Bytes.data() + 10); }
    const std::uint8_t* Payload() const { return Bytes.data() + HeadSize; }
};

} // namespace vx
