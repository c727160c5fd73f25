/*
 * Decodes the fields of a container's header record and turns version words into text.
 * ReadFirmwareHeader takes kind and target from the record head, lets VersionWordSize choose how
 * wide the version word is, and reads the description from right behind it, so a wrong width would
 * spoil both. The record must hold at least its 12-byte head, as Length subtracts that size.
 */
#include "update/FirmwareHeader.h"

#include "platform/FirmwareVersion.h"

#include <algorithm>

namespace vx {

namespace {

constexpr std::size_t MaskOffset = 102;
constexpr int MaskTarget = 8;

// Kind 2 carries a u16 word when the byte after it is "M", else a u32 word, as kind 7 always does.
std::size_t VersionWordSize(int kind, const SFirmwareRecord& record)
{
    if (kind == 7)
        return 4;
    if (kind == 2)
        return record.Length() > 2 && record.Payload()[2] == 'M' ? 2 : 4;
    return 2;
}

std::string TextUpToNul(const std::uint8_t* begin, const std::uint8_t* end)
{
    const std::uint8_t* nul = std::find(begin, end, std::uint8_t{0});
    return std::string(begin, nul);
}

} // namespace

std::optional<SFirmwareHeader> ReadFirmwareHeader(const SFirmwareRecord& record)
{
    SFirmwareHeader header;
    header.LoaderKind = record.ParameterLow();
    header.Target = record.ParameterHigh();
    // An unknown kind still yields a header, with a message as description and version word 0,
    // since the payload layout is not known.
    if (header.LoaderKind > HighestLoaderKind) {
        header.Description = "Type not recognizable";
        return header;
    }
    const std::size_t length = record.Length();
    const std::uint8_t* payload = record.Payload();
    const std::size_t wordSize = VersionWordSize(header.LoaderKind, record);
    if (length < wordSize)
        return std::nullopt;
    header.VersionWord = wordSize == 2 ? ReadU16Le(payload) : ReadU32Le(payload);
    header.Description = TextUpToNul(payload + wordSize, payload + length);
    // The offset counts from the payload's start, so at least 104 bytes are needed; a shorter
    // payload leaves the mask 0.
    if (header.LoaderKind != 2 && header.LoaderKind != 7 && header.Target == MaskTarget
        && length >= MaskOffset + 2)
        header.HardwareMask = ReadU16Le(payload + MaskOffset);
    return header;
}

bool SameFirmware(const SFirmwareHeader& a, const SFirmwareHeader& b)
{
    return a.LoaderKind == b.LoaderKind && a.Target == b.Target && a.VersionWord == b.VersionWord
        && a.Description == b.Description;
}

std::string ByteVersionText(std::uint32_t word)
{
    const unsigned major = (word >> 8) & 0xFFu;
    const unsigned minor = word & 0xFFu;
    // The word 0x0105 gives "1.05" and 0x020C gives "2.12".
    return std::to_string(major) + "." + (minor < 10 ? "0" : "") + std::to_string(minor);
}

std::string HeaderVersionText(const SFirmwareHeader& header)
{
    if (header.LoaderKind == 6 || header.LoaderKind == 8)
        return ByteVersionText(header.VersionWord);
    return FormatFirmwareVersion(static_cast<std::int32_t>(header.VersionWord));
}

} // namespace vx
