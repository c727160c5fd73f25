// The identity display: the identity line of the status bar, the motor panel's caption, the
// firmware version texts, the module-dependent pages and controls, and the motor information
// hint.
#include "mainwindow/MainWindow.h"

#include "link/ComThread.h"
#include "link/MotorKinds.h"
#include "mainwindow/ConnectingSplash.h"
#include "mainwindow/MotorFamilies.h"
#include "mainwindow/StatusPanels.h"
#include "params/ParamControlCombo3.h"
#include "platform/FirmwareVersion.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>

#include <cmath>
#include <cstdio>

namespace vx {

namespace {

std::string Decimal(int value)
{
    return std::to_string(value);
}

// Rounded to one significant digit, written with one decimal place (2.54 gives 3.0).
std::string OneSignificantDigit(double value)
{
    double rounded = 0.0;
    // Zero has no logarithm, so it and non-finite values stay 0.0. For 0.37 the magnitude is 0.1,
    // and 3.7 rounds to 4, giving 0.4.
    if (value != 0.0 && std::isfinite(value)) {
        const double magnitude = std::pow(10.0, std::floor(std::log10(std::fabs(value))));
        rounded = std::round(value / magnitude) * magnitude;
    }
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.1f", rounded);
    return buffer;
}

std::string TwoDigits(int minor)
{
    return (minor <= 9 ? "0" : "") + Decimal(minor);
}

// A null widget, or a page the tabs do not hold, is ignored, so callers need not check.
void SetTabVisible(QTabWidget* tabs, QWidget* page, bool visible)
{
    if (!tabs || !page)
        return;
    const int index = tabs->indexOf(page);
    if (index >= 0)
        tabs->setTabVisible(index, visible);
}

} // namespace

// Turns a model code into the number printed in the motor name, 0 for an unlisted code. Codes 81
// to 86 run on from 340, so 83 gives 342. Many neighbouring even and odd codes share a number;
// MotorTypeText can tell them apart by its suffix.
int TfrmVeltrix::ModelNumber(int code)
{
    if (code >= 81 && code <= 86)
        return 340 + (code - 81);
    switch (code) {
    case 1: return 50;
    case 2: return 95;
    case 3: return 140;
    case 4: return 141;
    case 12: case 13: return 400;
    case 14: case 15: return 800;
    case 16: case 17: return 402;
    case 18: case 22: return 1500;
    case 24: case 25: return 3000;
    case 40: case 41: return 301;
    case 42: case 43: return 302;
    case 44: case 45: return 303;
    case 46: case 47: return 401;
    case 48: case 49: return 501;
    case 50: case 51: return 502;
    case 52: case 53: return 503;
    case 54: case 55: return 505;
    case 64: return 75;
    case 65: return 231;
    case 66: return 232;
    case 67: return 234;
    case 68: return 230;
    case 69: return 233;
    case 80: return 85;
    case 90: return 430;
    case 91: return 431;
    case 92: return 432;
    case 100: return 511;
    case 101: return 512;
    case 102: return 513;
    default: return 0;
    }
}

// Returns the name without the suffix, since the panel caption shows the bare name and the online
// status line both. A code outside 1 to 110 leaves the number out; an unlisted one inside gives 0.
// Family 14 with code 13 yields VOX400 and the suffix -D5/D6.
std::string TfrmVeltrix::MotorTypeText(int family, int code, std::string& suffix)
{
    suffix.clear();
    const std::string number = code >= 1 && code <= 110 ? Decimal(ModelNumber(code)) : std::string();
    const bool odd = (code & 1) != 0;
    switch (family) {
    case 0: return "VOX" + number;
    case 6: case 14: case 22: case 38: case 46: case 54:
        if (odd || code == 22)
            suffix = "-D5/D6";
        return "VOX" + number;
    case 1: return (code == 64 ? "DUL" : "RUK") + number;
    case 17: return (code == 80 ? "DUL" : "RUK") + number;
    case 70: case 78: case 86: case 94:
        if (odd)
            suffix = "xxxxP";
        return "WZ" + number + "K6";
    case 102: case 110: case 118: case 126:
        if (odd)
            suffix = "xxxxP";
        return "WZ" + number + "K3";
    default: return {};
    }
}

// Builds the module's part of the status line, with a leading space because it is appended
// directly; a type without a name gives an empty text. Versioned types take major and minor from
// the two halves of the byte, so 0x23 reads 2.03. Types 52 to 56 take FModuleVersionText instead.
std::string TfrmVeltrix::ModuleIdentityText(int type, int versionByte) const
{
    const int major = versionByte >> 4, minor = versionByte & 0x0F;
    const std::string version = Decimal(major) + "." + (versionByte <= 0x89 ? "0" : "") + Decimal(minor);
    const std::string versioned = " (" + MsgText(2173) + " " + version + ")";
    switch (type) {
    case 1: return " VOX00-Rx" + versioned;
    case 2: return " VOX00-FPx" + versioned;
    case 3: return " VOX00-FCx" + versioned;
    case 4: return FMotorFamily == 1 || FMotorFamily == 17 ? std::string() : " VOX00-Zek" + versioned;
    case 5: return " VOX00-FDx" + versioned;
    case 6: return " VOX00-FSx" + versioned;
    case 7: case 8: return " VOX00-Zek" + versioned;
    case 50: return " VOX00-B41 (" + MsgText(2174) + ")";
    case 57: return " VOX00-B42 (" + MsgText(2174) + ")";
    case 51: return " VOX00-Px (" + MsgText(2175) + ")";
    case 52: return " VOX00-EIx (EthernetIP V" + FModuleVersionText + " )";
    case 53: return " VOX00-ECx (EtherCAT V" + FModuleVersionText + " )";
    case 54: return " VOX00-ELx (PowerLink V" + FModuleVersionText + " )";
    case 55: return " VOX00-EPx (ProfiNet V" + FModuleVersionText + " )";
    case 56: return " VOX00-EMx (ModbusTCP V" + FModuleVersionText + " )";
    default: return {};
    }
}

std::string TfrmVeltrix::LinkStateText() const
{
    if (FReconnecting)
        return " " + MsgText(2038);
    std::string text = " " + MsgText(2036);
    if (FComErrors > 0)
        text += ", " + MsgText(2037) + " " + Decimal(FComErrors);
    return text;
}

// Entry point for the identity display. It forms the motor name, lets IdentityOnline or
// IdentityOffline write the texts for the link state, then runs IdentityCommonTail. The tail has
// to come last, because it overrides the page and tab text the other two set for families 1 and
// 17.
void TfrmVeltrix::UpdateMotorIdentity()
{
    std::string suffix;
    const std::string typeText = MotorTypeText(FMotorFamily, FModelCode, suffix);
    const std::string serialText =
        FSerialNumber != -1 && FSerialNumber != 0 ? ",SN: " + Decimal(FSerialNumber) : std::string();
    if (FOnline)
        IdentityOnline(typeText, suffix, serialText);
    else
        IdentityOffline(typeText);
    IdentityCommonTail();
}

// Fills three places from one set of values: the firmware dialog's fields, the module-dependent
// pages, and the status line with the panel caption. FirmwareDialog creates the dialog on its
// first call, so the versions can be filled in before it is opened.
void TfrmVeltrix::IdentityOnline(const std::string& typeText, const std::string& suffix, const std::string& serialText)
{
    if (lblMotorInfo) {
        lblMotorInfo->setStyleSheet("color: #808080");
        // A protected program is in the motor: it is not absent.
        const bool protectedProgram = FComThread && FComThread->FProgramProtected;
        lblMotorInfo->setText(QString::fromStdString(MsgText(protectedProgram ? 2122 : 2093)));
        lblMotorInfo->adjustSize();
    }
    const int versionByte = ModuleVersionByte();
    std::string modulePart;
    // Reset first, so a text from an earlier module cannot remain; types 52 to 56 replace it
    // below.
    FirmwareDialog().FModuleVersionText = "Unknown";
    if (FModuleType < 1) {
        FirmwareDialog().FModuleVersion = 0;
    } else {
        const int major = versionByte >> 4, minor = versionByte & 0x0F;
        // Packed into one number: 0x23 gives 203. Types above 8 set it back to 0 further down.
        FirmwareDialog().FModuleVersion = major * 100 + minor;
        modulePart = ModuleIdentityText(FModuleType, versionByte);
        const std::string version = Decimal(major) + "." + (versionByte <= 0x89 ? "0" : "") + Decimal(minor);
        // Type 7, and type 4 in families 1 and 17, match none of these branches and leave
        // FModuleFirmwareText as it was.
        if ((FModuleType >= 1 && FModuleType <= 8) && !(FModuleType == 4 && (FMotorFamily == 1 || FMotorFamily == 17)) &&
            FModuleType != 7)
            FModuleFirmwareText = version;
        else if (FModuleType >= 52 && FModuleType <= 56)
            FModuleFirmwareText = FModuleVersionText;
        else if ((FModuleType >= 9 && FModuleType <= 49) || FModuleType > 57)
            FModuleFirmwareText.clear();
        // The order follows types 52 to 56, so type 53 picks index 1, EtherCAT; the range test
        // below keeps the index inside the table.
        static const char* const EthernetNames[5] = {"EthernetIP V", "EtherCAT V", "PowerLink V", "ProfiNet V", "ModbusTCP V"};
        if (FModuleType >= 52 && FModuleType <= 56) {
            FirmwareDialog().FModuleVersionText = EthernetNames[FModuleType - 52] + FModuleVersionText;
            FirmwareDialog().FModuleVersion = 0;
        } else if (FModuleType > 8) {
            FirmwareDialog().FModuleVersion = 0;
        }
    }
    LayoutControls(-1);
    FPeers.ModulePages->IdentityOnlinePages();
    const bool programModule = IsProgramModuleType(FModuleType);
    // The page is hidden here before the eZek test, which may show it again. Families 1 and 17 are
    // left out because IdentityCommonTail shows it for them.
    if (!programModule && FMotorFamily != 1 && FMotorFamily != 17) {
        SetTabVisible(pcParams, tsPlov, false);
        zudZek->menuAction()->setVisible(false);
    }
    if (IsBigServoFamily(FMotorFamily)) {
        // A big servo offers eZek when the display supports it and the module is not type 4; over
        // Ethernet the firmware number must also exceed 1100, so 1100 itself is refused.
        bool ezek = FPeers.Display->SupportsEZek() && FModuleType != 4;
        if (ezek && EthernetSelected()) {
            ezek = FEthernetFirmwareNumber > 1100;
        }
        if (ezek) {
            SetTabVisible(pcParams, tsPlov, true);
            zudZek->menuAction()->setVisible(true);
            pcParams->setTabText(pcParams->indexOf(tsPlov), "eZek");
            // A block of 102 bytes, zero except for the few set here; byte 0 carries the low byte
            // of the module type.
            std::vector<std::uint8_t> info(102, 0);
            info[0] = static_cast<std::uint8_t>(FModuleType & 0xFF);
            info[2] = 0x00;
            info[3] = 0xFA;
            info[5] = 0x11;
            FPeers.ProgramEditor->SetModuleInfo(info);
        }
        // Input selection switches its option set only when the module changes.
        const int set = FModuleType == 0 ? 1 : (FModuleType == 50 || FModuleType == 57) ? 0 : -1;
        // A set of -1 means the module has no say. SwitchMotorFamily resets FInputSelectionModule
        // to 255, so freshly built lists are switched even when the module stays the same.
        if (set >= 0 && FModuleType != FInputSelectionModule) {
            for (int reg = 93; reg <= 104; ++reg)
                if (auto* combo = dynamic_cast<CParamControlCombo3*>(FindControlByRegisterAndCaption(reg, "Input selection")))
                    combo->SelectOptionSet(set);
            FInputSelectionModule = FModuleType;
        }
    }
    std::string version;
    int major = 0, minor = 0;
    // Families 0, 1 and 17 keep the minor number in 4 bits, the others in 6. A value of 139 is
    // therefore 2.11 for a big servo and 8.11 for family 0.
    if (FMotorFamily == 0 || FMotorFamily == 1 || FMotorFamily == 17) {
        major = FFirmwareVersion >> 4;
        minor = FFirmwareVersion & 0x0F;
    } else {
        major = FFirmwareVersion >> 6;
        minor = FFirmwareVersion & 0x3F;
    }
    version = Decimal(major) + "." + TwoDigits(minor);
    // Stored before Beta is added, so the field and the firmware dialog get the bare number.
    FMotorFirmwareText = version;
    FirmwareDialog().FMotorVersionText = version;
    FirmwareDialog().FMotorVersion = major * 100 + minor;
    if (FBetaFirmware)
        version += " Beta";
    if (FMotorFamily == 1)
        modulePart.clear();
    SetStatusText("G" + typeText + suffix + " (" + MsgText(2173) + " " + version + serialText + ")" + modulePart +
                  LinkStateText());
    std::string caption;
    // Index 0 of the port list, or no list, means no serial port: the caption then names the
    // ComboBoxEx1 entry.
    if (cbComPort && cbComPort->currentIndex() > 0)
        caption = typeText + " " + MsgText(2177) + Decimal(cbComPort->currentIndex()) + " " +
                  cbBaudrate->currentText().toStdString() + " Baud " + MsgText(2179) + " " +
                  tbAddress->currentText().toStdString();
    else
        caption = typeText + " " + MsgText(2178) + " " + (ComboBoxEx1 ? ComboBoxEx1->currentText().toStdString() : "");
    CategoryPanel2->setTitle(QString::fromStdString(caption));
}

// Writes the texts for a motor that is not connected. The tests run from the most specific to the
// general: port and baud error together, port error alone, working offline, then the plain
// connection message.
void TfrmVeltrix::IdentityOffline(const std::string& typeText)
{
    StartcsvLog1->setVisible(false);
    SetTabVisible(pcParams, tsPlov, FMotorFamily != 0 || FModuleType == 4);
    if (tsPlov)
        pcParams->setTabText(pcParams->indexOf(tsPlov), QString::fromStdString(MsgText(2065)));
    const bool ethernet = EthernetSelected();
    CategoryPanel2->setTitle(QString::fromStdString(typeText + "  " + MsgText(ethernet ? 2043 : 2042)));
    if (lblMotorInfo) {
        lblMotorInfo->setStyleSheet("color: #0000FF");
        lblMotorInfo->setText(QString::fromStdString(FPeers.SelectionDialog->ModuleText()));
        lblMotorInfo->adjustSize();
    }
    FPeers.ModulePages->IdentityOfflinePages();
    // Without a thread or a known host, hostText below gives the message that carries no address.
    const std::string host = FComThread ? FComThread->Host() : std::string();
    auto hostText = [&] {
        return host.empty() ? "R*** " + MsgText(2052) + " ***"
                            : "R*** " + MsgText(2047) + " " + host + ", " + MsgText(2048) + " ***";
    };
    const std::string port = Decimal(FComPortIndex);
    if (FPortError && FBaudError) {
        SetStatusText("R*** " + MsgText(2045) + Decimal(SelectedBaudRate()) + " " + MsgText(2177) + port + " ***");
    } else if (FPortError) {
        SetStatusText(ethernet ? hostText() : "R*** " + MsgText(2049) + port + ". " + MsgText(2050) + " ***");
    } else if (FWorkingOffline) {
        // This case writes the panel's fields itself, so it has to ask for the repaint with
        // update().
        FStatusPanels->FWarningWidth = WarningPanelWidth(static_cast<int>(FStatusText.size())) - 100;
        FStatusPanels->FStatusText = "R" + MsgText(2051);
        FStatusPanels->update();
    } else {
        if (FSplash) {
            FSplash->FComPort = FComPortIndex;
            FSplash->FBaudRate = SelectedBaudRate();
        }
        SetStatusText(ethernet ? hostText()
                               : "R*** " + MsgText(2053) + port + ", " + MsgText(2054) + " " +
                                     Decimal(SelectedBaudRate()) + " ***");
    }
}

// Runs after the online or the offline part and sets what does not belong to one of them: input
// controls, encoder gauge, picture and, for families 1 and 17, the tsPlov page.
void TfrmVeltrix::IdentityCommonTail()
{
    FPeers.ModulePages->IdentityCommonPages();
    if (IsBigServoFamily(FMotorFamily)) {
        // Modules 50 and 52 to 56 count as extended. The standard and the extended row get
        // opposite values, so exactly one of them has a non-zero mask.
        const bool extended = FModuleType == 50 || (FModuleType >= 52 && FModuleType <= 56);
        auto setVisibility = [this](const char* caption, std::uint32_t visibility) {
            if (CParamControl* control = FindControlByCaption(caption))
                control->SetVisibility(visibility);
        };
        setVisibility("Extended Inputs", extended ? 0x57FFFFFFu : 0u);
        setVisibility("Standard Inputs", extended ? 0u : 0x57FFFFFFu);
        setVisibility("Analogue input AIN2", extended ? 0x00FE00FFu : 0u);
        if (CParamControl* control = FindControlByRegister(236))
            control->SetVisibility(Queue().AbsEncoder() ? 0x33003005u : 0u);
        // Newer firmware reports the encoder's range itself.
        if (Queue().AbsEncoder() && FFirmwareVersion < 139) {
            // 139 is 2.11 in the 6-bit layout. Firmware below it gets this fixed range, from which
            // AbsEncoderPosition derives its colour limits.
            CGauge1.SetRange(-16777216, 16777216);
            CGauge1.SetProgress(0);
        }
    }
    // The picture is tinted while offline, so it is redrawn when the state changes and not on each
    // refresh.
    if (FOnline != FPictureOnlineState) {
        DrawMotorPicture();
        FPictureOnlineState = FOnline;
    }
    if (FMotorFamily == 1 || FMotorFamily == 17) {
        SetTabVisible(pcParams, tsPlov, true);
        zudZek->menuAction()->setVisible(true);
        if (tsPlov)
            pcParams->setTabText(pcParams->indexOf(tsPlov), "eZek");
        // Never while the program is locked: the unlock step decides that.
        if (miPasswZup)
            miPasswZup->setEnabled(PasswordUnlockWorks() && FOnline && !(FComThread && FComThread->FProgramProtected));
        // The range equals the largest 32-bit value divided by 10, which is how
        // AbsEncoderPositionStepper scales the position.
        CGauge1.SetRange(-214748364, 214748364);
        CGauge1.SetProgress(0);
    }
    if (FMotorFamily == 17) {
        if (CParamControl* control = FindControlByRegisterAndCaption(46, "Abs. Encoder position"))
            control->SetVisibility(FEncoderType == 2 ? 0u : 0x8000u);
        // The visibility has just changed after IdentityOnline's own layout, so the rows are
        // placed again.
        if (FOnline)
            LayoutControls(-1);
    }
}

int TfrmVeltrix::ModuleVersionByte() const
{
    return FModuleVersionByte;
}

// Builds the picture's tooltip: a block for the family, then the module firmware, then the
// connection. Later parts test whether the text is empty, so a family without a block and without
// module data returns an empty string, which UpdateMotorInfoHint takes as no hint.
std::string TfrmVeltrix::MotorInfoHint() const
{
    const std::string crlf = "\r\n";
    auto checksum = [this] {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, ": 0x%08X \r\n", static_cast<unsigned>(FFirmwareChecksum));
        return std::string(buffer);
    };
    auto V = [](int word) { return FormatFirmwareVersion(word); };
    const bool protectedProgram = FComThread && FComThread->FProgramProtected;
    const bool accepted = FComThread && FComThread->FPasswordAccepted;
    std::string text;
    const int f = FMotorFamily;
    auto optionLines = [&] {
        static const char* const Names[2] = {"CanOpen", "DeviceNet"};
        for (int i = 0; i < 2; ++i) {
            // Bits 0 and 1 tell the hardware, bits 8 and 9 the firmware of the two options. 0x0201
            // gives CanOpen in hardware alone and DeviceNet in firmware alone; an option with
            // neither gets no line.
            const bool hardware = (FMotorOptions >> i) & 1u, firmware = (FMotorOptions >> (8 + i)) & 1u;
            if (!hardware && !firmware)
                continue;
            text += crlf + Names[i] + ": " + MsgText(hardware && firmware ? 2185 : hardware ? 2124 : 2184);
        }
    };
    if (f == 0) {
        text = MsgText(2114) + ":" + crlf + MsgText(2115) + checksum() + MsgText(2116) + ": " + V(FHardwareVersion);
    } else if (f == 6 || f == 14 || f == 22 || f == 38 || f == 46 || (f >= 70 && f <= 126 && IsBigServoFamily(f))) {
        static const std::pair<int, const char*> Headings[] = {
            {22, "VOX1500"}, {38, "VOX3000"}, {46, "VOX402"}, {70, "WZ301K6"}, {78, "WZ302K6"}, {86, "WZ303K6"},
            {94, "WZ401K6"}, {102, "WZ501K3"}, {110, "WZ502K3"}, {118, "WZ503K3"}, {126, "WZ505K3"}};
        if (f == 6 || f == 14) {
            text = std::string(f == 6 ? "VOX800 " : "VOX400 ") + MsgText(2114) + ":" + crlf;
        } else {
            for (const auto& [family, name] : Headings)
                if (family == f)
                    text = std::string(name) + " Motor information:\r\n";
        }
        text += MsgText(2115) + checksum() + MsgText(2116) + ": " + V(FHardwareVersion) + crlf + MsgText(2117) + ": " +
                V(FBootVersion);
        if (Queue().AbsEncoder())
            text += crlf + MsgText(2118);
        // An accepted password outweighs the protection, so at most one of the two lines appears.
        if (protectedProgram && !accepted)
            text += MsgText(2122) + crlf;
        else if (accepted)
            text += MsgText(2123) + crlf;
    } else if (f == 1 || f == 17) {
        text = MsgText(2114) + crlf + MsgText(2115) + checksum() + MsgText(2117) + ": " + V(FBootVersion) + crlf +
               MsgText(2116) + ": " + V(FHardwareVersion) + crlf;
        if (f == 1) {
            if (FEncoderType == 0)
                text += MsgText(2119) + crlf;
            else if (FEncoderType == 1)
                text += MsgText(2120) + crlf + MsgText(2182) + " 1" + MsgText(2183) + crlf;
            else
                text += MsgText(2182) + " " + Decimal(FEncoderType) + MsgText(2183) + crlf;
            text += MsgText(2121) + ": " + Decimal(FMaxBusVoltage) + " Volt";
            // Unlike the big servos, protected and accepted together add no line here.
            if (protectedProgram && !accepted)
                text += crlf + MsgText(2122);
            else if (!protectedProgram && accepted)
                text += crlf + " " + MsgText(2123);
        } else {
            if (FEncoderType == 2) {
                // Major and minor sit in bits 12 to 15 and 8 to 11: 0x2300 gives V2.3.
                const std::string mcu = MsgText(2187) + ": V" + Decimal((FEncoderMcuVersion >> 12) & 15) + "." +
                                        Decimal((FEncoderMcuVersion >> 8) & 15) + crlf;
                text += MsgText(2186) + crlf + mcu;
            } else {
                text += MsgText(FEncoderType == 1 ? 2188 : 2119) + crlf;
            }
            const std::string current = OneSignificantDigit(FCurrentScale);
            text += MsgText(2121) + ": " + Decimal(FMaxBusVoltage) + " Volt\r\n" + MsgText(2125) + ": " + current + "A RMS";
        }
        optionLines();
    }
    if (f != 1 && f != 17 && FModuleType != 0 && FModuleFirmwareVersion != 0) {
        if (!text.empty())
            text += crlf;
        text += crlf + MsgText(2126) + ":" + crlf + MsgText(2127) + ": " + V(FModuleFirmwareVersion);
    }
    // The connection is added to an existing hint and does not form one by itself.
    if (!text.empty()) {
        text += crlf;
        if (!EthernetSelected())
            text += crlf + MsgText(2129) + ": COM" + Decimal(FComPortIndex);
        else
            text += crlf + MsgText(2128) + ": " + (FComThread ? FComThread->Host() : std::string());
    }
    return text;
}

void TfrmVeltrix::UpdateMotorInfoHint()
{
    const std::string text = MotorInfoHint();
    if (!text.empty())
        imMotor->setToolTip(QString::fromStdString(text));
    // An empty hint leaves the old tooltip text in place and cuts its display to 1 ms; otherwise
    // it stays for 10 seconds.
    imMotor->setToolTipDuration(text.empty() ? 1 : 10000);
    FMotorInfoHintShown = !text.empty();
    // The firmware dialog gets the same encoder version text as the hint, so both must change
    // together.
    if (FMotorFamily == 17 && FEncoderType == 2)
        FirmwareDialog().FEncoderVersionText = MsgText(2187) + ": V" + Decimal((FEncoderMcuVersion >> 12) & 15) + "." +
                                              Decimal((FEncoderMcuVersion >> 8) & 15) + "\r\n";
}

} // namespace vx
