#pragma once
// The lines of a setup file, built from a plain description of what the main window holds:
// no widgets, so that tests and a headless use build the same lines. Every text is in
// Windows-1252, as the file holds it; the writer checks no values.
#include "modules/FSModuleSettings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vx {

// Whether the filter registers 102 to 105 hold a filter of the second kind: their sum is not
// 256 (as signed 16-bit numbers on family 0, as 32-bit numbers on the big servos; nothing is
// added for the steppers, whose files carry no filter line).
bool IsFilterType2(int family, const std::array<std::int32_t, 4>& filterRegisters);

struct TSetupHead {
    int ModelCode = 0;
    unsigned EncoderType = 0;
    std::string VersionLabel;
    std::string MotorFirmwareText;
    std::string ModuleFirmwareText;
    int Family = 0;
    std::array<std::int32_t, 4> FilterRegisters{};
};

// The Ethernet module page's values, as its controls hold them.
struct TEthernetSection {
    std::string IPAddr, SubNetMask, DefGate;
    bool UseDhcp = false;
    int ErrorHandling = -1;
    std::string StationAlias, PollDivision;
    bool PowerUpBlankName = false, MirrorRegisters = false, EtherCatDsp402 = false;
    bool Use8RwIo = false, UseEZekIo = false;
    std::string ModbusTcpTimeout;
    std::array<int, 8> CyclicInputs{-1, -1, -1, -1, -1, -1, -1, -1};
    std::array<int, 8> CyclicOutputs{-1, -1, -1, -1, -1, -1, -1, -1};
};

// The FS module's DMX settings and its communication list indices.
struct TDmxSection {
    int Baudrate = -1, Address = -1, GroupId = -1;
    SFSModuleSettings Block;
};

// The DMX section's keys after its three list keys, in file order, with their fields of the
// block (a signed field is written sign-extended).
struct TDmxKey {
    const char* Key;
    std::size_t Offset;
    int Size;
    bool Signed;
};
std::span<const TDmxKey> DmxKeys();

struct TDeviceNetSection {
    int NodeId = -1, BaudRate = -1;
};

struct TSetupDescription {
    TSetupHead Head;
    // One line per savable control, in creation order; empty lines are left out.
    std::vector<std::string> ParameterLines;
    // The program editor's source; no program line when empty.
    std::vector<std::uint8_t> ProgramSource;
    int ModuleType = 0;
    std::optional<TDmxSection> Dmx;
    TEthernetSection Ethernet;
    TDeviceNetSection DeviceNet;
};

// The head lines and the parameter lines (what the scope's sets record as well).
std::vector<std::string> SetupLines(const TSetupDescription& setup);
// The whole file: the above, the program line, the module type and the module's section.
std::vector<std::string> SetupFileLines(const TSetupDescription& setup);
// Every line followed by CR LF.
std::string SetupFileText(const std::vector<std::string>& lines);

// What the FS module's DMX section is made of, or nothing when none is written. Only for
// module type 6: online from the module's last status report (settings block at byte 8), when
// it reports DMX mode; offline from the FS dialog's settings in DMX mode. A list without a
// selection (-1) takes the value the status reported (baud byte 4 AND 7, address byte 5 - 1,
// group byte 6) when there is one.
struct TFSState {
    bool Online = false;
    int ModuleType = 0;
    std::span<const std::uint8_t> Status;  // the last status report's bytes, empty for none
    SFSModuleSettings DialogSettings;
    int DialogBaudrate = -1, DialogAddress = -1, DialogGroupId = -1;
};
std::optional<TDmxSection> ChooseDmxSection(const TFSState& state);

} // namespace vx
