#pragma once
// The replies of the expansion modules, read by pure functions over a TReplyReader, so that
// every length the module chooses is bounded by the room of the buffer it lands in.
#include "link/ReplyReader.h"

#include <array>
#include <cstdint>

namespace vx {

// The module's own acknowledgement: three raw 0x22 bytes.
constexpr std::uint8_t ModuleAckByte = 0x22;
// The most status bytes a ProfiBus module may send.
constexpr int ProfibusStatusMax = 15;
constexpr int RidaDidStatusSize = 8;

// A reply of header, status, length and bytes: the announced length, and the first
// min(length, room) bytes in dest. A length above room leaves the rest of the bytes where the
// end sync belongs, so the reply fails there.
int ReadLengthReply(TReplyReader& reader, int header, std::uint8_t* dest, int room);

// As ReadLengthReply, but a length above maxLength fails with the reply failure before any
// data byte is read (the ProfiBus status).
int ReadBoundedReply(TReplyReader& reader, int header, std::uint8_t* dest, int maxLength);

// The RidaDID status: header '0', status, exactly 8 bytes, end sync.
void ReadRidaDidStatus(TReplyReader& reader, std::array<std::uint8_t, RidaDidStatusSize>& dest);

// The module register read 0x84; over an IP link the reply carries the 00 FF pair twice.
std::uint32_t ReadModuleRegisterReply(TReplyReader& reader, bool ipMode);

// The module status '_': false when the module answers busy (22 22 22); else the bytes, at
// most room of them, and true.
bool ReadModuleStatusAnswer(TReplyReader& reader, std::uint8_t* dest, int room, int& length);

// The module's 0x22 0x22 0x22.
void ReadModuleAck(TReplyReader& reader);

} // namespace vx

#include <optional>
#include <string>

namespace vx {

// The record of WM_VX_ETHERNETTEXT: bytes 3 to 6 a 32-bit value (least significant first),
// byte 7 the text length (below 30), the text from byte 8. The text is cut to what the record
// holds; a record too short for the value gives nothing.
struct TEthernetText {
    std::uint32_t Value = 0;
    std::string Text;
};
std::optional<TEthernetText> ParseEthernetText(const std::uint8_t* record, std::size_t length);

} // namespace vx
