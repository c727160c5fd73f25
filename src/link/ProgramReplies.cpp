/*
 * Turns a program-module reply into a state block or a run of memory bytes by calling a
 * TReplyReader in frame order. Each step consumes bytes from the source, so the calls can't be
 * reordered, and any failed check leaves by exception.
 */
#include "link/ProgramReplies.h"

#include <algorithm>

namespace vx {

ProgramModuleReply ReadProgramReply(TReplyReader& reader, int header)
{
    ProgramModuleReply reply;
    reader.Header(header);
    reader.Status();
    const int length = reader.GetU8();
    // Caps the copy at the block's 64 bytes; a shorter reply leaves the remaining bytes zero.
    const int stored = std::min(length, static_cast<int>(ProgramModuleReply::Size));
    for (int i = 0; i < stored; ++i)
        reply.Bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(reader.GetU8());
    reader.EndSync();
    return reply;
}

int ReadProgramMemoryReply(TReplyReader& reader, int header, std::uint8_t* dest, int count)
{
    // The length is checked before the copy, so a refused reply leaves dest untouched.
    reader.Header(header);
    reader.Status();
    const int length = reader.GetU8();
    // Fewer bytes than asked would leave a gap of zeros in the uploaded program.
    if (length != count)
        throw ReplyFailure;
    for (int i = 0; i < length; ++i)
        dest[i] = static_cast<std::uint8_t>(reader.GetU8());
    reader.EndSync();
    return length;
}

} // namespace vx
