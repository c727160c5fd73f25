#pragma once
// Which device path COMn opens.
//
// Order: the environment variable VELTRIX_COMn, then the settings section "ComPorts" (key n),
// then the default table: COM1-32 /dev/ttyS0-31, COM33-64 /dev/ttyUSB0-31,
// COM65-96 /dev/ttyACM0-31; COM97-256 map to nothing. VELTRIX_NO_DEFAULT_COMS=1 turns the
// default table off, so tests never touch a real device.
#include <functional>
#include <optional>
#include <string>

namespace vx {

// Looks up the "ComPorts" section; set by the Qt settings store at start-up.
using TComPortSettingLookup = std::function<std::optional<std::string>(int port)>;
void SetComPortSettingLookup(TComPortSettingLookup lookup);

// The device path of COMn, or nothing when the port maps to no device.
std::optional<std::string> ComPortPath(int port);

} // namespace vx
