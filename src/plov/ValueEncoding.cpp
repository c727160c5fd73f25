/*
 * Converts numbers to tagged bytes and back. EncodeValue asks SmallestExactType for the type and
 * calls the encoder of that type; all encoders end in Encode, which lays out the bytes, and
 * DecodeValue reverses it. Both directions take the length from ValueByteCount, so its cases must
 * stay in step with those of DecodeValue.
 */
#include "plov/ValueEncoding.h"

#include <bit>
#include <cmath>
#include <limits>

namespace vx {

namespace {

// Only values inside the type's range are converted: converting one outside is undefined.
template <typename TInt>
bool FitsTruncated(double value)
{
    // The bounds lie one outside the type's range, because truncation still brings a value such as
    // -128.5 to a valid -128; the comparison at the end then turns it down. Both bounds are exact
    // in a double, even for 32 bits.
    constexpr double low = static_cast<double>(std::numeric_limits<TInt>::min()) - 1.0;
    constexpr double high = static_cast<double>(std::numeric_limits<TInt>::max()) + 1.0;
    // Written as a negated test so that NaN, for which both comparisons are false, is turned down
    // too.
    if (!(value > low && value < high))
        return false;
    return static_cast<double>(static_cast<TInt>(value)) == value;
}

bool FitsSingle(double value)
{
    if (std::isnan(value))
        return false;
    // A finite value beyond the largest float must not reach the conversion below. Infinities may,
    // and they survive the round trip, so they are stored as singles.
    if (std::isfinite(value) && std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    return static_cast<double>(static_cast<float>(value)) == value;
}

SEncodedValue Encode(std::uint8_t flag, EValueType type, std::uint64_t bits)
{
    SEncodedValue encoded;
    encoded.Bytes[0] = ValueTag(flag, type);
    const std::size_t count = ValueByteCount(type);
    for (std::size_t i = 0; i < count; ++i)
        encoded.Bytes[1 + i] = static_cast<std::uint8_t>(bits >> (8 * (count - 1 - i)));
    encoded.Length = 1 + count;
    return encoded;
}

} // namespace

EValueType SmallestExactType(double value)
{
    if (FitsTruncated<std::int8_t>(value))
        return vtInt8;
    if (FitsTruncated<std::int16_t>(value))
        return vtInt16;
    if (FitsTruncated<std::int32_t>(value))
        return vtInt32;
    // 0.5 survives as a single, while 0.1 needs a double. 2147483648 is one past the 32-bit
    // integers but a power of two, so it becomes a single.
    return FitsSingle(value) ? vtSingle : vtDouble;
}

std::size_t ValueByteCount(std::uint8_t type)
{
    switch (type) {
    case vtInt8: return 1;
    case vtInt16: return 2;
    case vtInt32: return 4;
    case vtSingle: return 4;
    case vtDouble: return 8;
    default: return 0;
    }
}

std::uint8_t ValueTag(std::uint8_t flag, std::uint8_t type)
{
    return static_cast<std::uint8_t>(((flag & 0x0F) << 4) | (type & 0x0F));
}

SEncodedValue EncodeInt8(std::uint8_t flag, std::int8_t value)
{
    return Encode(flag, vtInt8, static_cast<std::uint8_t>(value));
}

SEncodedValue EncodeInt16(std::uint8_t flag, std::int16_t value)
{
    return Encode(flag, vtInt16, static_cast<std::uint16_t>(value));
}

SEncodedValue EncodeInt32(std::uint8_t flag, std::int32_t value)
{
    return Encode(flag, vtInt32, static_cast<std::uint32_t>(value));
}

SEncodedValue EncodeSingle(std::uint8_t flag, float value)
{
    return Encode(flag, vtSingle, std::bit_cast<std::uint32_t>(value));
}

SEncodedValue EncodeDouble(std::uint8_t flag, double value)
{
    return Encode(flag, vtDouble, std::bit_cast<std::uint64_t>(value));
}

SEncodedValue EncodeValue(std::uint8_t flag, double value)
{
    switch (SmallestExactType(value)) {
    case vtInt8: return EncodeInt8(flag, static_cast<std::int8_t>(value));
    case vtInt16: return EncodeInt16(flag, static_cast<std::int16_t>(value));
    case vtInt32: return EncodeInt32(flag, static_cast<std::int32_t>(value));
    case vtSingle: return EncodeSingle(flag, static_cast<float>(value));
    case vtDouble: break;
    }
    return EncodeDouble(flag, value);
}

double DecodeValue(std::uint8_t type, const std::uint8_t* bytes)
{
    std::uint64_t bits = 0;
    // For a type without a value the loop does not run, and the bytes are not touched.
    for (std::size_t i = 0; i < ValueByteCount(type); ++i)
        bits = (bits << 8) | bytes[i];
    switch (type) {
    // The cast to the signed type brings the sign back: the byte 0xFE becomes -2.
    case vtInt8: return static_cast<std::int8_t>(bits);
    case vtInt16: return static_cast<std::int16_t>(bits);
    case vtInt32: return static_cast<std::int32_t>(bits);
    case vtSingle: return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    case vtDouble: return std::bit_cast<double>(bits);
    default: return 0.0;
    }
}

} // namespace vx
