// The module information handler on a main window: the Ethernet page filled from the block,
// the control states by module type, the fieldbus pages, the programming sheet and the members
// the handler keeps.
#include "PagesFixture.h"

#include "mainwindow/dialogs/MacAddressDialog.h"
#include "modules/RadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace vxtest;

namespace {

// Feeds records and Ethernet blocks to the handler through Info and then reads the widgets and
// window members. Most tests call Switch first, because the register lists and several control
// states depend on the family as well as on the module type.
class ModuleInfo : public TPagesFixture {
protected:
    // A block as an EtherNet/IP module sends it.
    static vx::TEthernetBlock SampleBlock()
    {
        // Registers are counted from 1 and take four bytes each, most significant first: register
        // 32 starts at byte 124 and register 33 at byte 128. What is not set below stays 0.
        vx::TEthernetBlock block{};
        const std::uint8_t mac[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
        // The address fills bytes 2 to 7, the last six before register 3, so it is copied bytewise
        // and not through PutRegister.
        std::copy(std::begin(mac), std::end(mac), block.begin() + 2);
        PutRegister(block, 3, 0xC0A8000A);  // 192.168.0.10
        PutRegister(block, 4, 0xFFFFFF00);
        PutRegister(block, 5, 0xC0A80001);
        PutRegister(block, 6, 0x440);       // DHCP, 8 words
        PutRegister(block, 8, 0xFF000007);  // only the low 24 bits are shown
        PutRegister(block, 9, 0x00012345);
        PutRegister(block, 10, 30);
        // Chosen to reach different places in the selector lists: 10 is expected at index 8,
        // 458752 at 98, 999 is in no list, and the zeros stand for no selection.
        const std::uint32_t reads[8] = {35, 10, 458752, 999, 0, 0, 0, 0};
        const std::uint32_t writes[8] = {36, 983040, 0, 0, 0, 0, 0, 0};
        for (int k = 0; k < 8; ++k) {
            PutRegister(block, 16 + k, reads[k]);
            PutRegister(block, 24 + k, writes[k]);
        }
        PutRegister(block, 32, 0x01003039);  // serial 12345; byte 124 is not shown
        PutRegister(block, 33, 0x23010000);  // hardware 0x123, byte 128 least significant
        PutRegister(block, 34, 0x02050011);  // firmware 2.05, build 17
        return block;
    }
    // Words are counted from 1 here, as on the page, while the window's arrays start at 0: In(1)
    // is CyclicInput[0]. A k of 0 would wrap to a huge index.
    QComboBox* In(int k) const { return Window->CyclicInput[static_cast<std::size_t>(k - 1)]; }
    QComboBox* Out(int k) const { return Window->CyclicOutput[static_cast<std::size_t>(k - 1)]; }
};

// One full message traced from the raw block to the page, the MAC dialog, the members kept by the
// window and the counters of the display.
TEST_F(ModuleInfo, EtherNetIpBlockFillsThePage)
{
    Switch(0);
    const vx::TEthernetBlock block = SampleBlock();
    // Taken after Switch, so that only what Info causes is counted below.
    const int warnings = Display.Warnings, hints = Display.InfoHint;
    Info(RecordOf(52), &block);

    EXPECT_EQ(Pages->Label49->text(), "Firmware Version: V2.05 Build:17");
    EXPECT_EQ(Window->FModuleVersionText, "2.05");
    EXPECT_EQ(Pages->Label50->text(), "Hardware Version: V1.23");
    EXPECT_EQ(Pages->EIPAddr->text(), "192.168.  0. 10");
    EXPECT_EQ(Pages->EIPSubMask->text(), "255.255.255.  0");
    EXPECT_EQ(Pages->EIPDefGate->text(), "192.168.  0.  1");
    EXPECT_EQ(Pages->Label53->text(), "MAC: 00:11:22:33:44:55");
    EXPECT_EQ(Pages->FMacDialog->edMAC->displayText(), "00:11:22:33:44:55");
    // The dialog's OK took the address without the dialog being shown.
    EXPECT_EQ(Pages->FMacDialog->FEthAddrHigh, 0x1100);
    // The dialog keeps the address low byte first: bytes 00 11 become 0x1100 and 22 33 44 55
    // become 0x55443322.
    EXPECT_EQ(Pages->FMacDialog->FEthAddrLow, 0x55443322u);
    EXPECT_FALSE(Pages->FMacDialog->isVisible());
    EXPECT_EQ(Pages->Label54->text(), "Serialnumber: 12345");
    EXPECT_EQ(In(1)->currentText(), "35 - Error status");
    // The position in the list is not the register number: register 10 stands at index 8.
    EXPECT_EQ(In(2)->currentIndex(), 8);
    EXPECT_EQ(In(3)->currentIndex(), 98);
    // A register that the list does not hold selects nothing.
    EXPECT_EQ(In(4)->currentIndex(), -1);
    EXPECT_EQ(In(4)->currentText(), "");
    EXPECT_EQ(In(5)->currentText(), "0 - No Selection");
    // Register 983040 is the last of the 101 items.
    EXPECT_EQ(Out(2)->currentIndex(), 100);
    EXPECT_EQ(In(1)->count(), 101);
    // The alias is shown in decimal: 0x12345 is 74565.
    EXPECT_EQ(Pages->edEthStatAlias->text(), "74565");
    // Number fields are padded with blanks to three places, as the parts of the IP addresses are,
    // so the blanks belong to the expected text.
    EXPECT_EQ(Pages->edEthPollDiv->text(), "  7");
    EXPECT_EQ(Pages->edMbTcpTimeOut->text(), " 30");
    EXPECT_TRUE(Pages->cbDHCP->isChecked());
    // Bit 0x040 of register 6 ticks this box and also frees words 5 to 8, which is why the loop
    // below expects all eight pairs enabled.
    EXPECT_TRUE(Pages->cbEnableExtendedIO->isChecked());
    EXPECT_FALSE(Pages->cbEnableeZekIO->isChecked());
    EXPECT_EQ(Pages->grEthernetErrorHandling->ItemIndex(), 0);
    EXPECT_EQ(Pages->grEthernetErrorHandling->title(), "EthernetIP error handling");
    EXPECT_EQ(Pages->GroupBox12->toolTip(), "Class 4 hint");
    EXPECT_EQ(TabText(Pages->tsEthernetModule), "VOX00-EI (EthernetIP)");
    EXPECT_TRUE(TabShown(Pages->tsEthernetModule));
    EXPECT_TRUE(Pages->EthernetPageShown());
    for (int k = 1; k <= 8; ++k)
        EXPECT_TRUE(In(k)->isEnabled() && Out(k)->isEnabled()) << k;

    EXPECT_EQ(Window->FEthernetSetupBlock, block);
    EXPECT_EQ(Pages->FModuleInfo, RecordOf(52));
    EXPECT_EQ(Window->FModuleType, 52);
    EXPECT_EQ(Selection.ModulePresets, std::vector<int>{52});
    // Once by the window's part of the message, once by the pages' handler.
    EXPECT_EQ(Display.Warnings, warnings + 2);
    EXPECT_EQ(Display.InfoHint, hints + 1);
}

// Three messages in a row, each relying on what the one before left: the first sets the version
// text, the second brings the old layout and a new address, the third has no block at all.
TEST_F(ModuleInfo, OldFirmwareLayoutAndAMessageWithoutBlock)
{
    Switch(0);
    vx::TEthernetBlock block = SampleBlock();
    Info(RecordOf(52), &block);
    // Here the version is read low byte first, as the hardware version is: bytes 23 01 give 1.23,
    // and no build number is shown.
    PutRegister(block, 34, 0x23010000);
    PutRegister(block, 3, 0x0A000001);
    Info(RecordOf(52), &block);
    EXPECT_EQ(Pages->Label49->text(), "Firmware Version: V1.23");
    // The old layout leaves the version text as it was.
    EXPECT_EQ(Window->FModuleVersionText, "2.05");
    EXPECT_EQ(Pages->EIPAddr->text(), " 10.  0.  0.  1");

    // Without a block the kept one stays and the page is filled from it.
    Pages->EIPAddr->setText("1.2.3.4");
    Info(RecordOf(52));
    EXPECT_EQ(Window->FEthernetSetupBlock, block);
    EXPECT_EQ(Pages->EIPAddr->text(), " 10.  0.  0.  1");
    EXPECT_TRUE(TabShown(Pages->tsEthernetModule));
}

// Checks which controls are shown or enabled, as opposed to what they contain. The type decides
// most of it, but the family counts too: type 53 on family 6 loses the poll divider and gains the
// eZek box compared with family 0.
TEST_F(ModuleInfo, ControlStatesByModuleType)
{
    // Each flag is the expected state of one control or group after the message. PowerBlank stands
    // for both shown and enabled, Rockwell for Button8 being shown, and Address for the IP address
    // and gateway fields with their labels.
    struct TCase {
        int Type, Family;
        bool Dhcp, Rockwell, Alias, Poll, PowerBlank, Mirror, Dsp402, Extended, EtherCat, Address, ZekIo, Timeout;
    };
    const TCase cases[] = {
        {52, 0, true, true, false, false, false, false, false, true, false, true, false, false},
        {53, 0, false, false, true, true, false, false, true, true, true, false, false, false},
        {53, 6, false, false, true, false, false, false, true, true, true, false, true, false},
        {54, 0, false, false, false, false, false, false, false, false, false, true, false, false},
        {55, 14, false, false, false, false, true, false, false, false, false, true, true, false},
        {56, 0, true, false, false, false, false, true, false, false, false, true, false, true},
        {57, 0, false, false, false, false, false, false, false, false, false, true, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Type) + " on family " + std::to_string(c.Family));
        Switch(c.Family);
        // Hidden after Switch and before Info, so a row that expects the box shown proves that the
        // message showed it.
        Pages->cbEnableeZekIO->setVisible(false);
        // With an empty block no option flag is set, so the expected states follow from type and
        // family alone.
        const vx::TEthernetBlock block{};
        Info(RecordOf(c.Type), &block);
        EXPECT_EQ(Pages->cbDHCP->isEnabled(), c.Dhcp);
        // isHidden tells whether the control itself was hidden; isVisible would also be false
        // whenever the window or the tab around it is not on screen.
        EXPECT_EQ(!Pages->Button8->isHidden(), c.Rockwell);
        EXPECT_EQ(Pages->lblEthStatAlias->isEnabled(), c.Alias);
        EXPECT_EQ(Pages->edEthStatAlias->isEnabled(), c.Alias);
        EXPECT_EQ(Pages->lblEthPoll->isEnabled(), c.Poll);
        EXPECT_EQ(Pages->edEthPollDiv->isEnabled(), c.Poll);
        EXPECT_EQ(!Pages->cbEthPwrBlnk->isHidden(), c.PowerBlank);
        EXPECT_EQ(Pages->cbEthPwrBlnk->isEnabled(), c.PowerBlank);
        EXPECT_EQ(!Pages->cbEthMirrorReg->isHidden(), c.Mirror);
        EXPECT_EQ(!Pages->cbEthDSP402->isHidden(), c.Dsp402);
        EXPECT_EQ(!Pages->cbEnableExtendedIO->isHidden(), c.Extended);
        // These five belong together: the EtherCAT status group, the two panels and their labels
        // appear for type 53 and are hidden for the other types in the table.
        for (QWidget* part : {static_cast<QWidget*>(Pages->gbEtherCatStatus), Window->pnDistClk, Window->pnMotorSync,
                              static_cast<QWidget*>(Pages->lblDistClk), static_cast<QWidget*>(Pages->lblMotorSync)})
            EXPECT_EQ(!part->isHidden(), c.EtherCat) << part->objectName().toStdString();
        for (QWidget* part : {static_cast<QWidget*>(Pages->Label38), static_cast<QWidget*>(Pages->EIPAddr),
                              static_cast<QWidget*>(Pages->Label40), static_cast<QWidget*>(Pages->EIPDefGate)})
            EXPECT_EQ(part->isEnabled(), c.Address);
        EXPECT_EQ(!Pages->cbEnableeZekIO->isHidden(), c.ZekIo);
        EXPECT_EQ(Pages->lblMbTimeout->isEnabled(), c.Timeout);
        EXPECT_EQ(Pages->edMbTcpTimeOut->isEnabled(), c.Timeout);
        // Type 57 is handled as an Ethernet module, yet it is the one row whose page stays hidden.
        EXPECT_EQ(TabShown(Pages->tsEthernetModule), c.Type != 57);
        EXPECT_EQ(Window->FModuleType, c.Type);
    }
}

// Checks how register 6 is read for each type. The same register ticks different boxes, and a type
// looks only at the flags it knows.
TEST_F(ModuleInfo, OptionFlagsAndCaptionsByModuleType)
{
    // Word1Enabled and Word6Enabled stand for the two halves of the cyclic words, since words 5 to
    // 8 can be locked while the first four stay free.
    struct TCase {
        int Type;
        std::uint32_t Flags;
        const char* Tab;
        const char* ErrorCaption;
        const char* Hint;
        int ErrorItem;
        bool Dhcp, Extended, ZekIo, Dsp402, PowerBlank, Mirror;
        bool Word1Enabled, Word6Enabled;
    };
    // Row 0x049 is 0x040 for the extended words, 0x008 for DSP402 and 0x001 for error item 1. Row
    // 0x700 lacks 0x040, so word 6 is locked. The rows must stay in this order, because the last
    // one expects the hint that the rows before it set.
    const TCase cases[] = {
        {52, 0x700, "VOX00-EI (EthernetIP)", "EthernetIP error handling", "Class 4 hint", 0,
         true, false, true, false, false, false, true, false},
        {53, 0x049, "VOX00-EC (EtherCAT)", "EtherCAT error handling", "Cyclic hint", 1,
         false, true, false, true, false, false, false, false},
        {53, 0x240, "VOX00-EC (EtherCAT)", "EtherCAT error handling", "Cyclic hint", 0,
         false, true, true, false, false, false, true, true},
        {54, 0x001, "VOX00-EL (PowerLink)", "PowerLink error handling", "Cyclic hint", 1,
         false, false, false, false, false, false, true, true},
        {55, 0x104, "VOX00-EP (ProfiNet)", "ProfiNet error handling", "Cyclic hint", 0,
         false, false, true, false, true, false, true, true},
        // The hint stays what the type before set; the words are disabled.
        {56, 0x420, "VOX00-EM (ModbusTCP)", "ModbusTCP error handling", "Cyclic hint", 0,
         true, false, false, false, false, true, false, false},
    };
    // Called once and not per row, so that the hint carries over from one type to the next.
    Switch(0);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Type);
        // Every box starts unchecked; a box the type does not name keeps its state.
        for (QCheckBox* box : {Pages->cbDHCP, Pages->cbEnableExtendedIO, Pages->cbEnableeZekIO, Pages->cbEthDSP402,
                               Pages->cbEthPwrBlnk, Pages->cbEthMirrorReg})
            box->setChecked(false);
        // Only the flags are filled in, which keeps addresses and cyclic registers out of the
        // result.
        vx::TEthernetBlock block{};
        PutRegister(block, 6, c.Flags);
        Info(RecordOf(c.Type), &block);
        EXPECT_EQ(TabText(Pages->tsEthernetModule), c.Tab);
        EXPECT_EQ(Pages->grEthernetErrorHandling->title(), c.ErrorCaption);
        EXPECT_EQ(Pages->GroupBox12->toolTip(), c.Hint);
        EXPECT_EQ(Pages->grEthernetErrorHandling->ItemIndex(), c.ErrorItem);
        EXPECT_EQ(Pages->cbDHCP->isChecked(), c.Dhcp);
        EXPECT_EQ(Pages->cbEnableExtendedIO->isChecked(), c.Extended);
        EXPECT_EQ(Pages->cbEnableeZekIO->isChecked(), c.ZekIo);
        EXPECT_EQ(Pages->cbEthDSP402->isChecked(), c.Dsp402);
        EXPECT_EQ(Pages->cbEthPwrBlnk->isChecked(), c.PowerBlank);
        EXPECT_EQ(Pages->cbEthMirrorReg->isChecked(), c.Mirror);
        // With 0x049 type 53 locks both words, with 0x240 neither: the rows differ in the DSP402
        // flag. One input and one output are sampled so that both columns are covered.
        EXPECT_EQ(Window->CyclicInput[0]->isEnabled(), c.Word1Enabled);
        EXPECT_EQ(Window->CyclicOutput[5]->isEnabled(), c.Word6Enabled);
    }
}

