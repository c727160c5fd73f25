/*
 * Builds the line test block with its checksum and reorders a module's first block in place.
 */
#include "update/BootBlocks.h"

#include "link/Crc.h"

#include <algorithm>
#include <array>

namespace vx {

std::vector<std::uint8_t> CommunicationTestBlock()
{
    std::vector<std::uint8_t> block(CommunicationTestLength + 2);
    for (int i = 0; i < CommunicationTestLength; ++i)
        block[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i & 0xFF);
    // The checksum covers the pattern alone, not its own two bytes.
    const std::uint16_t crc = Crc16Xmodem(block.data(), CommunicationTestLength);
    block[CommunicationTestLength] = static_cast<std::uint8_t>(crc >> 8);
    block[CommunicationTestLength + 1] = static_cast<std::uint8_t>(crc & 0xFF);
    return block;
}

void FixAtmega162Block(std::uint8_t* block)
{
    // The moves overlap: writing 16 to 39 first would destroy bytes that still have to go to 40 to
    // 107, so both read from this copy.
    std::array<std::uint8_t, Atmega162BlockSpan> before{};
    std::copy(block, block + Atmega162BlockSpan, before.begin());
    std::copy(before.begin() + 84, before.begin() + 108, block + 16);
    std::copy(before.begin() + 16, before.begin() + 84, block + 40);
}

} // namespace vx
