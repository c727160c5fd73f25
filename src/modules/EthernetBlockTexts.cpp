/*
 * Decodes the module's settings block into label texts and numbers. Registers are read with the
 * highest byte first, but the hardware version and the old firmware version have their lowest byte
 * first, so those functions assemble the bytes themselves.
 */
#include "modules/EthernetBlockTexts.h"

#include <cstdio>

namespace vx {
namespace {

// Pads to three digits, which DigitVersion needs: 0x5 becomes "005" and then "V0.05".
std::string Hex3(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%03X", value);
    return text;
}

// "V" + the first digit + "." + the second and third.
std::string DigitVersion(const std::string& hex) { return "V" + hex.substr(0, 1) + "." + hex.substr(1, 2); }

} // namespace

std::uint32_t BlockRegister(const TEthernetBlock& block, int n)
{
    // 34 registers cover the first 136 bytes. Other numbers give 0, the same as a register that
    // holds 0.
    if (n < 1 || n > 34)
        return 0;
    const std::size_t at = static_cast<std::size_t>(n - 1) * 4;
    return (static_cast<std::uint32_t>(block[at]) << 24) | (static_cast<std::uint32_t>(block[at + 1]) << 16) |
           (static_cast<std::uint32_t>(block[at + 2]) << 8) | block[at + 3];
}

std::string FirmwareLabelText(const TEthernetBlock& block, const std::string& firmware, const std::string& build,
                              std::string& versionText)
{
    // Byte 133 is the high byte here: 0x23 and 0x01 make 0x123, shown as "V1.23".
    if (block[134] == 0 && block[135] == 0)
        return firmware + ": " + DigitVersion(Hex3(block[132] + 256u * block[133]));
    // The new layout is decimal, and the added zero keeps minor version 5 as "05", distinct from
    // 50.
    const std::string minor = (block[133] < 10 ? "0" : "") + std::to_string(block[133]);
    versionText = std::to_string(block[132]) + "." + minor;
    // The build number has its high byte first, so bytes 1 and 4 give 260.
    return firmware + ": V" + versionText + " " + build + ":" + std::to_string(block[134] * 256 + block[135]);
}

std::string HardwareLabelText(const TEthernetBlock& block, const std::string& hardware)
{
    const std::uint32_t value = block[128] | (block[129] << 8) | (block[130] << 16) |
                                (static_cast<std::uint32_t>(block[131]) << 24);
    // The cast above keeps the shift of the top byte unsigned, as a value of 128 or more would not
    // fit a signed int.
    return hardware + ": " + DigitVersion(Hex3(value));
}

std::string MacAddressText(const TEthernetBlock& block)
{
    std::string text;
    for (std::size_t i = 2; i <= 7; ++i) {
        char part[4];
        std::snprintf(part, sizeof part, "%02X", block[i]);
        text += (i > 2 ? ":" : "") + std::string(part);
    }
    return text;
}

// Three bytes give at most 16777215, so the result is never negative.
int ModuleSerialNumber(const TEthernetBlock& block) { return block[125] * 65536 + block[126] * 256 + block[127]; }

std::string DottedAddress(const TEthernetBlock& block, std::size_t offset)
{
    // An offset whose four bytes would pass the end gives an empty text.
    if (offset + 4 > block.size())
        return {};
    return std::to_string(block[offset]) + "." + std::to_string(block[offset + 1]) + "." +
           std::to_string(block[offset + 2]) + "." + std::to_string(block[offset + 3]);
}

int CanOpenBitRate(int index)
{
    static constexpr int Rates[] = {1000, 800, 500, 250, 125, 100, 50, 20, 10};
    // Index 2 gives 500; an index outside the table gives 0.
    return index >= 0 && index < 9 ? Rates[index] : 0;
}

} // namespace vx
