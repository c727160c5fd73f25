#pragma once
// "Apply and save" turns the Ethernet page into a new settings block (the module's layout:
// register n at (n - 1) * 4, most significant byte first). Plain logic, no widgets.
#include "modules/EthernetBlockTexts.h"

#include <array>
#include <string>

namespace vx {

// What the page holds, as texts and ticks.
struct TEthernetPageEntries {
    int ModuleType = 0;
    std::string IpAddress, SubnetMask, Gateway;      // the address fields' texts
    std::array<std::string, 8> ReadWords, WriteWords;  // the word selectors' texts
    int ErrorHandlingItem = -1;                      // -1: none checked
    bool Dhcp = false, PowerBlank = false, Dsp402 = false, MirrorRegisters = false, EightWords = false,
         ZekIo = false;
    std::string PollDivision, StationAlias, Timeout;
};

// The new block of an Ethernet module (types 52 to 56). The MAC address, the serial number and
// the registers the page does not set come from the block the module reported; the spare
// bytes are cleared. Throws the conversion error of a field or word that is not a number, or
// the address test's text for a group out of its range; nothing is built then.
TEthernetBlock BuildEthernetBlock(const TEthernetPageEntries& page, const TEthernetBlock& reported);

// The option flags (module register 6) the module type takes from the page.
std::uint32_t EthernetOptionFlags(const TEthernetPageEntries& page);

// The setup is sent for an EtherCAT module, or when the IP address is not 0.
bool EthernetBlockIsSent(int moduleType, const TEthernetBlock& block);

} // namespace vx
