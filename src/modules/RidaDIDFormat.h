#pragma once
// One RidaDID format: the 512-byte configuration image that a format file's ':' records fill,
// and the description its ';' comment lines give. Records are count (2 digits), address (4),
// type (2: 0 data, 1 end of data), data (2 per byte) and a checksum that brings the 8-bit sum of
// the record's bytes to 0. Every error is a TErr of code 1; nothing is read beyond the input.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vx {

class TRidaDIDFormat {
public:
    static constexpr std::size_t ImageSize = 512;
    static constexpr std::size_t FormatNumberByte = 505;
    static constexpr std::size_t VersionByte = 506;
    static constexpr int ErrorCode = 1;

    // Reads the whole file; a file that cannot be read fails like a damaged one.
    void LoadFromFile(const std::string& fileName);
    // The same reading on a file's bytes in memory.
    void LoadFromMemory(const std::uint8_t* data, std::size_t size);

    int GetFormatNumber() const { return FImage[FormatNumberByte]; }
    // High nibble the major, low nibble the minor version.
    int GetVersion() const { return FImage[VersionByte]; }
    // "Format 3(Ver 1.2)": the format's item in the list of standard formats.
    std::string ListText() const;

    const std::array<std::uint8_t, ImageSize>& Image() const { return FImage; }
    // The comment lines, each followed by CR LF, as the file has them (8-bit text).
    const std::string& Description() const { return FDescription; }

private:
    bool SkipToRecord();
    void ReadComment();
    void ReadRecord();
    std::uint8_t ReadByte();
    int ReadDigit();
    [[noreturn]] void Fail(const std::string& text) const;

    // Only while a load runs.
    const std::uint8_t* FText = nullptr;
    std::size_t FPos = 0;
    std::size_t FSize = 0;
    int FLineNumber = 1;
    std::uint8_t FRecordSum = 0;

    std::array<std::uint8_t, ImageSize> FImage{};
    std::string FDescription;
};

// The order of the list: 1 when a's format number is greater than b's, -1 when smaller; equal
// numbers are ordered by version the same way; 0 when both are equal.
int CompareRidaDidFormats(const TRidaDIDFormat& a, const TRidaDIDFormat& b);

} // namespace vx
