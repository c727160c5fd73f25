/*
 * Turns free text into the fixed layouts of the entry fields and checks an address when its field
 * is left. AddressFieldText puts group g at offset 4g of a 15-character text, and AddressGroup and
 * AddressFieldExit read the groups back from the same offsets, so the writing and the reading side
 * must keep one layout.
 */
#include "modules/AddressField.h"

#include "platform/Numbers.h"

#include <optional>
#include <vector>

namespace vx {
namespace {

std::string Digits(const std::string& text, std::size_t most)
{
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9' && digits.size() < most)
            digits += c;
    return digits;
}

// The digits must be no longer than width, or the unsigned subtraction wraps to a huge count; both
// callers cap them with Digits first.
std::string RightAligned(const std::string& digits, std::size_t width)
{
    return std::string(width - digits.size(), ' ') + digits;
}

std::string GroupText(const std::string& text, int g)
{
    // Group 2 starts at offset 8. A text that ends before the offset gives an empty group, because
    // substr throws past the end.
    const auto at = static_cast<std::size_t>(g) * 4;
    std::string group = text.size() > at ? text.substr(at, 3) : std::string();
    while (!group.empty() && group.back() == ' ')
        group.pop_back();
    return group;
}

} // namespace

std::string AddressFieldText(const std::string& text)
{
    std::vector<std::string> groups(4);
    std::size_t group = 0;
    for (char c : text) {
        // A fourth dot ends the loop, so "1.2.3.4.5" keeps 1 to 4.
        if (c == '.') {
            if (++group == groups.size())
                break;
        } else {
            groups[group] += c;
        }
    }
    std::string result;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (i > 0)
            result += '.';
        result += RightAligned(Digits(groups[i], 3), 3);
    }
    return result;
}

std::string NumberFieldText(const std::string& text, int width)
{
    const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
    return RightAligned(Digits(text, w), w);
}

std::optional<long long> AddressGroup(const std::string& text, int g)
{
    const std::string group = GroupText(text, g);
    return group.empty() ? std::nullopt : ParseInt(group);
}

std::string AddressGroupError(const std::string& text, int g)
{
    return "'" + GroupText(text, g) + "' is not a valid integer value";
}

TAddressExit AddressFieldExit(const std::string& text, TAddressField field, bool powerlinkModule)
{
    const bool ipField = field == TAddressField::IpAddress;
    const bool powerlinkIp = ipField && powerlinkModule;
    for (int g = 0; g < 4; ++g) {
        const std::optional<long long> value = AddressGroup(text, g);
        if (!value) {
            if (ipField)
                continue;
            return {false, AddressGroupError(text, g)};
        }
        // With powerlinkModule set, 240 in the last group of the IP address resets the field; in
        // the other groups it passes.
        const long long low = powerlinkIp && g == 3 ? 1 : 0;
        const long long high = powerlinkIp && g == 3 ? 239 : 255;
        if (*value < low || *value > high)
            return {true, powerlinkIp ? "Not a valid IP address. range: [0-255]:[0-255]:[0-255]:[1-239]"
                                      : "Not a valid IP address."};
    }
    return {};
}

} // namespace vx
