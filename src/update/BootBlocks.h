#pragma once
// Blocks the boot protocol builds itself: the line test block and the reorder of a module's
// first block.
#include <cstdint>
#include <vector>

namespace vx {

// The communication test: 4096 bytes of i mod 256, then their CRC-16/XMODEM, high byte first.
constexpr int CommunicationTestLength = 4096;
std::vector<std::uint8_t> CommunicationTestBlock();

// Reorders the first 128 bytes of a block for the ATmega162 modules: bytes 0 to 15 and 108 to
// 127 stay, the 24 bytes at 84 move to 16, the 68 bytes at 16 move to 40. block holds at
// least 128 bytes.
constexpr int Atmega162BlockSpan = 128;
void FixAtmega162Block(std::uint8_t* block);

} // namespace vx