// Types 56 and 57 both depart from the usual handling of the selectors. The second message follows
// the first on the same window, so it also shows that the boxes are enabled again.
TEST_F(ModuleInfo, ModbusTcpShowsTheFirstItemsDisabledAndFastIoKeepsThePageHidden)
{
    Switch(0);
    vx::TEthernetBlock block{};
    PutRegister(block, 16, 35);
    PutRegister(block, 24, 36);
    // A text no type sets, so finding it again proves that type 56 leaves the hint alone.
    Pages->GroupBox12->setToolTip("earlier hint");
    Info(RecordOf(56), &block);
    for (std::size_t k = 0; k < 8; ++k)
        for (QComboBox* combo : {Window->CyclicInput[k], Window->CyclicOutput[k]}) {
            // The block names registers 35 and 36 for the first pair, yet item 0 is expected: the
            // selection is not taken from the block for this type.
            EXPECT_EQ(combo->currentIndex(), 0) << k;
            EXPECT_FALSE(combo->isEnabled()) << k;
        }
    EXPECT_EQ(Pages->GroupBox12->toolTip(), "earlier hint");

    // Fast I/O: the lists are refilled from the family, the page hides.
    Window->CyclicInput[0]->clear();
    // Only the first input list was emptied, so its 101 items must come from a refill during this
    // message.
    Info(RecordOf(57), &block);
    EXPECT_EQ(Window->CyclicInput[0]->count(), 101);
    EXPECT_TRUE(Window->CyclicInput[0]->isEnabled());
    EXPECT_FALSE(TabShown(Pages->tsEthernetModule));
}

