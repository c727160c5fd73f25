#pragma once
// The number encoding that element cells and program streams share: a tag byte (flag in the high
// nibble, type in the low one) and the value's bytes, most significant first.
#include <array>
#include <cstddef>
#include <cstdint>

namespace vx {

enum EValueType : std::uint8_t {
    vtInt8 = 0,
    vtInt16 = 1,
    vtInt32 = 2,
    vtSingle = 3,
    vtDouble = 4,
};

constexpr std::size_t MaxEncodedValueBytes = 9;

struct SEncodedValue {
    std::array<std::uint8_t, MaxEncodedValueBytes> Bytes{};  // tag, then the value bytes
    std::size_t Length = 0;
};

// The first type that holds the value exactly: a signed integer of 8, 16 or 32 bits when the
// value truncated toward zero equals it, a single when it survives the round trip, else a double.
EValueType SmallestExactType(double value);
// 0 for the types 5 to 15, which carry no value.
std::size_t ValueByteCount(std::uint8_t type);

std::uint8_t ValueTag(std::uint8_t flag, std::uint8_t type);
SEncodedValue EncodeValue(std::uint8_t flag, double value);
SEncodedValue EncodeInt8(std::uint8_t flag, std::int8_t value);
SEncodedValue EncodeInt16(std::uint8_t flag, std::int16_t value);
SEncodedValue EncodeInt32(std::uint8_t flag, std::int32_t value);
SEncodedValue EncodeSingle(std::uint8_t flag, float value);
SEncodedValue EncodeDouble(std::uint8_t flag, double value);
// ValueByteCount(type) bytes; 0 for the types without a value.
double DecodeValue(std::uint8_t type, const std::uint8_t* bytes);

} // namespace vx
