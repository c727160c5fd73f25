#pragma once
// Firmware version words as the motors and modules report them: bits 0-12 the version, bit 13
// the beta flag, bits 14-15 the layout marker (2: minor in bits 0-5; otherwise minor in bits 0-3).
// Used by the main window, the firmware loader and the update dialog.
#include <cstdint>
#include <string>

namespace vx {

bool IsNewVersionLayout(std::int32_t word);
// "major.minor" with two minor digits, and " Beta" when bit 13 is set.
std::string FormatFirmwareVersion(std::int32_t word);

} // namespace vx