// Goes through the fieldbus types on one window without resetting the tabs, so each check of the
// shown tabs also proves that the page of the previous type was hidden. The pairs given to
// RecordOf are byte index and value.
TEST_F(ModuleInfo, FieldbusPagesFromTheRecord)
{
    Switch(0);
    QWidget* const tabs[] = {Pages->tsEthernetModule, Pages->tsProfi, Pages->tsCanOpen,
                             Pages->tsDeviceNet,      Pages->tsFS,    Pages->tsRidaDID};
    // Collects names in the order of the array above and not in that of the tab bar.
    auto shown = [&] {
        std::vector<std::string> names;
        for (QWidget* tab : tabs)
            if (TabShown(tab))
                names.push_back(tab->objectName().toStdString());
        return names;
    };
    Info(RecordOf(3, {{2, 17}, {3, 0x14}}));
    EXPECT_EQ(Pages->lblStationAddr->text(), "17");
    EXPECT_EQ(Pages->lblBaudrate->text(), "125 kbit");
    EXPECT_EQ(shown(), std::vector<std::string>{"tsCanOpen"});
    // Byte 3 now holds a code shown as 0 kbit; the 125 kbit of the message before must not remain.
    Info(RecordOf(3, {{3, 0x0B}}));
    EXPECT_EQ(Pages->lblBaudrate->text(), "0 kbit");

    // Byte 3 is split into its two hex digits, so 0x12 reads 1.2. Format 0 has a name of its own,
    // while format 3 further down is shown as a number.
    Info(RecordOf(1, {{2, 0}, {3, 0x12}, {4, 9}, {5, 1}}));
    EXPECT_EQ(Pages->lblFormat->text(), "Custom");
    EXPECT_EQ(Pages->lblVersion->text(), "1.2");
    EXPECT_EQ(Pages->edRxAddress->text(), "9");
    EXPECT_EQ(Pages->lblCurrentPowerup->text(), "Enabled");
    EXPECT_EQ(shown(), std::vector<std::string>{"tsRidaDID"});
    Info(RecordOf(1, {{2, 3}, {5, 0}}));
    EXPECT_EQ(Pages->lblFormat->text(), "3");
    EXPECT_EQ(Pages->lblCurrentPowerup->text(), "Disabled");

    // The firmware version comes low byte first: 0x34 in byte 3 and 0x12 in byte 4 make 0x1234.
    Info(RecordOf(2, {{2, 5}, {3, 0x34}, {4, 0x12}, {5, 0}, {6, 0}}));
    EXPECT_EQ(Window->lblProfiAddress->text(), "5");
    EXPECT_EQ(Window->FModuleFirmwareVersion, 0x1234);
    EXPECT_EQ(shown(), std::vector<std::string>{"tsProfi"});
    Info(RecordOf(5));
    EXPECT_EQ(shown(), std::vector<std::string>{"tsDeviceNet"});
    Info(RecordOf(6));
    EXPECT_EQ(shown(), std::vector<std::string>{"tsFS"});
    EXPECT_EQ(TabText(Pages->tsFS), "VOX00-FS");

    // Types no branch names hide all six module tabs.
    for (int type : {0, 50, 51}) {
        const vx::TEthernetBlock block{};
        // Brings the Ethernet tab up first; without it, finding no tab afterwards would not show
        // that the second message hides anything.
        Info(RecordOf(52), &block);
        Info(RecordOf(type));
        EXPECT_EQ(shown(), std::vector<std::string>{}) << type;
        EXPECT_EQ(Window->FModuleType, type);
    }
}

