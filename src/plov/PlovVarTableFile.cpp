// The variable sub-format of a program source, version 1, least significant byte first:
// version u16, reserved u8, count u8, then per user variable its name length u8, the name,
// group u8, type and flags u8 (bits 0-1 the type, bit 2 auto-placed) and address u8.
#include "plov/ByteStream.h"
#include "plov/PlovVarTable.h"


namespace vx {

namespace {

constexpr std::uint16_t SubFormatVersion = 1;
constexpr std::uint8_t AutoPlacedFlag = 0x04;

} // namespace

void TPlovVarTable::SaveVariables(TByteStream& stream) const
{
    std::vector<const SVarElem*> users;
    for (const auto& variable : FVariables)
        if (!variable->System)
            users.push_back(variable.get());
    // The count is one byte; only a table without its system variables could hold more.
    if (users.size() > 255)
        users.resize(255);
    stream.WriteU16(SubFormatVersion);
    stream.WriteU8(0);
    stream.WriteU8(static_cast<std::uint8_t>(users.size()));
    for (const SVarElem* variable : users) {
        stream.WriteU8(static_cast<std::uint8_t>(variable->Name.size()));
        stream.WriteText(variable->Name);
        stream.WriteU8(variable->Group);
        stream.WriteU8(static_cast<std::uint8_t>((variable->Type & 0x03) | (variable->AutoPlaced ? AutoPlacedFlag : 0)));
        stream.WriteU8(variable->Address);
    }
}

SVarLoadResult TPlovVarTable::LoadVariables(TByteStream& stream)
{
    ResetToSystem();
    SVarLoadResult result;
    std::uint16_t version = 0;
    std::uint8_t reserved = 0;
    std::uint8_t count = 0;
    // The version is not checked: every writer wrote 1.
    if (!stream.ReadU16(version) || !stream.ReadU8(reserved) || !stream.ReadU8(count)) {
        result.Truncated = true;
        return result;
    }
    for (int i = 0; i < count; ++i) {
        std::uint8_t length = 0;
        std::string name;
        std::uint8_t group = 0;
        std::uint8_t typeAndFlags = 0;
        std::uint8_t address = 0;
        if (!stream.ReadU8(length) || !stream.ReadText(length, name) || !stream.ReadU8(group) ||
            !stream.ReadU8(typeAndFlags) || !stream.ReadU8(address)) {
            result.Truncated = true;
            break;
        }
        const bool autoPlaced = (typeAndFlags & AutoPlacedFlag) != 0;
        if (!AddVariable(name, typeAndFlags & 0x03, group, address, false, autoPlaced, 3).empty())
            result.LeftOut.push_back(name);
    }
    return result;
}

} // namespace vx
