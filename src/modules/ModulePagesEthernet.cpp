// The Ethernet module page: module information, the address fields, the protocol options, the
// cyclic words and the status groups. The module information handler fills it.
#include "modules/ModulePages.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/dialogs/MacAddressDialog.h"
#include "mainwindow/dialogs/PlcAssistance.h"
#include "modules/CyclicZupHelp.h"
#include "modules/NamedWidget.h"
#include "modules/RadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vx {
namespace {

// Builds the Ethernet tab as two columns: information, address settings, error handling and
// protocol options on the left, cyclic words and module status on the right. BuildEthernetPage
// leads; its three helpers create the group boxes and leave them in members, and it then places
// them in the columns, so each helper must run before its boxes are added. The cyclic combo boxes
// and the two lamps belong to the window's own members and are moved into this page rather than
// created. Signals are wired once the widgets exist, and the tab is added hidden at the very end.
QLineEdit* Field(const char* name, int width, const char* hint, QWidget* parent)
{
    auto* field = Named(new QLineEdit(parent), name);
    field->setMaxLength(width);
    field->setAlignment(Qt::AlignLeft);
    field->setToolTip(hint);
    return field;
}

} // namespace

void TModulePages::BuildEthernetPage()
{
    QTabWidget* tabs = FWindow.pcParams;
    tsEthernetModule = Named(new QWidget(tabs), "tsEthernetModule");
    auto* columns = new QHBoxLayout(tsEthernetModule);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    // The stretch of 1 gives spare width to the right column, where the word selectors and the log
    // sit; the left one keeps to its natural width.
    columns->addLayout(right, 1);

    GroupBox1 = Named(new QGroupBox("Module information", tsEthernetModule), "GroupBox1");
    auto* info = new QVBoxLayout(GroupBox1);
    Label49 = NamedLabel("Label49", "Firmware Version", GroupBox1);
    Label50 = NamedLabel("Label50", "Hardware Version", GroupBox1);
    Label53 = NamedLabel("Label53", "MAC", GroupBox1);
    Label54 = NamedLabel("Label54", "Serialnumber", GroupBox1);
    for (QLabel* label : {Label49, Label50, Label53, Label54})
        info->addWidget(label);
    left->addWidget(GroupBox1);
    // This sets GroupBox13, grEthernetErrorHandling and GroupBox17 without placing them in the
    // column. The next three lines do that, and their order is the order on screen.
    BuildEthernetSettings(tsEthernetModule);
    left->addWidget(GroupBox13);
    left->addWidget(grEthernetErrorHandling);
    left->addWidget(GroupBox17);
    left->addStretch(1);
    BuildCyclicGroup(tsEthernetModule);
    right->addWidget(GroupBox12);
    BuildStatusGroups(tsEthernetModule);
    right->addWidget(GroupBox10, 1);

    // The handlers of Button8 and btCyclicHelp dereference FPlcAssistance and frmCyclicZupHelp
    // without a null test, so both must exist before a click can arrive.
    FMacDialog = new TForm7(&FWindow);
    FPlcAssistance = new TfrmPLCAssistance(&FWindow);
    frmCyclicZupHelp = new TfrmCyclicZupHelp(&FWindow);
    WireEthernetPage();
    const int index = tabs->addTab(tsEthernetModule, "EthernetModule");
    // The tab stays hidden until a later step shows it; IdentityOfflinePages does so for an
    // Ethernet module type or when hidden pages are to be shown.
    tabs->setTabVisible(index, false);
}

