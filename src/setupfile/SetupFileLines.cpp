/*
 * Turns a setup description into the lines of a setup file and joins them into its text.
 * SetupFileLines starts from the common lines of SetupLines, then adds the program and the section
 * that suits the module type. ChooseDmxSection decides beforehand whether there is DMX data and
 * whether it comes from the module's status or from the dialog.
 */
#include "setupfile/SetupFileLines.h"

#include "link/MotorKinds.h"
#include "platform/Numbers.h"
#include "setupfile/HexStreamText.h"

#include <algorithm>

namespace vx {

namespace {

// The padding and the equals sign belong to the key; the hex text follows without a further
// separator.
constexpr const char* ProgramKey = "VOX00-ZEK Data            = ";
// Where the module's settings block begins in its status bytes.
constexpr std::size_t FSSettingsAt = 8;

std::string Key(const char* key, long long value)
{
    return std::string(key) + " = " + FormatInt(value);
}

std::string Key(const char* key, const std::string& text)
{
    return std::string(key) + " = " + text;
}

void AppendDmxSection(std::vector<std::string>& lines, const TDmxSection& dmx)
{
    lines.push_back("[DMX Data]");
    lines.push_back(Key("FS_Baudrate", dmx.Baudrate));
    lines.push_back(Key("FS_Address", dmx.Address));
    lines.push_back(Key("FS_GroupID", dmx.GroupId));
    // Driven by the table, so a field added to DmxKeys is written without a change here.
    for (const TDmxKey& field : DmxKeys())
        lines.push_back(Key(field.Key, dmx.Block.Read(field.Offset, field.Size, field.Signed)));
}

void AppendEthernetSection(std::vector<std::string>& lines, int moduleType, const TEthernetSection& e)
{
    lines.push_back("[EthernetModuleType " + FormatInt(moduleType) + "]");
    lines.push_back(Key("IPAddr", e.IPAddr));
    lines.push_back(Key("SubNetMask", e.SubNetMask));
    lines.push_back(Key("DefGate", e.DefGate));
    lines.push_back(Key("useDHCP", e.UseDhcp ? 1 : 0));
    lines.push_back(Key("EthErrorHandlingSelection", e.ErrorHandling));
    lines.push_back(Key("StationAlias", e.StationAlias));
    lines.push_back(Key("PollDivision", e.PollDivision));
    lines.push_back(Key("PowerUpBlankNameSelection", e.PowerUpBlankName ? 1 : 0));
    lines.push_back(Key("MirrorRegsEthernetModbusTCP", e.MirrorRegisters ? 1 : 0));
    lines.push_back(Key("EtherCatDSP402", e.EtherCatDsp402 ? 1 : 0));
    lines.push_back(Key("Use8RW_IO", e.Use8RwIo ? 1 : 0));
    lines.push_back(Key("UseeZekIO", e.UseEZekIo ? 1 : 0));
    lines.push_back(Key("ModbusTCPTimeout", e.ModbusTcpTimeout));
    // Numbered from 1 in the file: element 0 becomes "CyclicInput1".
    for (std::size_t i = 0; i < e.CyclicInputs.size(); ++i)
        lines.push_back("CyclicInput" + FormatInt(static_cast<long long>(i + 1)) + " = " + FormatInt(e.CyclicInputs[i]));
    for (std::size_t i = 0; i < e.CyclicOutputs.size(); ++i)
        lines.push_back("CyclicOutput" + FormatInt(static_cast<long long>(i + 1)) + " = " + FormatInt(e.CyclicOutputs[i]));
}

} // namespace

// Key, offset, size in bytes and signedness of each field. The offsets are packed without gaps,
// each being the one before plus its size: 13 plus 4 gives 17. The order is also that of the lines
// in the file.
std::span<const TDmxKey> DmxKeys()
{
    // Static, since the returned span only refers to the table.
    static constexpr TDmxKey Keys[] = {
        {"ModuleMode", 0, 1, false},        {"DefaultVelocity", 1, 2, true},   {"Velocity1", 3, 2, true},
        {"DMXStartAddress1", 5, 2, false},  {"DMXStartAddress2", 7, 2, false}, {"DMXPosNom", 9, 2, true},
        {"DMXPosDen", 11, 2, true},         {"DMXPosOfs", 13, 4, true},        {"DMXAccNom", 17, 2, true},
        {"DMXAccDen", 19, 2, true},         {"DMXAccOfs", 21, 2, true},        {"DMXVelNom", 23, 2, true},
        {"DMXVelDen", 25, 2, true},         {"DMXVelOfs", 27, 2, true},        {"DMX_ZeroSearchSetting", 29, 2, true},
        {"DMX_Options", 31, 2, true},
    };
    return Keys;
}

// The filter is type 1 exactly when its four registers sum to 256. A family that is neither a big
// servo nor 0 adds nothing, so its sum of 0 gives type 2.
bool IsFilterType2(int family, const std::array<std::int32_t, 4>& filterRegisters)
{
    // Wraps as the 32-bit sum does.
    std::uint32_t sum = 0;
    for (std::int32_t value : filterRegisters) {
        // Big servos count the full 32 bits, family 0 just the low 16 as a signed number.
        // Registers 65535, 257, 0, 0 are -1 + 257 = 256 for family 0, hence type 1, but 65792 for
        // a big servo, hence type 2.
        if (IsBigServoFamily(family))
            sum += static_cast<std::uint32_t>(value);
        else if (family == 0)
            sum += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(value)));
    }
    return sum != 256;
}

