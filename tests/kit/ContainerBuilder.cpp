/*
 * Assembles a container image in memory by appending records to FBytes. The typed methods shape a
 * payload and hand it to Record, which writes a 12-byte head, the payload and a CRC, and notes
 * where the record starts. DeclaredLength patches the record noted there, and WrongCrc the last
 * two bytes of the image, so WrongCrc has to come before Append. Truncate only adds to a count;
 * the cut is made when Bytes copies the image, which is also what WriteTo writes.
 */
#include "ContainerBuilder.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace vxtest {

namespace {

constexpr std::size_t MaskOffset = 102;

// Low byte first: 0x1234 goes out as 34 12. Bits above the lowest 16 are dropped.
void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    PutU16(out, value & 0xFFFFu);
    PutU16(out, value >> 16);
}

std::vector<std::uint8_t> Text(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

} // namespace

// Works bit by bit from the high end, starting at 0 and with no final inversion, so empty data
// gives 0. The single byte 01 enters as 0x0100, is shifted to 0x8000 in seven steps, and the
// eighth turns it into 0x1021.
std::uint16_t KitCrc16Xmodem(const std::uint8_t* data, std::size_t size)
{
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        crc = static_cast<std::uint16_t>(crc ^ (data[i] << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

TContainerBuilder& TContainerBuilder::Record(std::uint16_t type, std::uint32_t parameter,
                                             const std::vector<std::uint8_t>& payload)
{
    FLastRecord = FBytes.size();
    FBytes.push_back(0xAA);
    FBytes.push_back(0x55);
    PutU16(FBytes, type);
    PutU32(FBytes, static_cast<std::uint32_t>(payload.size()));
    PutU32(FBytes, parameter);
    FBytes.insert(FBytes.end(), payload.begin(), payload.end());
    // Covers the head, marker included, as well as the payload. It is stored high byte first,
    // unlike the head's fields.
    const std::uint16_t crc = KitCrc16Xmodem(FBytes.data() + FLastRecord, FBytes.size() - FLastRecord);
    FBytes.push_back(static_cast<std::uint8_t>(crc >> 8));
    FBytes.push_back(static_cast<std::uint8_t>(crc));
    return *this;
}

TContainerBuilder& TContainerBuilder::Header(const SHeaderSpec& header)
{
    std::vector<std::uint8_t> payload;
    if (header.WideVersion)
        PutU32(payload, header.VersionWord);
    else
        PutU16(payload, header.VersionWord & 0xFFFFu);
    payload.insert(payload.end(), header.Description.begin(), header.Description.end());
    if (header.Terminated)
        payload.push_back(0);
    // The length is only a minimum: longer contents are not cut. A u16 version, the description
    // "abc" and its NUL make 6 bytes, which a nonzero mask extends to 104.
    std::size_t length = header.PayloadLength;
    if (header.HardwareMask != 0)
        length = std::max(length, MaskOffset + 2);
    if (payload.size() < length)
        payload.resize(length, 0);
    if (header.HardwareMask != 0) {
        payload[MaskOffset] = static_cast<std::uint8_t>(header.HardwareMask);
        payload[MaskOffset + 1] = static_cast<std::uint8_t>(header.HardwareMask >> 8);
    }
    // Kind in the low half, target in the high half: kind 3 and target 2 give 0x00020003.
    const std::uint32_t parameter = static_cast<std::uint32_t>(header.LoaderKind & 0xFFFF)
        | (static_cast<std::uint32_t>(header.Target & 0xFFFF) << 16);
    return Record(1, parameter, payload);
}

TContainerBuilder& TContainerBuilder::FlashBlock(std::uint32_t address, const std::vector<std::uint8_t>& data)
{
    return Record(2, address, data);
}

TContainerBuilder& TContainerBuilder::CheckedFlashBlock(std::uint32_t address, const std::vector<std::uint8_t>& data)
{
    // The check counts as payload, so 256 data bytes make a record with a declared length of 258,
    // and the record's own CRC covers it too.
    std::vector<std::uint8_t> payload = data;
    const std::uint16_t check = KitCrc16Xmodem(data.data(), data.size());
    payload.push_back(static_cast<std::uint8_t>(check >> 8));
    payload.push_back(static_cast<std::uint8_t>(check));
    return Record(2, address, payload);
}

TContainerBuilder& TContainerBuilder::Erase(std::uint8_t block) { return Record(3, 0, {block}); }

TContainerBuilder& TContainerBuilder::EppBlock(std::uint32_t address, const std::vector<std::uint8_t>& data)
{
    return Record(4, address, data);
}

TContainerBuilder& TContainerBuilder::ReleaseNotes(const std::string& text) { return Record(5, 0, Text(text)); }
TContainerBuilder& TContainerBuilder::TextPart(const std::string& text) { return Record(6, 0, Text(text)); }
TContainerBuilder& TContainerBuilder::BinaryPart(const std::vector<std::uint8_t>& data) { return Record(7, 0, data); }
TContainerBuilder& TContainerBuilder::ModuleBlock(const std::vector<std::uint8_t>& data) { return Record(8, 0, data); }

TContainerBuilder& TContainerBuilder::WrongCrc()
{
    FBytes[FBytes.size() - 1] ^= 0xFF;
    FBytes[FBytes.size() - 2] ^= 0xFF;
    return *this;
}

TContainerBuilder& TContainerBuilder::DeclaredLength(std::uint32_t length)
{
    // Offset 4 skips the marker and the type. The bytes go low first, as PutU32 wrote them.
    for (int i = 0; i < 4; ++i)
        FBytes[FLastRecord + 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
    return *this;
}

TContainerBuilder& TContainerBuilder::Append(const std::vector<std::uint8_t>& bytes)
{
    FBytes.insert(FBytes.end(), bytes.begin(), bytes.end());
    return *this;
}

TContainerBuilder& TContainerBuilder::Truncate(std::size_t count)
{
    // Cuts add up, and they also apply to bytes appended later: Truncate(2) and Truncate(3) drop
    // the last 5 bytes of the final image.
    FCut += count;
    return *this;
}

std::vector<std::uint8_t> TContainerBuilder::Bytes() const
{
    // A cut as long as the image or longer gives an empty file; the plain subtraction would wrap
    // around.
    const std::size_t keep = FCut >= FBytes.size() ? 0 : FBytes.size() - FCut;
    return std::vector<std::uint8_t>(FBytes.begin(), FBytes.begin() + static_cast<std::ptrdiff_t>(keep));
}

void TContainerBuilder::WriteTo(const std::filesystem::path& file) const
{
    const std::vector<std::uint8_t> bytes = Bytes();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

} // namespace vxtest