// Creates three sibling boxes with the page as parent. The caller puts them in its column, so none
// of them is nested in another.
void TModulePages::BuildEthernetSettings(QWidget* page)
{
    GroupBox13 = Named(new QGroupBox("Ethernet settings", page), "GroupBox13");
    auto* grid = new QGridLayout(GroupBox13);
    Label38 = NamedLabel("Label38", "IP address", GroupBox13);
    Label39 = NamedLabel("Label39", "Subnet mask", GroupBox13);
    Label40 = NamedLabel("Label40", "Default gateway", GroupBox13);
    EIPAddr = Field("EIPAddr", 15, "", GroupBox13);
    EIPSubMask = Field("EIPSubMask", 15, "", GroupBox13);
    EIPDefGate = Field("EIPDefGate", 15, "", GroupBox13);
    const std::pair<QLabel*, QLineEdit*> rows[] = {{Label38, EIPAddr}, {Label39, EIPSubMask}, {Label40, EIPDefGate}};
    int row = 0;
    for (const auto& [label, field] : rows) {
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row++, 1);
        // Going through SetFieldText instead of setText gives the starting value the same layout
        // that the field gets later when it is left.
        SetFieldText(field, "0.0.0.0");
    }
    // The row counter has reached 3 after the three address rows, so the box takes row 3 across
    // both columns.
    cbDHCP = Named(new QCheckBox("Use DHCP to optain IP address", GroupBox13), "cbDHCP");
    grid->addWidget(cbDHCP, row, 0, 1, 2);

    // The order of the two items matters, since EthernetPageEntries passes on the index and not
    // the text: 0 is passive mode, 1 is velocity 0. RegisterTexts later refills the items in the
    // same order.
    grEthernetErrorHandling = Named(
        new TRadioGroup("Ethernet error handling", {"Motor set \"Passive mode\"", "Motor set velocity = 0"}, page),
        "grEthernetErrorHandling");

    GroupBox17 = Named(new QGroupBox("Protocol settings", page), "GroupBox17");
    auto* options = new QGridLayout(GroupBox17);
    lblEthStatAlias = NamedLabel("lblEthStatAlias", "Station alias", GroupBox17);
    lblEthPoll = NamedLabel("lblEthPoll", "Poll division", GroupBox17);
    lblMbTimeout = NamedLabel("lblMbTimeout", "ModbusTCP time-out (x100 ms)", GroupBox17);
    edEthStatAlias = Field("edEthStatAlias", 5, "Range: 0-65535", GroupBox17);
    edEthPollDiv = Field("edEthPollDiv", 3, "Only for Vox50-141, Range: 0-255", GroupBox17);
    edMbTcpTimeOut = Field("edMbTcpTimeOut", 3, "Only for Vox50-141, Range: 0-255", GroupBox17);
    const std::pair<QLabel*, QLineEdit*> numbers[] = {
        {lblEthStatAlias, edEthStatAlias}, {lblEthPoll, edEthPollDiv}, {lblMbTimeout, edMbTcpTimeOut}};
    // Counting starts again because this is another grid: the number fields take rows 0 to 2 and
    // the four check boxes rows 3 to 6.
    row = 0;
    for (const auto& [label, field] : numbers) {
        options->addWidget(label, row, 0);
        options->addWidget(field, row++, 1);
        // The widths 5 and 3 differ from 15, so this takes the number layout with the field's own
        // width.
        SetFieldText(field, "0");
    }
    cbEthPwrBlnk = Named(new QCheckBox("Powerup with blank 'Name of station'", GroupBox17), "cbEthPwrBlnk");
    cbEthMirrorReg = Named(new QCheckBox("Mirror module registers at addr. 0x300", GroupBox17), "cbEthMirrorReg");
    cbEthDSP402 = Named(new QCheckBox("Enable DSP402 drive profile", GroupBox17), "cbEthDSP402");
    cbEnableeZekIO = Named(new QCheckBox("Use I/O in eZek", GroupBox17), "cbEnableeZekIO");
    for (QCheckBox* box : {cbEthPwrBlnk, cbEthMirrorReg, cbEthDSP402, cbEnableeZekIO})
        options->addWidget(box, row++, 0, 1, 2);
    // Hidden from the start, the box is still unchecked and so is read as false until something
    // checks it.
    cbEnableeZekIO->setVisible(false);
}

void TModulePages::BuildCyclicGroup(QWidget* page)
{
    GroupBox12 = Named(new QGroupBox("Cyclic data setup", page), "GroupBox12");
    auto* group = new QVBoxLayout(GroupBox12);
    cbEnableExtendedIO = Named(new QCheckBox("Enable 8 cyclic R/W words", GroupBox12), "cbEnableExtendedIO");
    group->addWidget(cbEnableExtendedIO);
    GroupBox11 = Named(new QGroupBox("Cyclic words", GroupBox12), "GroupBox11");
    group->addWidget(GroupBox11);
    auto* words = new QGridLayout(GroupBox11);
    // The label names follow no formula, so tables map them: word 5 is Label51 and word 6 is
    // Label67. For the write words the last three even run backwards, Label73, Label72, Label71.
    // The position in the table decides the word, so entries must not be sorted.
    static constexpr const char* ReadNames[8] = {"Label41", "Label42", "Label43", "Label44",
                                                 "Label51", "Label67", "Label69", "Label70"};
    static constexpr const char* WriteNames[8] = {"Label45", "Label46", "Label47", "Label48",
                                                  "Label52", "Label73", "Label72", "Label71"};
    static constexpr const char* InputNames[8] = {"CyclicInput1", "CyclicInput2", "CyclicInput3", "CyclicInput4",
                                                  "CyclicInput5", "CyclicInput6", "CyclicInput7", "CyclicInput8"};
    static constexpr const char* OutputNames[8] = {"CyclicOutput1", "CyclicOutput2", "CyclicOutput3",
                                                   "CyclicOutput4", "CyclicOutput5", "CyclicOutput6",
                                                   "CyclicOutput7", "CyclicOutput8"};
    for (std::size_t i = 0; i < 8; ++i) {
        const QString number = QString::number(i + 1);
        ReadWordLabels[i] = NamedLabel(ReadNames[i], "Read Word " + number, GroupBox11);
        WriteWordLabels[i] = NamedLabel(WriteNames[i], "Write Word " + number, GroupBox11);
        // These combo boxes already exist in the window's arrays, and the same pointers are used
        // by the page's handlers. They are moved here, not replaced, so code that reaches them
        // through the window keeps working.
        QComboBox* input = FWindow.CyclicInput[i];
        QComboBox* output = FWindow.CyclicOutput[i];
        for (auto [combo, name] : {std::pair{input, InputNames[i]}, std::pair{output, OutputNames[i]}}) {
            // Qt hides a widget when its parent changes, which is why the loop ends with show().
            combo->setParent(GroupBox11);
            combo->setObjectName(name);
            // Typing needs an editable box, and only an editable one has the line edit that
            // WireEthernetPage connects to.
            combo->setEditable(true);
            // Without this, pressing Enter on a typed text would add it to the list as a new
            // entry.
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setMinimumContentsLength(24);
            combo->show();
        }
        const int row = static_cast<int>(i);
        words->addWidget(ReadWordLabels[i], row, 0);
        words->addWidget(input, row, 1);
        words->addWidget(WriteWordLabels[i], row, 2);
        words->addWidget(output, row, 3);
    }
    auto* buttons = new QHBoxLayout;
    btCyclicHelp = Named(new QPushButton("Help", GroupBox12), "btCyclicHelp");
    Button5 = Named(new QPushButton("Apply and save", GroupBox12), "Button5");
    Button8 = Named(new QPushButton("Rockwell settings info", GroupBox12), "Button8");
    for (QPushButton* button : {btCyclicHelp, Button5, Button8})
        buttons->addWidget(button);
    buttons->addStretch(1);
    group->addLayout(buttons);
}

