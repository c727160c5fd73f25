/*
 * Builds test format records as text and puts them on disk: FormatRecord supplies a fixed address
 * and two data bytes, HexRecord frames them and adds the checksum, and WriteFile stores whatever
 * text the test put together from them.
 */
#include "FormatFileKit.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace vxtest {

std::string HexRecord(unsigned address, unsigned type, const std::vector<std::uint8_t>& data)
{
    // The count takes one byte, so data may hold at most 255 bytes.
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(address >> 8),
        static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(type)};
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (std::uint8_t b : bytes)
        sum += b;
    // FormatRecord(3, 0x12) sums 02 01 F9 00 03 12 to 0x111, so EF is appended; a low byte of 0
    // gives 0x100, which the cast turns into 0.
    bytes.push_back(static_cast<std::uint8_t>(0x100 - (sum & 0xFF)));
    std::string text = ":";
    char digits[3];
    for (std::uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", b);
        text += digits;
    }
    return text;
}

std::string FormatRecord(int number, int version)
{
    return HexRecord(505, 0, {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(version)});
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    // A failed open leaves the stream failed too, so this one test also covers a path that cannot
    // be opened.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace vxtest
