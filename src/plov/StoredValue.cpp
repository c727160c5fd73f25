/*
 * Moves numbers between a program stream and a record, with the layout left to the value encoding.
 */
#include "plov/StoredValue.h"

#include "plov/ByteStream.h"
#include "plov/ValueEncoding.h"

namespace vx {

bool ReadStoredValue(SStoredValue& record, TByteStream& stream)
{
    const std::size_t start = stream.Position();
    std::uint8_t bytes[MaxEncodedValueBytes];
    if (!stream.ReadU8(bytes[0]))
        return false;
    const std::uint8_t type = bytes[0] & 0x0F;
    // The low nibble asks for 0 to 8 bytes, so tag and value fit the buffer of 9.
    if (!stream.Read(bytes + 1, ValueByteCount(type))) {
        stream.Seek(start);
        return false;
    }
    // The record changes only after the whole value was read.
    record.Flag = bytes[0] >> 4;
    record.Value = DecodeValue(type, bytes + 1);
    return true;
}

void WriteStoredValue(const SStoredValue& record, TByteStream& stream)
{
    const SEncodedValue encoded = EncodeValue(record.Flag, record.Value);
    stream.Write(encoded.Bytes.data(), encoded.Length);
}

} // namespace vx