// Builds the log and, nested below it, the EtherCAT group. The lamps come from the window and must
// exist by now, as they are dereferenced directly.
void TModulePages::BuildStatusGroups(QWidget* page)
{
    GroupBox10 = Named(new QGroupBox("Module status", page), "GroupBox10");
    auto* status = new QVBoxLayout(GroupBox10);
    EIPStatus = NamedLabel("EIPStatus", "", GroupBox10);
    status->addWidget(EIPStatus);
    meEtherNetIPDB = Named(new QPlainTextEdit(GroupBox10), "meEtherNetIPDB");
    meEtherNetIPDB->setReadOnly(true);
    // The log takes the spare height of the group, while the button and the EtherCAT group below
    // it keep their own.
    status->addWidget(meEtherNetIPDB, 1);
    Button3 = Named(new QPushButton("Clear Log", GroupBox10), "Button3");
    status->addWidget(Button3, 0, Qt::AlignLeft);

    gbEtherCatStatus = Named(new QGroupBox("EtherCAT status", GroupBox10), "gbEtherCatStatus");
    auto* grid = new QGridLayout(gbEtherCatStatus);
    FWindow.pnDistClk->setParent(gbEtherCatStatus);
    FWindow.pnMotorSync->setParent(gbEtherCatStatus);
    // Hidden until an EtherCAT module is reported: the value dispatch colours a shown lamp.
    for (QWidget* lamp : {FWindow.pnDistClk, FWindow.pnMotorSync}) {
        lamp->setFixedSize(16, 16);
        lamp->hide();
    }
    lblDistClk = NamedLabel("lblDistClk", "Distributed clock", gbEtherCatStatus);
    lblMotorSync = NamedLabel("lblMotorSync", "Motor sync", gbEtherCatStatus);
    grid->addWidget(FWindow.pnDistClk, 0, 0);
    grid->addWidget(lblDistClk, 0, 1);
    grid->addWidget(FWindow.pnMotorSync, 1, 0);
    grid->addWidget(lblMotorSync, 1, 1);
    lblESMState = NamedLabel("lblESMState", "", gbEtherCatStatus);
    lblCIA402State = NamedLabel("lblCIA402State", "", gbEtherCatStatus);
    lblOPState = NamedLabel("lblOPState", "", gbEtherCatStatus);
    lblIP_IST = NamedLabel("lblIP_IST", "", gbEtherCatStatus);
    lblSM_IST = NamedLabel("lblSM_IST", "", gbEtherCatStatus);
    lblGW_IST = NamedLabel("lblGW_IST", "", gbEtherCatStatus);
    // The lamps with their captions fill rows 0 and 1, so the six state labels follow in rows 2 to
    // 7, each across both columns. They start empty.
    int row = 2;
    for (QLabel* label : {lblESMState, lblCIA402State, lblOPState, lblIP_IST, lblSM_IST, lblGW_IST})
        grid->addWidget(label, row++, 0, 1, 2);
    status->addWidget(gbEtherCatStatus);
    // The lamps were also hidden one by one, so showing this group later does not bring them up by
    // itself.
    gbEtherCatStatus->setVisible(false);
}

} // namespace vx
