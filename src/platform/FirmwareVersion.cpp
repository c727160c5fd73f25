/*
 * Splits a firmware version word into its bit fields and formats them as text.
 */
#include "platform/FirmwareVersion.h"

namespace vx {

bool IsNewVersionLayout(std::int32_t word)
{
    return ((static_cast<std::uint32_t>(word) >> 14) & 3u) == 2u;
}

std::string FormatFirmwareVersion(std::int32_t word)
{
    const std::uint32_t v = static_cast<std::uint32_t>(word) & 0x1FFFu;
    const bool newLayout = IsNewVersionLayout(word);
    // The word 0x8083 has marker 2 and v = 131, giving "2.03"; 0x0083 has the same v but gives
    // "8.03".
    const std::uint32_t minor = newLayout ? (v & 63u) : (v & 15u);
    const std::uint32_t major = newLayout ? (v >> 6) : (v >> 4);
    std::string text = std::to_string(major) + "." + (minor < 10 ? "0" : "") + std::to_string(minor);
    if (static_cast<std::uint32_t>(word) & 0x2000u)
        text += " Beta";
    return text;
}

} // namespace vx
