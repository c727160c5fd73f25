// The lamps, status labels, debug logs and buttons of the ProfiBus, RidaDID, CANopen,
// DeviceNet and FS pages.
#include "modules/ModulePages.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/dialogs/DeviceNetParameters.h"
#include "modules/FSSetup.h"
#include "modules/ListSelection.h"
#include "ui/LanguageTargets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx {
namespace {

// Creates the controls that the status handlers write to, puts them into the existing pages and
// groups, and links their texts to the language system. BuildStatusControls needs those pages and
// groups beforehand, because it uses them as parents and adds to their layouts. It also makes the
// two setup dialogs and ends by setting the default texts. RegisterStatusTexts must come after it,
// since it hands out the finished controls and dialogs. A lamp starts disabled, which means off,
// and labels that show a value are enabled afterwards.
QLabel* Lamp(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setEnabled(false);
    return label;
}

// Read-only stops typing by the user, while the handlers and the Clear buttons can still change
// the text.
QPlainTextEdit* Log(const char* name, QWidget* parent)
{
    auto* log = new QPlainTextEdit(parent);
    log->setObjectName(name);
    log->setReadOnly(true);
    return log;
}

QPushButton* Button(const char* name, const char* text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

// Reuses the group's grid so that new cells join those already there. The group must have a grid
// or no layout at all, because a widget keeps its first layout and would not take a second.
QGridLayout* GridOf(QGroupBox* group)
{
    if (auto* grid = qobject_cast<QGridLayout*>(group->layout()))
        return grid;
    return new QGridLayout(group);
}

// A log with its buttons below it, added to a page's column.
void AddLog(QWidget* page, QPlainTextEdit* log, std::initializer_list<QPushButton*> buttons)
{
    page->layout()->addWidget(log);
    auto* row = new QHBoxLayout;
    for (QPushButton* button : buttons)
        row->addWidget(button);
    // The stretch takes the space to the right, so the buttons stay together at the left.
    row->addStretch(1);
    // Inserting at count() makes the row the last item, directly below the log just added.
    if (auto* column = qobject_cast<QVBoxLayout*>(page->layout()))
        column->insertLayout(column->count(), row);
}

} // namespace

void TModulePages::BuildStatusControls()
{
    QGridLayout* profi = GridOf(GroupBox5);
    lblProfiStatus = Lamp("lblProfiStatus", "", GroupBox5);
    // This label shows a text and not an on or off state, so it must not keep the grey look of a
    // lamp.
    lblProfiStatus->setEnabled(true);
    profi->addWidget(lblProfiStatus, 1, 1);
    QGridLayout* motor = GridOf(GroupBox6);
    lblError = Lamp("lblError", "Error", GroupBox6);
    lblInPosition = Lamp("lblInPosition", "In position", GroupBox6);
    lblAccelerating = Lamp("lblAccelerating", "Accelerating", GroupBox6);
    lblDecelerating = Lamp("lblDecelerating", "Decelerating", GroupBox6);
    int column = 0;
    for (QLabel* lamp : {lblError, lblInPosition, lblAccelerating, lblDecelerating})
        motor->addWidget(lamp, 0, column++);
    // Names and captions count from 1 but bits from 0: lblIN[0] is named lblIN1, reads IN1 and
    // follows bit 0.
    for (std::size_t i = 0; i < lblIN.size(); ++i) {
        lblIN[i] = Lamp(QString("lblIN%1").arg(i + 1), QString("IN%1").arg(i + 1), GroupBox6);
        motor->addWidget(lblIN[i], 1, static_cast<int>(i));
    }
    lblNL = Lamp("lblNL", "NL", GroupBox6);
    lblPL = Lamp("lblPL", "PL", GroupBox6);
    motor->addWidget(lblNL, 2, 0);
    motor->addWidget(lblPL, 2, 1);

    auto* nano = new QGroupBox("Status", tsRidaDID);
    nano->setObjectName("gbRidaDIDStatus");
    auto* nanoGrid = new QGridLayout(nano);
    lblNanoState = Lamp("lblNanoState", "0", nano);
    lblNanoState->setEnabled(true);
    nanoGrid->addWidget(new QLabel("State:", nano), 0, 0);
    nanoGrid->addWidget(lblNanoState, 0, 1);
    for (std::size_t i = 0; i < lblNanoIN.size(); ++i) {
        lblNanoIN[i] = Lamp(QString("lblNanoIN%1").arg(i + 1), QString("IN%1").arg(i + 1), nano);
        nanoGrid->addWidget(lblNanoIN[i], 1, static_cast<int>(i));
    }
    for (std::size_t i = 0; i < lblNanoOUT.size(); ++i) {
        lblNanoOUT[i] = Lamp(QString("lblNanoOUT%1").arg(i + 1), QString("OUT%1").arg(i + 1), nano);
        nanoGrid->addWidget(lblNanoOUT[i], 2, static_cast<int>(i));
    }
    lblRidaDIDRun = Lamp("lblRidaDIDRun", "No", nano);
    lblRidaDIDRun->setEnabled(true);
    // The label stays hidden, yet WMRidaDidStatus goes on writing Yes or No to it.
    lblRidaDIDRun->hide();
    nanoGrid->addWidget(lblRidaDIDRun, 3, 0);
    // BuildRidaDidPage has to have run by now, as the page and its layout are made there.
    tsRidaDID->layout()->addWidget(nano);

    RichEdit1 = Log("RichEdit1", tsCanOpen);
    btnDebugClear = Button("btnDebugClear", "Clear", tsCanOpen);
    AddLog(tsCanOpen, RichEdit1, {btnDebugClear});
    QObject::connect(btnDebugClear, &QPushButton::clicked, RichEdit1, &QPlainTextEdit::clear);

    // The group is looked up by its object name, so the DeviceNet page must already hold a group
    // box called GroupBox8.
    auto* netGroup = tsDeviceNet->findChild<QGroupBox*>("GroupBox8");
    QGridLayout* net = GridOf(netGroup);
    lblDeviceNetNode = Lamp("lblDeviceNetNode", "", netGroup);
    lblDeviceNetBaudrate = Lamp("lblDeviceNetBaudrate", "", netGroup);
    lblDeviceNetPower = Lamp("lblDeviceNetPower", "", netGroup);
    for (QLabel* label : {lblDeviceNetNode, lblDeviceNetBaudrate, lblDeviceNetPower})
        label->setEnabled(true);
    net->addWidget(lblDeviceNetNode, 0, 1);
    net->addWidget(lblDeviceNetBaudrate, 1, 1);
    net->addWidget(lblDeviceNetPower, 3, 0, 1, 2);
    meDeviceNetDebug = Log("meDeviceNetDebug", tsDeviceNet);
    btnClearDeviceNetDebug = Button("btnClearDeviceNetDebug", "Clear", tsDeviceNet);
    btnDeviceNetSetup = Button("btnDeviceNetSetup", "Parameters...", tsDeviceNet);
    AddLog(tsDeviceNet, meDeviceNetDebug, {btnClearDeviceNetDebug, btnDeviceNetSetup});
    QObject::connect(btnClearDeviceNetDebug, &QPushButton::clicked, meDeviceNetDebug, &QPlainTextEdit::clear);
    QObject::connect(btnDeviceNetSetup, &QPushButton::clicked, [this] { btnDeviceNetSetupClick(); });

    QGridLayout* fs = GridOf(GroupBox14);
    lblFSBaudrate = Lamp("lblFSBaudrate", "", GroupBox14);
    lblFSAddress = Lamp("lblFSAddress", "", GroupBox14);
    lblFSGroupID = Lamp("lblFSGroupID", "", GroupBox14);
    // The captions stand in the order of the labels in the loop below. Rows start at 3, so row 4
    // takes captions[1], "Address:".
    const char* captions[] = {"Baudrate:", "Address:", "Group ID:"};
    int row = 3;
    for (QLabel* label : {lblFSBaudrate, lblFSAddress, lblFSGroupID}) {
        label->setEnabled(true);
        fs->addWidget(new QLabel(captions[row - 3], GroupBox14), row, 0);
        fs->addWidget(label, row++, 1);
    }
    // The lamps go in as one more row of this group's column, which must therefore be a vertical
    // layout.
    auto* inputs = qobject_cast<QVBoxLayout*>(GroupBox15->layout());
    auto* lamps = new QHBoxLayout;
    for (std::size_t i = 0; i < lblFSInput.size(); ++i) {
        lblFSInput[i] = Lamp(QString("lblFSInput%1").arg(i + 1), QString("IN%1").arg(i + 1), GroupBox15);
        lamps->addWidget(lblFSInput[i]);
    }
    // This lamp follows bit 4 of byte 0, the byte that also feeds the input lamps.
    lblFSInputAIN = Lamp("lblFSInputAIN", "AIN", GroupBox15);
    lamps->addWidget(lblFSInputAIN);
    inputs->addLayout(lamps);
    meFSDebug = Log("meFSDebug", tsFS);
    btnFSDebugClear = Button("btnFSDebugClear", "Clear", tsFS);
    btnFSSetup = Button("btnFSSetup", "Setup", tsFS);
    AddLog(tsFS, meFSDebug, {btnFSDebugClear, btnFSSetup});
    QObject::connect(btnFSDebugClear, &QPushButton::clicked, meFSDebug, &QPlainTextEdit::clear);
    FDeviceNetDialog = new TfrmDeviceNetParameters(&FWindow);
    // Its OK stays open while a list has no value.
    QObject::disconnect(FDeviceNetDialog->btnOk, &QPushButton::clicked, FDeviceNetDialog, &QDialog::accept);
    // The button's direct link to accept has to be removed first, or the dialog would close before
    // the lists are checked. Naming the dialog as context ends this link when the dialog is
    // deleted.
    QObject::connect(FDeviceNetDialog->btnOk, &QPushButton::clicked, FDeviceNetDialog, [this] {
        if (EveryListSelected(FBoxes, {FDeviceNetDialog->cbBaudrate, FDeviceNetDialog->cbNode}))
            FDeviceNetDialog->accept();
    });
    frmFSSetup = new TfrmFSSetup(FBoxes, &FWindow);
    QObject::connect(btnFSSetup, &QPushButton::clicked, [this] { btnFSSetupClick(); });
    SetStatusTextDefaults();
}

// Gives the status texts a value to show before a language supplies its own. An id minus 4050 is
// the position in FModuleTexts, so 4076 goes to entry 26. The array must reach entry 63 for id
// 4113.
void TModulePages::SetStatusTextDefaults()
{
    static const std::pair<int, const char*> texts[] = {
        {4076, "Module Idle"},       {4077, "Cyclic is running"},
        {4078, "Module Error"},      {4085, "Init"},
        {4086, "Pre Operational"},   {4087, "Bootstrap mode"},
        {4088, "Safe Operational"},  {4089, "Operational"},
        {4090, "Unknown..."},        {4091, "Offline"},
        {4092, "Start"},             {4093, "Not Ready"},
        {4094, "Switched ON, but disabled"}, {4095, "Ready"},
        {4096, "Switched ON, Enabled"}, {4097, "Operation"},
        {4098, "Quick stop"},        {4099, "Fault process"},
        {4100, "Fault"},             {4101, "Running"},
        {4102, "Pre search"},        {4103, "Searching"},
        {4104, "Done"},              {4105, "Homing Error"},
        {4106, "Halted"},            {4107, "Waiting for mode"},
        {4108, "Wait search"},       {4109, "New Status received"},
        {4110, "Inputs"},            {4111, "Outputs"},
        {4112, "DeviceState"},       {4113, "ErrorCode"},
    };
    for (const auto& [id, text] : texts)
        FModuleTexts[static_cast<std::size_t>(id - 4050)] = text;
}

// Passes on pointers to controls and to members of this object, so both have to exist for as long
// as the targets use them.
void TModulePages::RegisterStatusTexts(TLanguageTargets& targets)
{
    // lblDeviceNetPower gets a caption here, but WMFieldbusStatus replaces it with the power text
    // once a status arrives.
    const std::pair<int, QObject*> captions[] = {
        {3884, lblInPosition},     {3885, lblError},           {3886, lblAccelerating},
        {3887, lblDecelerating},   {3904, btnDebugClear},      {3916, lblDeviceNetPower},
        {3919, btnDeviceNetSetup}, {3935, btnFSSetup},         {3939, lblFSInputAIN},
        {3940, btnFSDebugClear},   {3917, FDeviceNetDialog->Label2}, {3918, FDeviceNetDialog->Label1},
    };
    for (const auto& [id, target] : captions)
        targets.Caption(id, target);
    // The dialog's text is its window title, which is why it gets a function of its own.
    targets.Custom(3921, FDeviceNetDialog, [dialog = FDeviceNetDialog](const QString& text) {
        dialog->setWindowTitle(text);
    });
    // All input lamps share text 3938 and differ by the number added to it: "IN" becomes IN1, IN2
    // and so on. Label and number are captured by value, since the loop is over when the function
    // runs.
    for (std::size_t i = 0; i < lblFSInput.size(); ++i)
        targets.Custom(3938, lblFSInput[i], [label = lblFSInput[i], number = QString::number(i + 1)](const QString& text) {
            label->setText(text + number);
        });
    frmFSSetup->RegisterTexts(targets);
    // The six ids go to entries 0 to 5, the same places LanguageText reads for the ProfiBus state.
    for (int id = 3889; id <= 3894; ++id)
        targets.Member(id, &FProfiStateTexts[static_cast<std::size_t>(id - 3889)]);
    // Ids 4079 to 4084 are left out, as they are in SetStatusTextDefaults, so each text registered
    // here also has a default.
    for (int id = 4076; id <= 4113; ++id)
        if (id <= 4078 || id >= 4085)
            targets.Member(id, &FModuleTexts[static_cast<std::size_t>(id - 4050)]);
}

} // namespace vx
