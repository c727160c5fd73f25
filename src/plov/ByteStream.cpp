/*
 * Moves bytes, 16-bit numbers and text in and out of one growing buffer at a shared position. The
 * typed calls go through Read and Write, apart from ReadText, which fills the string directly. The
 * position stays at or below the buffer size after each call, which is what lets the space checks
 * subtract without wrapping.
 */
#include "plov/ByteStream.h"

#include <utility>
#include <cstring>

namespace vx {

TByteStream::TByteStream(std::vector<std::uint8_t> bytes)
    : FBytes(std::move(bytes))
{
}

bool TByteStream::Seek(std::size_t position)
{
    // The size itself is allowed: from there a Write appends, and a Read of one byte or more
    // fails.
    if (position > FBytes.size())
        return false;
    FPosition = position;
    return true;
}

bool TByteStream::Read(std::uint8_t* target, std::size_t count)
{
    if (count > FBytes.size() - FPosition)
        return false;
    if (count > 0)
        std::memcpy(target, FBytes.data() + FPosition, count);
    FPosition += count;
    return true;
}

bool TByteStream::ReadU8(std::uint8_t& value)
{
    return Read(&value, 1);
}

bool TByteStream::ReadU16(std::uint16_t& value)
{
    std::uint8_t bytes[2];
    if (!Read(bytes, 2))
        return false;
    // The bytes 0x34, 0x12 give 0x34 | 0x1200 = 0x1234.
    value = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    return true;
}

bool TByteStream::ReadText(std::size_t length, std::string& text)
{
    if (length > FBytes.size() - FPosition)
        return false;
    text.assign(reinterpret_cast<const char*>(FBytes.data() + FPosition), length);
    FPosition += length;
    return true;
}

void TByteStream::Write(const std::uint8_t* source, std::size_t count)
{
    if (count == 0)
        return;
    // With 4 bytes, position 3 and count 2, the buffer grows to 5 and byte 3 is replaced.
    if (FPosition + count > FBytes.size())
        FBytes.resize(FPosition + count);
    std::memcpy(FBytes.data() + FPosition, source, count);
    FPosition += count;
}

void TByteStream::WriteU8(std::uint8_t value)
{
    Write(&value, 1);
}

void TByteStream::WriteU16(std::uint16_t value)
{
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)};
    Write(bytes, 2);
}

void TByteStream::WriteText(std::string_view text)
{
    Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

} // namespace vx
