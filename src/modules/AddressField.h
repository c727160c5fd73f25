#pragma once
// The Ethernet page's entry fields: the three address fields hold four groups of three
// positions (1-3, 5-7, 9-11, 13-15), digits right-aligned with blanks before them; the number
// fields hold their number right-aligned in their width. Plain logic, no widgets.
#include <optional>
#include <string>

namespace vx {

// Any text in the address layout: "192.168.0.10" gives "192.168.  0. 10". Characters that are
// not digits are dropped; a group keeps at most three digits; missing groups stay blank.
std::string AddressFieldText(const std::string& text);
// A number field's text: the digits right-aligned in width positions (at most width digits).
std::string NumberFieldText(const std::string& text, int width);

enum class TAddressField { IpAddress, SubnetMask, DefaultGateway };

// Group g (0 to 3) of an address field's text as a number: its three positions without the
// trailing blanks; nothing when that is empty or not a decimal integer.
std::optional<long long> AddressGroup(const std::string& text, int g);
// The conversion error of group g.
std::string AddressGroupError(const std::string& text, int g);

// Leaving an address field: whether its text becomes "000.000.000.000", and the error to raise
// (empty: none). A group that is not a number is the conversion error, except in the IP
// address field, where it is passed over without a message.
struct TAddressExit {
    bool Reset = false;
    std::string Error;
};
TAddressExit AddressFieldExit(const std::string& text, TAddressField field, bool powerlinkModule);

constexpr const char* ZeroAddressText = "000.000.000.000";

} // namespace vx