std::vector<std::string> SetupLines(const TSetupDescription& setup)
{
    const TSetupHead& head = setup.Head;
    std::vector<std::string> lines{
        "[Vox Setup file]",
        "[Halvex]",
        "[Motor type " + FormatInt(head.ModelCode) + "]",
        "[Encoder type: " + FormatInt(head.EncoderType) + "]",
        "[" + head.VersionLabel + "]",
        "[Motor FirmwareVersion: V" + head.MotorFirmwareText + "]",
        "[Module FirmwareVersion: V" + head.ModuleFirmwareText + "]",
    };
    // Steppers get no filter line at all.
    if (!IsStepperFamily(head.Family))
        lines.push_back(std::string("[Filter Type ") + (IsFilterType2(head.Family, head.FilterRegisters) ? "2" : "1") + "]");
    // Empty parameter lines are dropped, the others keep their order.
    for (const std::string& line : setup.ParameterLines)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// The order is fixed: common lines, program if there is one, module type, then at most one module
// section. Type 6 gets DMX data, 52 to 56 Ethernet, 5 DeviceNet; other types end after the module
// type line.
std::vector<std::string> SetupFileLines(const TSetupDescription& setup)
{
    std::vector<std::string> lines = SetupLines(setup);
    if (!setup.ProgramSource.empty())
        lines.push_back(ProgramKey + StreamToHexText(setup.ProgramSource));
    lines.push_back("[ModuleType " + FormatInt(setup.ModuleType) + "]");
    // Type 6 alone is not enough: without a chosen DMX section, only the module type line is
    // written.
    if (setup.Dmx && setup.ModuleType == 6)
        AppendDmxSection(lines, *setup.Dmx);
    if (setup.ModuleType >= 52 && setup.ModuleType <= 56) {
        AppendEthernetSection(lines, setup.ModuleType, setup.Ethernet);
    } else if (setup.ModuleType == 5) {
        lines.push_back("[DeviceNetSettings]");
        lines.push_back(Key("DeviceNetNodeId", setup.DeviceNet.NodeId));
        lines.push_back(Key("DeviceNetBaudRate", setup.DeviceNet.BaudRate));
    }
    return lines;
}

// Every line ends in CR LF, the last one included; no lines give an empty text.
std::string SetupFileText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// Gives no section unless the module is type 6 and its settings are in DMX mode. Online, the
// settings block is taken from the status, offline from the dialog.
std::optional<TDmxSection> ChooseDmxSection(const TFSState& state)
{
    if (state.ModuleType != 6)
        return std::nullopt;
    const auto& status = state.Status;
    TDmxSection dmx;
    if (state.Online) {
        // The length is tested first, as the mode byte and the copy below both lie inside the
        // block. A status cut short gives no section.
        if (status.size() < FSSettingsAt + SFSModuleSettings::Size ||
            status[FSSettingsAt + SFSModuleSettings::ModeAt] != SFSModuleSettings::DmxMode)
            return std::nullopt;
        std::copy_n(status.begin() + FSSettingsAt, SFSModuleSettings::Size, dmx.Block.Bytes.begin());
    } else {
        if (state.DialogSettings.Bytes[SFSModuleSettings::ModeAt] != SFSModuleSettings::DmxMode)
            return std::nullopt;
        dmx.Block = state.DialogSettings;
    }
    // A list the user never set takes what the module reported, when it reported that byte.
    auto listOrStatus = [&](int index, std::size_t at, auto fromStatus) {
        // A negative index means not set. Offline, or with a status too short, it is passed on
        // unchanged.
        if (index >= 0 || !state.Online || status.size() <= at)
            return index;
        return fromStatus(static_cast<int>(status[at]));
    };
    // Keeps the low three bits: a reported 11 becomes 3.
    dmx.Baudrate = listOrStatus(state.DialogBaudrate, 4, [](int b) { return b & 7; });
    // The list counts from 0, so a reported address of 1 is index 0.
    dmx.Address = listOrStatus(state.DialogAddress, 5, [](int b) { return b - 1; });
    dmx.GroupId = listOrStatus(state.DialogGroupId, 6, [](int b) { return b; });
    return dmx;
}

} // namespace vx
