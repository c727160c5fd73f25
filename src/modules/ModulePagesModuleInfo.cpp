// The module information handler: keeps the module's record and Ethernet block and sets up
// every page, sheet and member that depends on the module.
#include "modules/ModulePages.h"

#include "link/MotorKinds.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/dialogs/MacAddressDialog.h"
#include "modules/CyclicRegisters.h"
#include "modules/RadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <cstring>

namespace vx {
namespace {

// Takes the module record and Ethernet block out of a window message and derives from the record's
// first byte, the module type, which tabs, lists, labels and check boxes are shown and how they
// are filled. WMModuleInfo sets the order: the cyclic lists get their items before the Ethernet
// page selects entries in them, and the fieldbus pages run before the programming sheet, since
// both may write FModuleFirmwareVersion and the later value stands. The Ethernet steps read the
// window's kept copy of the block, not the message.
void SetSheetVisible(TfrmVeltrix& window, bool visible)
{
    const int index = window.pcParams->indexOf(window.tsPlov);
    if (index >= 0)
        window.pcParams->setTabVisible(index, visible);
}

// A sheet missing from the tab widget has index -1 and counts as not visible.
bool SheetVisible(const TfrmVeltrix& window)
{
    const int index = window.pcParams->indexOf(window.tsPlov);
    return index >= 0 && window.pcParams->isTabVisible(index);
}

} // namespace

void TModulePages::WMModuleInfo(const TMessage& message)
{
    // WParam carries the record's address as a number. The sender must supply at least
    // FModuleInfo.size() bytes, because the copy below takes that many.
    const auto* record = reinterpret_cast<const std::uint8_t*>(message.WParam);
    // Without a record the former module's type, pages and texts stay as they were.
    if (!record)
        return;
    std::memcpy(FModuleInfo.data(), record, FModuleInfo.size());
    FModuleInfoReceived = true;
    const int t = FModuleInfo[0];
    FWindow.Peers().SelectionDialog->SetModuleType(t);
    // The lists must be refilled before FillEthernetPage, as clearing them drops the selections it
    // makes.
    if (t >= 52 && t <= 57) {
        FillCyclicSelectors();
        SetEthernetControlStates(t);
    }
    // Taken before the page is filled, so that the comparison further down can tell whether the
    // version text changed meanwhile.
    const std::string versionBefore = FWindow.FModuleVersionText;
    if (IsEthernetModule(t))
        FillEthernetPage(t, reinterpret_cast<const std::uint8_t*>(message.LParam));
    else
        SetTab(tsEthernetModule, false);
    ShowFieldbusPages(t, FModuleInfo);
    SetProgrammingSheet(t);
    FWindow.Peers().Display->UpdateWarnings();
    // The helpers above get the new type as an argument, while FModuleType still holds the former
    // one. From here on the status handlers choose their page by the new type.
    FWindow.FModuleType = t;
    // The identity line was written before the block told the module's version.
    if (FWindow.FModuleVersionText != versionBefore && FWindow.FOnline)
        FWindow.Peers().Display->UpdateMotorIdentity();
    FWindow.Peers().Display->UpdateMotorInfoHint();
}

void TModulePages::FillCyclicSelectors()
{
    const auto reads = GetCyclicRegisterList(true);
    const auto writes = GetCyclicRegisterList(false);
    for (std::size_t i = 0; i < 8; ++i) {
        // The pairs hold pointers, so the two item lists are built once and serve all eight rounds
        // without being copied.
        for (auto [combo, items] : {std::pair{FWindow.CyclicInput[i], &reads}, std::pair{FWindow.CyclicOutput[i], &writes}}) {
            combo->clear();
            for (const std::string& item : *items)
                combo->addItem(QString::fromStdString(item));
            // Type 56 leaves the lists disabled, so they have to be enabled again here for the
            // next module.
            combo->setEnabled(true);
        }
    }
}

// Writes states as the outcome of a test, true or false alike, so that a control the former module
// switched on goes off again. For type 53 the alias field is enabled, while cbDHCP and the six
// address parts are disabled.
void TModulePages::SetEthernetControlStates(int t)
{
    const int family = FWindow.FMotorFamily;
    cbDHCP->setEnabled(t == 52 || t == 56);
    Button8->setVisible(t == 52);
    lblEthStatAlias->setEnabled(t == 53);
    edEthStatAlias->setEnabled(t == 53);
    // The poll divider needs type 53 and motor family 0 together. In other cases the field is
    // disabled, though FillEthernetPage still writes the block's value into it.
    lblEthPoll->setEnabled(t == 53 && family == 0);
    edEthPollDiv->setEnabled(t == 53 && family == 0);
    cbEthPwrBlnk->setVisible(t == 55);
    cbEthPwrBlnk->setEnabled(t == 55);
    cbEthMirrorReg->setVisible(t == 56);
    cbEthDSP402->setVisible(t == 53);
    cbEnableExtendedIO->setVisible(t == 52 || t == 53);
    for (QWidget* part : {static_cast<QWidget*>(gbEtherCatStatus), FWindow.pnDistClk, FWindow.pnMotorSync,
                          static_cast<QWidget*>(lblDistClk), static_cast<QWidget*>(lblMotorSync)})
        part->setVisible(t == 53);
    for (QWidget* address : {static_cast<QWidget*>(Label38), static_cast<QWidget*>(Label39),
                             static_cast<QWidget*>(Label40), static_cast<QWidget*>(EIPAddr),
                             static_cast<QWidget*>(EIPSubMask), static_cast<QWidget*>(EIPDefGate)})
        address->setEnabled(t != 53);
    if (IsBigServoFamily(family))
        cbEnableeZekIO->setVisible(true);
    lblMbTimeout->setEnabled(t == 56);
    edMbTcpTimeOut->setEnabled(t == 56);
}

void TModulePages::FillEthernetPage(int t, const std::uint8_t* block)
{
    // Without a block the page is filled from the copy kept from before. The caller may also pass
    // that copy itself, and memcpy must not be given overlapping ranges.
    TEthernetBlock& kept = FWindow.FEthernetSetupBlock;
    if (block && block != kept.data())
        std::memcpy(kept.data(), block, kept.size());
    Label49->setText(QString::fromStdString(
        FirmwareLabelText(kept, ModuleText(4051), ModuleText(4052), FWindow.FModuleVersionText)));
    Label50->setText(QString::fromStdString(HardwareLabelText(kept, ModuleText(4053))));
    SetFieldText(EIPAddr, DottedAddress(kept, 8));
    SetFieldText(EIPSubMask, DottedAddress(kept, 12));
    SetFieldText(EIPDefGate, DottedAddress(kept, 16));
    const std::string mac = MacAddressText(kept);
    FMacDialog->edMAC->setText(QString::fromStdString(mac));
    FMacDialog->Button1Click();
    Label53->setText(QString::fromStdString(ModuleText(4054) + ": " + mac));
    Label54->setText(QString::fromStdString(ModuleText(4055) + ": " + std::to_string(ModuleSerialNumber(kept))));
    for (std::size_t k = 0; k < 8; ++k) {
        // Registers 16 to 23 hold the read choices and 24 to 31 the write choices: for k = 2 these
        // are registers 18 and 26. Each register number is then turned into a position in its
        // list.
        const int read = static_cast<int>(BlockRegister(kept, 16 + static_cast<int>(k)));
        const int write = static_cast<int>(BlockRegister(kept, 24 + static_cast<int>(k)));
        FWindow.CyclicInput[k]->setCurrentIndex(CyclicInputIndex(read));
        FWindow.CyclicOutput[k]->setCurrentIndex(CyclicOutputIndex(write));
    }
    // Type 56 offers no choice, so the selections just made are replaced by the first item, or by
    // none when a list is empty.
    if (t == 56) {
        for (std::size_t k = 0; k < 8; ++k)
            for (QComboBox* combo : {FWindow.CyclicInput[k], FWindow.CyclicOutput[k]}) {
                combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
                combo->setEnabled(false);
            }
    }
    SetEthernetOptions(t);
    // The mask drops the top byte of the register, so 0x010003E8 is shown as 1000. The next two
    // fields are cut the same way.
    SetFieldText(edEthStatAlias, std::to_string(BlockRegister(kept, 9) & 0xFFFFFFu));
    SetFieldText(edEthPollDiv, std::to_string(BlockRegister(kept, 8) & 0xFFFFFFu));
    SetFieldText(edMbTcpTimeOut, std::to_string(BlockRegister(kept, 10) & 0xFFFFFFu));
    SetTab(tsEthernetModule, true);
    // Family 17 does not show the serial number, though its text has been set above.
    Label54->setVisible(FWindow.FMotorFamily != 17);
}

// Names the tab and the error group after the module type, then unpacks the flags into the boxes
// that type uses. It reads the kept block, so the block has to be copied first.
void TModulePages::SetEthernetOptions(int t)
{
    struct TKind {
        const char* Tab;
        const char* Protocol;
        int Hint;  // 0: unchanged
    };
    static constexpr TKind Kinds[5] = {
        {"VOX00-EI (EthernetIP)", "EthernetIP ", 4114}, {"VOX00-EC (EtherCAT)", "EtherCAT ", 4115},
        {"VOX00-EL (PowerLink)", "PowerLink ", 4115},   {"VOX00-EP (ProfiNet)", "ProfiNet ", 4115},
        {"VOX00-EM (ModbusTCP)", "ModbusTCP ", 0},
    };
    // The table starts at type 52, so 55 picks entry 3, ProfiNet. The type must lie between 52 and
    // 56.
    const TKind& kind = Kinds[t - 52];
    FWindow.pcParams->setTabText(FWindow.pcParams->indexOf(tsEthernetModule), kind.Tab);
    grEthernetErrorHandling->setTitle(QString::fromStdString(kind.Protocol + ModuleText(4061)));
    if (kind.Hint)
        GroupBox12->setToolTip(QString::fromStdString(ModuleText(kind.Hint)));
    // For type 52, flags of 0x441 choose error item 1 and check cbDHCP by 0x400 and
    // cbEnableExtendedIO by 0x40. cbEnableeZekIO stays unchecked, as neither bit of 0x300 is set.
    const std::uint32_t flags = BlockRegister(FWindow.FEthernetSetupBlock, 6);
    grEthernetErrorHandling->SetItemIndex(static_cast<int>(flags & 1u));
    const bool ezek = (flags & 0x300u) != 0;
    // Type 54 falls to the default: it has the tab text, title, hint and error choice, but no
    // boxes to set from the flags.
    switch (t) {
    case 52:
        cbDHCP->setChecked(flags & 0x400u);
        cbEnableExtendedIO->setChecked(flags & 0x40u);
        cbEnableeZekIO->setChecked(ezek);
        EnableCyclicWords(true, cbEnableExtendedIO->isChecked());
        break;
    case 53:
        cbEthDSP402->setChecked(flags & 0x8u);
        cbEnableExtendedIO->setChecked(flags & 0x40u);
        // Both boxes must be set before this call, which reads them back. Flags of 0x48 check
        // both, so the first argument is false and the second true.
        EnableCyclicWords(!cbEthDSP402->isChecked(), cbEnableExtendedIO->isChecked());
        cbEnableeZekIO->setChecked(ezek);
        break;
    case 55:
        cbEthPwrBlnk->setChecked(flags & 0x4u);
        cbEnableeZekIO->setChecked(ezek);
        break;
    case 56:
        cbDHCP->setChecked(flags & 0x400u);
        cbEthMirrorReg->setChecked(flags & 0x20u);
        break;
    default: break;
    }
}

// The bytes after the type mean something different for each module, so labels are written only
// for types 1, 2 and 3. The five tabs are then all set, which hides the page of the former module.
void TModulePages::ShowFieldbusPages(int t, const TModuleInfo& info)
{
    if (t == 2) {
        FWindow.lblProfiAddress->setText(QString::number(info[2]));
        // The version is stored low byte first: 0x10, 0x02, 0, 0 gives 0x0210, or 528. The top
        // byte is made unsigned before its shift, as a value of 128 or more would otherwise reach
        // the sign bit of an int.
        FWindow.FModuleFirmwareVersion = static_cast<int>(info[3] | (info[4] << 8) | (info[5] << 16) |
                                                          (static_cast<std::uint32_t>(info[6]) << 24));
    } else if (t == 3) {
        lblStationAddr->setText(QString::number(info[2]));
        lblBaudrate->setText(QString::number(CanOpenBitRate(info[3] & 0x0F)) + " kbit");
    } else if (t == 1) {
        lblFormat->setText(info[2] == 0 ? QString("Custom") : QString::number(info[2]));
        // The high half of the byte is the main number and the low half the sub-number: 0x23 shows
        // as 2.3 and 0x2A as 2.10.
        lblVersion->setText(QString::number(info[3] >> 4) + "." + QString::number(info[3] & 0x0F));
        edRxAddress->setText(QString::number(info[4]));
        lblCurrentPowerup->setText(info[5] != 0 ? "Enabled" : "Disabled");
    }
    SetTab(tsProfi, t == 2);
    SetTab(tsCanOpen, t == 3);
    SetTab(tsDeviceNet, t == 5);
    SetTab(tsFS, t == 6);
    SetTab(tsRidaDID, t == 1);
}

// Sets the sheet, its menu, its titles and the editor's module record. The type is handled first
// and the motor family after it, so family 17 overrides what the type chose.
void TModulePages::SetProgrammingSheet(int t)
{
    IProgramEditor& editor = *FWindow.Peers().ProgramEditor;
    const std::vector<std::uint8_t> record(FModuleInfo.begin(), FModuleInfo.end());
    const int family = FWindow.FMotorFamily;
    QTabWidget* tabs = FWindow.pcParams;
    if (IsProgramModuleType(t)) {
        SetSheetVisible(FWindow, true);
        FWindow.zudZek->menuAction()->setVisible(true);
        tabs->setTabText(tabs->indexOf(FWindow.tsPlov), QString::fromStdString(FWindow.MsgText(2065)));
        gbPlov->setTitle(QString::fromStdString(FWindow.MsgText(2066)));
        // Offline, the last branch of this method hands over the record instead, unless the family
        // is 1 or 17.
        if (FWindow.FOnline)
            editor.SetModuleInfo(record);
        FWindow.FModuleFirmwareVersion = FModuleInfo[6];
    } else {
        // Only family 0 hides the sheet here. For other families it keeps its state, and the menu
        // is then matched to whatever that state is.
        if (family == 0)
            SetSheetVisible(FWindow, false);
        FWindow.zudZek->menuAction()->setVisible(SheetVisible(FWindow));
    }
    // This family works from the built-in record, whatever module was reported, so its record,
    // version 16 and titles replace those set above.
    if (family == 17) {
        editor.SetModuleInfo(std::vector<std::uint8_t>(FBuiltInZekInfo.begin(), FBuiltInZekInfo.end()));
        FWindow.FModuleFirmwareVersion = 16;
        SetSheetVisible(FWindow, true);
        FWindow.zudZek->menuAction()->setVisible(true);
        tabs->setTabText(tabs->indexOf(FWindow.tsPlov), "eZek");
        gbPlov->setTitle("eZek");
    } else if (family != 1 && !FWindow.FOnline) {
        editor.SetModuleInfo(record);
    }
}

} // namespace vx
