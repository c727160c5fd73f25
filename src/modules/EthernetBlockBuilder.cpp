/*
 * Converts the Ethernet page's texts and ticks into a settings block, starting from a copy of the
 * block the module reported. Addresses come first, then the cyclic words, the flags and the plain
 * numbers. Bad addresses and words throw, which discards the local copy, whereas an unreadable
 * plain number becomes 0.
 */
#include "modules/EthernetBlockBuilder.h"

#include "modules/AddressField.h"
#include "modules/CyclicRegisters.h"
#include "platform/Errors.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <optional>

namespace vx {
namespace {

// Register 3 starts at byte 8. The shift runs through 24, 16, 8 and 0, which puts the highest byte
// first.
void PutRegister(TEthernetBlock& block, int n, std::uint32_t value)
{
    const std::size_t at = static_cast<std::size_t>(n - 1) * 4;
    for (std::size_t i = 0; i < 4; ++i)
        block[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// The four groups of an address field: each must be a number, in the range the field's exit
// test allows.
std::uint32_t AddressValue(const std::string& text, TAddressField field, bool powerlinkModule)
{
    std::uint32_t value = 0;
    for (int g = 0; g < 4; ++g) {
        const std::optional<long long> number = AddressGroup(text, g);
        if (!number)
            throw Exception(AddressGroupError(text, g));
        value = (value << 8) | static_cast<std::uint32_t>(*number & 0xFF);
    }
    const TAddressExit exit = AddressFieldExit(text, field, powerlinkModule);
    if (!exit.Error.empty())
        throw Exception(exit.Error);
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
    // The error handling bit applies to every module type; the other bits depend on the type. For
    // type 53 with item 1, Dsp402 and EightWords ticked, the result is 0x1 + 0x8 + 0x40 = 0x49.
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
    // Byte 136 is where register 35 would start, so registers 1 to 34 keep their reported values
    // here and the last 12 bytes become 0.
    std::fill(block.begin() + 136, block.end(), std::uint8_t{0});
    const bool powerlink = page.ModuleType == 54;
    PutRegister(block, 3, AddressValue(page.IpAddress, TAddressField::IpAddress, powerlink));
    PutRegister(block, 4, AddressValue(page.SubnetMask, TAddressField::SubnetMask, powerlink));
    PutRegister(block, 5, AddressValue(page.Gateway, TAddressField::DefaultGateway, powerlink));
    // Read words fill registers 16 to 23 and write words 24 to 31. All eight of each are converted
    // even when EightWords is off, so each selector text must hold a number.
    for (int k = 0; k < 8; ++k) {
        PutRegister(block, 16 + k, static_cast<std::uint32_t>(CyclicWordValue(page.ReadWords[static_cast<std::size_t>(k)])));
        PutRegister(block, 24 + k, static_cast<std::uint32_t>(CyclicWordValue(page.WriteWords[static_cast<std::size_t>(k)])));
    }
    // Replaces the whole register, so reported flag bits that the page does not produce are lost.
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
