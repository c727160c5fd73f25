#pragma once
// The check sums of the firmware side: CRC-16/XMODEM, CRC-16/CCITT-FALSE and the standard CRC-32.
//
// Threading: all functions may be called from any thread; the CRC-32 table is built once,
// before its first use, whichever thread comes first.
#include <cstdint>

namespace vx {

// CRC-16/XMODEM (polynomial 0x1021, initial 0, no reflection, no final complement).
std::uint16_t Crc16Xmodem(const std::uint8_t* data, unsigned len);

// One byte of the same polynomial; started from 0xFFFF it gives CRC-16/CCITT-FALSE (the ROM
// monitor's LOAD check), from 0 CRC-16/XMODEM.
std::uint16_t Crc16CcittStep(std::uint16_t crc, std::uint8_t b);

// The low `bits` bits of value in reverse order; higher bits of the result are 0.
unsigned ReflectBits(unsigned value, int bits);

// Fills the CRC-32 table. Crc32 calls it itself, so calling it first is optional.
void BuildCrc32Table();

// The standard CRC-32 (ISO-HDLC, as in zlib). A negative length counts as 0.
std::uint32_t Crc32(const std::uint8_t* data, int len);

} // namespace vx
