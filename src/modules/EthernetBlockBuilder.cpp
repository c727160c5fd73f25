#include "modules/EthernetBlockBuilder.h"

#include "modules/CyclicRegisters.h"
#include "platform/Errors.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <optional>

namespace vx {
namespace {

void PutRegister(TEthernetBlock& block, int n, std::uint32_t value)
{
    const std::size_t at = static_cast<std::size_t>(n - 1) * 4;
    for (std::size_t i = 0; i < 4; ++i)
        block[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// The four groups of an address field; every group must be a number in its range.
std::uint32_t AddressValue(const std::string& text, bool powerlinkIp)
{
    std::uint32_t value = 0;
    for (std::size_t g = 0; g < 4; ++g) {
        std::string group = text.size() > g * 4 ? text.substr(g * 4, 3) : std::string();
        while (!group.empty() && group.back() == ' ')
            group.pop_back();
        const std::optional<long long> number = group.empty() ? std::nullopt : ParseInt(group);
        if (!number)
            throw Exception("'" + group + "' is not a valid integer value");
        const long long low = powerlinkIp && g == 3 ? 1 : 0;
        const long long high = powerlinkIp && g == 3 ? 239 : 255;
        if (*number < low || *number > high)
            throw Exception(powerlinkIp ? "Not a valid IP address. range: [0-255]:[0-255]:[0-255]:[1-239]"
                                        : "Not a valid IP address.");
        value = (value << 8) | static_cast<std::uint32_t>(*number);
    }
    return value;
}

std::uint32_t NumberOrZero(const std::string& text)
{
    const std::optional<long long> value = ParseInt(text);
    return value ? static_cast<std::uint32_t>(*value) : 0u;
}

} // namespace

std::uint32_t EthernetOptionFlags(const TEthernetPageEntries& page)
{
    const int t = page.ModuleType;
    std::uint32_t flags = page.ErrorHandlingItem == 1 ? 0x1u : 0u;
    if (t == 52 || t == 56) {
        flags |= (page.MirrorRegisters ? 0x20u : 0u) | (page.EightWords ? 0x40u : 0u) | (page.ZekIo ? 0x300u : 0u) |
                 (page.Dhcp ? 0x400u : 0u);
    } else if (t == 53) {
        flags |= (page.Dsp402 ? 0x8u : 0u) | (page.EightWords ? 0x40u : 0u) | (page.ZekIo ? 0x300u : 0u);
    } else if (t == 55) {
        flags |= (page.PowerBlank ? 0x4u : 0u) | (page.ZekIo ? 0x300u : 0u);
    }
    return flags;
}

TEthernetBlock BuildEthernetBlock(const TEthernetPageEntries& page, const TEthernetBlock& reported)
{
    TEthernetBlock block = reported;
    std::fill(block.begin() + 136, block.end(), std::uint8_t{0});
    PutRegister(block, 3, AddressValue(page.IpAddress, page.ModuleType == 54));
    PutRegister(block, 4, AddressValue(page.SubnetMask, false));
    PutRegister(block, 5, AddressValue(page.Gateway, false));
    for (int k = 0; k < 8; ++k) {
        PutRegister(block, 16 + k, static_cast<std::uint32_t>(CyclicWordValue(page.ReadWords[static_cast<std::size_t>(k)])));
        PutRegister(block, 24 + k, static_cast<std::uint32_t>(CyclicWordValue(page.WriteWords[static_cast<std::size_t>(k)])));
    }
    PutRegister(block, 6, EthernetOptionFlags(page));
    PutRegister(block, 8, NumberOrZero(page.PollDivision));
    PutRegister(block, 9, NumberOrZero(page.StationAlias));
    PutRegister(block, 10, NumberOrZero(page.Timeout));
    return block;
}

bool EthernetBlockIsSent(int moduleType, const TEthernetBlock& block)
{
    return moduleType == 53 || BlockRegister(block, 3) != 0;
}

} // namespace vx
