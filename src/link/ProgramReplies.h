#pragma once
// The replies of the program module, read by pure functions over a TReplyReader.
#include "link/ProgramModuleReply.h"
#include "link/ReplyReader.h"

#include <cstdint>

namespace vx {

// Header three times, status 0, length, the bytes into a zero-filled block, end sync. A length
// above 64 stores 64 bytes and fails where the end sync belongs.
ProgramModuleReply ReadProgramReply(TReplyReader& reader, int header);

// A memory read reply: header, status 0, length, the bytes into dest, end sync. A length above
// the count asked for is the reply failure; nothing beyond count is written. Returns the length.
int ReadProgramMemoryReply(TReplyReader& reader, int header, std::uint8_t* dest, int count);

} // namespace vx
