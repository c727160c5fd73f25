#pragma once
// Builds firmware container files for tests: records of every type with their CRCs, and on
// request damaged ones (a wrong CRC, a declared length that does not match, a cut-off end).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vxtest {

// A header record's fields. The version word is written as a u16 unless WideVersion is set.
struct SHeaderSpec {
    int LoaderKind = 0;
    int Target = 0;
    std::uint32_t VersionWord = 0;
    std::string Description;
    bool WideVersion = false;
    // The description is followed by a NUL unless this is cleared.
    bool Terminated = true;
    // Pads the payload with zeros to this length (0: as long as its contents).
    std::size_t PayloadLength = 0;
    // Written as a u16 at payload offset 102 when set; the payload is then at least 104 bytes.
    std::uint16_t HardwareMask = 0;
};

class TContainerBuilder {
public:
    // Any record: the head, the payload and its CRC.
    TContainerBuilder& Record(std::uint16_t type, std::uint32_t parameter, const std::vector<std::uint8_t>& payload);

    TContainerBuilder& Header(const SHeaderSpec& header);
    TContainerBuilder& FlashBlock(std::uint32_t address, const std::vector<std::uint8_t>& data);
    // A flash block whose payload ends in the block check that the boot loaders of kinds
    // 0, 1, 3, 4 and 5 verify: the CRC-16/XMODEM of the data, high byte first.
    TContainerBuilder& CheckedFlashBlock(std::uint32_t address, const std::vector<std::uint8_t>& data);
    TContainerBuilder& Erase(std::uint8_t block);
    TContainerBuilder& EppBlock(std::uint32_t address, const std::vector<std::uint8_t>& data);
    TContainerBuilder& ReleaseNotes(const std::string& text);
    TContainerBuilder& TextPart(const std::string& text);
    TContainerBuilder& BinaryPart(const std::vector<std::uint8_t>& data);
    TContainerBuilder& ModuleBlock(const std::vector<std::uint8_t>& data);

    // Damage to the last record added: its CRC inverted, or its length field replaced (the
    // CRC is left as it was, so a length that runs past the file is what fails).
    TContainerBuilder& WrongCrc();
    TContainerBuilder& DeclaredLength(std::uint32_t length);
    // Raw bytes after everything else.
    TContainerBuilder& Append(const std::vector<std::uint8_t>& bytes);
    // Drops the last count bytes of the file.
    TContainerBuilder& Truncate(std::size_t count);

    std::vector<std::uint8_t> Bytes() const;
    // Writes the file; throws std::runtime_error when it cannot.
    void WriteTo(const std::filesystem::path& file) const;

private:
    std::vector<std::uint8_t> FBytes;
    std::size_t FLastRecord = 0;
    std::size_t FCut = 0;
};

// The CRC-16/XMODEM of the data (the kit's own, so the builder does not lean on the code under test).
std::uint16_t KitCrc16Xmodem(const std::uint8_t* data, std::size_t size);

} // namespace vxtest