// Two results are followed together: whether the programming sheet and its menu show, and which
// record reaches the editor. Both depend on the module type, the family and on being online.
TEST_F(ModuleInfo, ProgrammingSheetAndEditorByModuleAndFamily)
{
    QTabWidget* tabs = Window->pcParams;
    // Asks the tab bar and not the sheet widget, which would also count as invisible whenever
    // another tab is in front.
    auto sheetShown = [&] { return tabs->isTabVisible(tabs->indexOf(Window->tsPlov)); };
    Switch(0);
    // A programmable module online: the record goes to the editor.
    Window->FOnline = true;
    // Emptied before the message, so whatever is found afterwards was delivered by this one.
    Editor.ModuleInfo.clear();
    Info(RecordOf(7, {{2, 0x00}, {3, 0x40}, {6, 0x21}}));
    EXPECT_TRUE(sheetShown());
    EXPECT_TRUE(Window->zudZek->menuAction()->isVisible());
    EXPECT_EQ(Editor.ModuleInfo.size(), 102u);
    EXPECT_EQ(Editor.ModuleInfo[0], 7);
    EXPECT_EQ(Editor.ModuleInfo[3], 0x40);
    // For this type the version is in byte 6, unlike type 2, which has it in bytes 3 and 4.
    EXPECT_EQ(Window->FModuleFirmwareVersion, 0x21);
    // Another module on family 0 hides the sheet and its menu.
    Editor.ModuleInfo.clear();
    Info(RecordOf(3));
    EXPECT_FALSE(sheetShown());
    EXPECT_FALSE(Window->zudZek->menuAction()->isVisible());
    EXPECT_TRUE(Editor.ModuleInfo.empty());
    // Offline the record always reaches the editor.
    Window->FOnline = false;
    Info(RecordOf(3));
    ASSERT_EQ(Editor.ModuleInfo.size(), 102u);
    EXPECT_EQ(Editor.ModuleInfo[0], 3);

    // Family 17: the built-in eZek whatever module is reported.
    Switch(17);
    Window->FOnline = true;
    // An empty slot, a fieldbus module and an Ethernet module must all give the same result.
    for (int type : {0, 3, 52}) {
        SCOPED_TRACE(type);
        Editor.ModuleInfo.clear();
        const vx::TEthernetBlock block{};
        Info(RecordOf(type), &block);
        EXPECT_TRUE(sheetShown());
        EXPECT_EQ(tabs->tabText(tabs->indexOf(Window->tsPlov)), "eZek");
        EXPECT_EQ(Pages->gbPlov->title(), "eZek");
        // Byte 0 stays 0 even when 52 is reported, so the editor gets a record made for the
        // built-in unit and not the module's own. Byte 6 again supplies the firmware version, here
        // 16.
        const std::vector<std::uint8_t> builtIn = {0, 0, 0x00, 0x40, 0, 0x11, 16};
        ASSERT_EQ(Editor.ModuleInfo.size(), 102u);
        EXPECT_EQ(std::vector<std::uint8_t>(Editor.ModuleInfo.begin(), Editor.ModuleInfo.begin() + 7), builtIn);
        // The 7 bytes above and these 95 zeros make up the full 102, so nothing of the reported
        // record slips through.
        EXPECT_EQ(std::count(Editor.ModuleInfo.begin() + 7, Editor.ModuleInfo.end(), 0), 95);
        EXPECT_EQ(Window->FModuleFirmwareVersion, 16);
    }
    // Serial number label hidden on family 17.
    EXPECT_TRUE(Pages->Label54->isHidden());
}

