#pragma once
// What the main window hands to the firmware update dialog and reads back from it: the motor
// and module versions, the family, the port, and the start-at-once request. The dialog itself
// comes with the firmware update work and takes this holder over; until then Show counts the
// requests and shows nothing.
#include <string>

namespace vx {

struct TFirmwareDialogState {
    std::string FMotorVersionText;
    std::string FModuleVersionText = "Unknown";
    int FMotorVersion = 0;
    int FModuleVersion = 0;
    std::string FEncoderVersionText;

    int Family = 0;
    bool ShowAll = false;
    bool StartAtOnce = false;
    bool Online = false;
    int ModuleType = 0;
    int Port = 0;
    int Baud = 0;

    int ShowCount = 0;

    void SetPort(int port, int baud)
    {
        Port = port;
        Baud = baud;
    }
    // Shows the dialog modally; nothing to show yet.
    void Show() { ++ShowCount; }
};

} // namespace vx
