#pragma once
// Feeds the COM port map from the settings section "ComPorts" (key n: the device path of COMn).
#include <string>

namespace vx {

// Installs the lookup; the file is read again at every lookup, so edits take effect at the
// next open. Any thread may open a port: each lookup uses a store of its own.
void InstallComPortSettings(const std::string& keyPath = "Software\\Halvex\\Veltrix");

} // namespace vx