// The selectors follow the family even when no module message arrives: Switch alone must replace
// the items and the selection.
TEST_F(ModuleInfo, FamilySwitchRefillsTheSelectors)
{
    Switch(0);
    // Moved off item 0 beforehand, so the index 0 expected below proves a reset.
    Window->CyclicInput[3]->setCurrentIndex(5);
    Switch(6);
    for (std::size_t k = 0; k < 8; ++k)
        for (QComboBox* combo : {Window->CyclicInput[k], Window->CyclicOutput[k]}) {
            EXPECT_EQ(combo->count(), 88);
            EXPECT_EQ(combo->currentIndex(), 0);
        }
    // Family 6 has 88 items against 101 on family 0, so the same register moves from index 100 to
    // 87.
    EXPECT_EQ(Window->CyclicOutput[7]->itemText(87), "983040 - General command");
    // A family without cyclic registers must leave the boxes empty and not keep the list of family
    // 6.
    Switch(1);
    EXPECT_EQ(Window->CyclicInput[0]->count(), 0);
    EXPECT_TRUE(Pages->GetCyclicRegisterList(true).empty());
}

// A module picked by hand goes through the same page handling as a reported one, but there is no
// message to bring a block.
TEST_F(ModuleInfo, OfflineSelectionOfAModule)
{
    Switch(0);
    // Written straight into the kept block, which is the source the page is filled from here.
    PutRegister(Window->FEthernetSetupBlock, 3, 0x0A000002);
    PutRegister(Window->FEthernetSetupBlock, 16, 35);
    // The module type travels in the upper 16 bits of the selection's result.
    Selection.Result = 52u << 16;
    Window->Selectfileconfiguration1Click();
    EXPECT_EQ(Window->FModuleType, 52);
    EXPECT_TRUE(TabShown(Pages->tsEthernetModule));
    EXPECT_EQ(Pages->EIPAddr->text(), " 10.  0.  0.  2");
    EXPECT_EQ(Window->CyclicInput[0]->currentText(), "35 - Error status");

    // The second choice must also take down the Ethernet page that the first one opened.
    Selection.Result = 5u << 16;
    Window->Selectfileconfiguration1Click();
    EXPECT_EQ(Window->FModuleType, 5);
    EXPECT_TRUE(TabShown(Pages->tsDeviceNet));
    EXPECT_FALSE(TabShown(Pages->tsEthernetModule));
}

} // namespace
