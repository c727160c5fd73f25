#pragma once
// What the Ethernet page shows of the module's settings block (148 bytes, every register most
// significant byte first, register n at (n - 1) * 4). Every read stays inside the block.
// Plain logic, no widgets.
#include <array>
#include <cstdint>
#include <string>

namespace vx {

using TEthernetBlock = std::array<std::uint8_t, 148>;

// The version part of the firmware label from bytes 132 to 135: "V1.23" (old layout, bytes
// 134 and 135 zero) or "V2.05 " + build + ":17"; versionText gets "2.05" in the new layout
// and is left alone in the old one.
std::string FirmwareLabelText(const TEthernetBlock& block, const std::string& firmware, const std::string& build,
                              std::string& versionText);
// The hardware label from bytes 128 to 131 (byte 128 least significant).
std::string HardwareLabelText(const TEthernetBlock& block, const std::string& hardware);
// Bytes 2 to 7 as "00:11:22:33:44:55".
std::string MacAddressText(const TEthernetBlock& block);
// Bytes 125 to 127 as one number (byte 124 is not shown).
int ModuleSerialNumber(const TEthernetBlock& block);
// The four bytes at offset as a dotted address, in byte order.
std::string DottedAddress(const TEthernetBlock& block, std::size_t offset);
// Module register n (1 to 34), most significant byte first.
std::uint32_t BlockRegister(const TEthernetBlock& block, int n);

// A CANopen module's bit rate in kbit/s from its index 0 to 15 (9 and above give 0).
int CanOpenBitRate(int index);

} // namespace vx
