/*
 * Takes module replies apart field by field, in wire order, and copies their data into buffers of
 * the caller. The reader is consumed as it goes, so the order of the calls is the layout of the
 * reply. Failures leave as exceptions, and bytes stored before one stay in dest. ParseEthernetText
 * stands apart: it works on a complete record in memory and reports a short one by an empty
 * optional.
 */
#include "link/ModuleReplies.h"

#include "platform/Errors.h"

#include <algorithm>

namespace vx {

namespace {

constexpr int ModuleRegisterRead = 0x84;
constexpr int ModuleStatusCommand = '_';
constexpr int RidaDidCommand = '0';

// The announced number of bytes; the first room of them go to dest.
void ReadBytes(TReplyReader& reader, int length, std::uint8_t* dest, int room)
{
    // A negative room counts as 0, so nothing is stored. With length 10 and room 8, eight bytes
    // are read and two stay in the reader.
    const int stored = std::min(length, std::max(room, 0));
    for (int i = 0; i < stored; ++i)
        dest[i] = static_cast<std::uint8_t>(reader.GetU8());
}

} // namespace

int ReadLengthReply(TReplyReader& reader, int header, std::uint8_t* dest, int room)
{
    reader.Header(header);
    reader.Status();
    const int length = reader.GetU8();
    ReadBytes(reader, length, dest, room);
    reader.EndSync();
    return length;
}

int ReadBoundedReply(TReplyReader& reader, int header, std::uint8_t* dest, int maxLength)
{
    reader.Header(header);
    reader.Status();
    const int length = reader.GetU8();
    // The check comes before ReadBytes, so dest is untouched when the length is refused. A length
    // equal to maxLength is accepted.
    if (length > maxLength)
        throw ReplyFailure;
    ReadBytes(reader, length, dest, maxLength);
    reader.EndSync();
    return length;
}

void ReadRidaDidStatus(TReplyReader& reader, std::array<std::uint8_t, RidaDidStatusSize>& dest)
{
    reader.Header(RidaDidCommand);
    reader.Status();
    for (auto& b : dest)
        b = static_cast<std::uint8_t>(reader.GetU8());
    reader.EndSync();
}

std::uint32_t ReadModuleRegisterReply(TReplyReader& reader, bool ipMode)
{
    reader.Header(ModuleRegisterRead);
    reader.Expect(0x00);
    reader.Expect(0xFF);
    if (ipMode) {
        reader.Expect(0x00);
        reader.Expect(0xFF);
    }
    // The length pair: 4 and its complement, for the four value bytes that follow.
    reader.Expect(0x04);
    reader.Expect(0xFB);
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        // The value comes most significant byte first, so 00 00 01 02 gives 258. The byte after
        // each one is read to keep the position and plays no part in the result.
        value = (value << 8) | static_cast<std::uint32_t>(reader.Expect(-1));
        reader.Expect(-1);
    }
    reader.Expect(-1);
    reader.Expect(-1);
    return value;
}

bool ReadModuleStatusAnswer(TReplyReader& reader, std::uint8_t* dest, int room, int& length)
{
    const int first = reader.Expect(-1);
    // The first byte alone tells the two answers apart. On the busy answer dest and length keep
    // what the caller had in them.
    if (first == ModuleAckByte) {
        reader.Expect(ModuleAckByte);
        reader.Expect(ModuleAckByte);
        return false;
    }
    if (first != ModuleStatusCommand)
        throw Exception(FramingText::Mismatch);
    reader.Expect(ModuleStatusCommand);
    reader.Expect(ModuleStatusCommand);
    reader.Status();
    length = reader.GetU8();
    ReadBytes(reader, length, dest, room);
    reader.EndSync();
    return true;
}

void ReadModuleAck(TReplyReader& reader)
{
    for (int i = 0; i < 3; ++i)
        reader.Expect(ModuleAckByte);
}

} // namespace vx

namespace vx {

std::optional<TEthernetText> ParseEthernetText(const std::uint8_t* record, std::size_t length)
{
    constexpr std::size_t ValueAt = 3;
    constexpr std::size_t LengthAt = 7;
    constexpr std::size_t TextAt = 8;
    constexpr std::size_t TextMax = 29;
    // A length of 8 is the shortest accepted: the value and the length byte are there, and the
    // text is empty.
    if (!record || length <= LengthAt)
        return std::nullopt;
    TEthernetText text;
    for (std::size_t i = 0; i < 4; ++i)
        text.Value |= static_cast<std::uint32_t>(record[ValueAt + i]) << (8 * i);
    const std::size_t wanted = std::min<std::size_t>(record[LengthAt], TextMax);
    const std::size_t room = length - TextAt;
    // The smallest of announced length, 29 and bytes present wins. A 12-byte record announcing 10
    // characters has room for 4, so 4 are taken.
    text.Text.assign(reinterpret_cast<const char*>(record + TextAt), std::min(wanted, room));
    return text;
}

} // namespace vx
