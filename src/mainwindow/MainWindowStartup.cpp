// The main window's session: the constructor's steps with the settings, the connection
// menus and panel, the start step and the activation.
#include "mainwindow/MainWindow.h"
#include "mainwindow/SelectionDialogPeer.h"
#include "ui/LanguageLibrary.h"
#include "ui/LanguageScan.h"
#include "ui/LanguageTargets.h"

#include "link/ComThread.h"
#include "link/TestThread.h"
#include "link/gui/AutoScanForm.h"
#include "link/gui/AutoScanHelpForm.h"
#include "link/qt/QtProcessMessages.h"
#include "mainwindow/ComThreadQueue.h"
#include "mainwindow/ConnHelp.h"
#include "mainwindow/ConnectingSplash.h"
#include "mainwindow/ExpandCollapseSettings.h"
#include "mainwindow/LoadInformation.h"
#include "mainwindow/MotorFamilies.h"
#include "mainwindow/MotorModels.h"
#include "mainwindow/ProgramVersion.h"
#include "mainwindow/StatusPanels.h"
#include "mainwindow/WarningInfo.h"
#include "platform/WindowMessages.h"
#include "platform/qt/SettingsStore.h"
#include "tables/ProgramStrings.h"
#include "ui/MsgDial.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QLineEdit>
#include <QBoxLayout>
#include <QCheckBox>
#include <QSpinBox>

#include <filesystem>

namespace vx {

// Brings a window session up in two stages. The constructor reads the stored settings, creates the
// link thread, its queue and the test thread, and builds the toolbar, menus and connection panel,
// but does not start the link. StartUp then loads the language, picks the motor family and model,
// docks the editor and the scope, and starts the link near its end. Settings are read before the
// connection widgets exist, so values such as FComPortIndex, FCheckedComPortItem and
// FAddressSelection wait in fields until the widgets can show them. FormActivate refreshes what
// depends on the window being active.
TfrmVeltrix* TfrmVeltrix::frmVeltrix = nullptr;

namespace {

// The order is the index order of FManualPaths: ReadConnectionGroup reads entry i into path i.
const char* const ManualValues[5] = {"pdfVOXManual", "pdfVOXTManual", "pdfBIGVOXManual", "pdfBIGVOXTManual",
                                     "pdfDULManual"};
// The menu and the combo box share one index from 0 to 7, so both lists must keep the same order
// and length; index 4 is 115.200 in each. Just the spelling of entries 1 to 3 differs.
const char* const BaudMenuTexts[8] = {"9600", "19200", "38400", "57600", "115.200", "230.400", "460.800", "921.600"};
const char* const BaudComboTexts[8] = {"9600", "19.200", "38.400", "57.600", "115.200", "230.400", "460.800", "921.600"};

// Decides which stored values may become the motor family. FamilyOfStoredGeneration turns a code
// refused here into family 0.
bool IsFamilyCode(int code)
{
    return code == 0 || code == 1 || code == 17 || IsBigServoFamily(code);
}

// A fixed list sized to its widest item. Qt measures every item once for the size hint and once
// more for the minimum size hint, which for a list filled before it is first measured are the
// same; the long port list is measured once. (An editable list keeps Qt's own minimum: its
// entry box asks for one before the items are there.)
class TLongListCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    QSize minimumSizeHint() const override
    {
        // The two hints agree only for a fixed list without a minimum contents length or the
        // policy that goes with it. In the other cases the base class has to work out its own
        // minimum.
        if (isEditable() || sizeAdjustPolicy() == QComboBox::AdjustToMinimumContentsLengthWithIcon ||
            minimumContentsLength() != 0)
            return QComboBox::minimumSizeHint();
        return sizeHint();
    }
};

// Ethernet and COM1 to COM255.
constexpr int PortCount = 256;

// An entry's position is its port index: 0 is Ethernet and n is Comport n, up to Comport 255 at
// index 255. The port menu and the port combo box are both filled from this list, so their indexes
// agree.
QStringList PortNames()
{
    QStringList names;
    names.reserve(PortCount);
    names.push_back("Ethernet");
    for (int n = 1; n < PortCount; ++n)
        names.push_back("Comport " + QString::number(n));
    return names;
}

} // namespace

// Six families are stored under a number four lower, for example 6 as 2 and 54 as 50; other codes
// are stored unchanged. FamilyOfStoredGeneration holds the reverse table, and the two must be
// changed together.
int TfrmVeltrix::StoredGeneration(int family)
{
    switch (family) {
    case 6: case 14: case 22: case 38: case 46: case 54: return family - 4;
    default: return family;
    }
}

// Reverses StoredGeneration and then checks the result: stored 10 becomes 14, while stored 17
// stays 17. The result is always a code that IsFamilyCode accepts, since family 0 is one.
int TfrmVeltrix::FamilyOfStoredGeneration(int stored)
{
    int family = stored;
    if (stored >= 2 && stored <= 69) {
        switch (stored) {
        case 2: case 10: case 18: case 34: case 42: case 50: family = stored + 4; break;
        default: break;
        }
    }
    // A value that names no family starts the program with family 0.
    return IsFamilyCode(family) ? family : 0;
}

std::optional<int> TfrmVeltrix::StartUpModelOf(int family)
{
    return StartUpModel(family);
}

std::string TfrmVeltrix::VersionLabelText(int major, int minor, int build)
{
    return "Veltrix Version: " + FormatProgramVersion(major, minor, build);
}

TfrmVeltrix::TfrmVeltrix(const TSessionOptions& options, QWidget* parent)
    : TfrmVeltrix(parent)
{
    frmVeltrix = this;
    FMotorFamily = -1;
    // -1 stands for no stored family; StartUp then begins with family 0.
    FStoredFamily = -1;
    move(0, 0);
    FRegistry = std::make_unique<TSettingsStore>(options.SettingsKey);
    // Must come before the link thread and the panel are made: the thread is constructed with
    // FComOptions, and the panel reads FAddressSelection.
    ReadSettings();

    FComThread = std::make_unique<ComThread>(Window(), FComOptions, QtProcessMessages());
    FThreadQueue = std::make_unique<TComThreadQueue>(*FComThread);
    // A borrowed pointer to the queue that FThreadQueue owns. If the owner is replaced, this has
    // to be set again.
    FQueue = FThreadQueue.get();
    FMotorAddress = 255;
    // The thread gets the same address as FMotorAddress, so that window and link start out agreed;
    // the address box built below starts on "All".
    FComThread->SetAddress(255);
    FComThread->FUseTcp = (FComOptions & coWlanTcp) != 0;

    BuildSessionParts();
    FPeers.Display = this;
    if (!FStringTable)
        FStringTable = [](int id) { return std::string(ProgramString(id)); };

    FSplash = new TForm6(this);
    FSplash->FOwnerWindow = Window();
    FTestThread = std::make_unique<TTestThread>(FComThread.get());
    // The test thread takes its first values from the controls of the Tests tab. Later changes
    // reach it through the tab's handlers, which skip a thread that does not exist yet.
    FTestThread->FDelay1 = udDelay1->value();
    FTestThread->FDelay2 = udDelay2->value();
    FTestThread->FWaitInPosition = cbWaitForInPosition->isChecked();

    UpdateComPortChecks();
    UpdateBaudChecks();
    FPortError = false;
    // Port, baud rate and timeout factor are handed over while the thread is not yet started, so
    // they are in place when StartUp calls Start.
    FComThread->SetPortAndBaud(FComPortIndex, SelectedBaudRate());
    FComThread->FTimeoutMultiplier = FTimeoutFactor;
    SetFileName("Noname");
    FOnline = false;
    FModelCode = 0;
    FSerialNumber = -1;
    FClosing = false;
    FUnsavedInMotor = false;
    FModuleType = 0;
    // A ratio of 1 keeps the division in UpdateWarnings defined and well under its limit of 1024
    // until other values are set.
    FGearNumerator = FGearDenominator = 1;
    FProgressPercent = -1;
    FProgressCaption = "Sending";
    setAcceptDrops(true);
    FUploadProgramOnConnect = true;
}

// The three numbers count as one group: && stops at the first failed read, and then none of them
// is used. The port is stored one below its list index, so stored 0 gives Comport 1 and 254 gives
// Comport 255. Ethernet, index 0, is never restored from here.
void TfrmVeltrix::ReadConnectionGroup()
{
    int port = 0, baud = 0, generation = 0;
    const bool group = FRegistry->ReadInt("ComPort", port) == TReadStatus::Ok &&
                       FRegistry->ReadInt("Baudrate", baud) == TReadStatus::Ok &&
                       FRegistry->ReadInt("LastGeneration", generation) == TReadStatus::Ok;
    // The defaults are set before the early return, so a failed group leaves Comport 1, 19200
    // baud, no stored family and empty manual paths.
    FComPortIndex = 1;
    FBaudIndex = 1;
    FStoredFamily = -1;
    FManualPaths = {};
    if (!group)
        return;
    // Each value outside its range falls back to its default.
    FComPortIndex = port >= 0 && port <= 254 ? port + 1 : 1;
    FBaudIndex = baud >= 0 && baud <= 7 ? baud : 1;
    FStoredFamily = FamilyOfStoredGeneration(generation);
    for (int i = 0; i < 5; ++i)
        FRegistry->ReadText(ManualValues[i], FManualPaths[static_cast<std::size_t>(i)]);
}

// Fills the fields from the settings store. When ComOptions, AddressSelection or a
// TimeoutMultiplier in use cannot be read, the default is taken and also written back, so that the
// entry exists at the next start.
void TfrmVeltrix::ReadSettings()
{
    ReadConnectionGroup();
    std::vector<std::uint8_t> placement;
    QRect normal;
    bool maximized = false;
    if (FRegistry->ReadBinary("WindowPlacement", placement) == TReadStatus::Ok &&
        DecodeWindowPlacement(placement, normal, maximized)) {
        // The normal rectangle is set before the maximized state, so that leaving the maximized
        // state has a size and place to return to.
        setGeometry(normal);
        if (maximized)
            setWindowState(Qt::WindowMaximized);
    } else {
        resize(1100, 800);
    }
    LoadExpandCollapseState(*FRegistry);
    if (FRegistry->ReadInt("ComOptions", FComOptions) != TReadStatus::Ok) {
        FComOptions = 0;
        FRegistry->WriteInt("ComOptions", 0);
    }
    FTimeoutFactor = 1;
    // The multiplier is looked up only while its option bit is set in FComOptions, which therefore
    // has to be read first. Without the bit the factor stays 1 and the stored value is left alone.
    if (FComOptions & coUseTimeoutMultiplier) {
        if (FRegistry->ReadInt("TimeoutMultiplier", FTimeoutFactor) != TReadStatus::Ok) {
            FTimeoutFactor = 1;
            FRegistry->WriteInt("TimeoutMultiplier", 1);
        }
    }
    int dontHelp = 0;
    // Only a value that was read and is not zero sets the flag; a missing entry counts as not set.
    FDontConnectionHelp = FRegistry->ReadInt("Don't Connection Help", dontHelp) == TReadStatus::Ok && dontHelp != 0;
    if (FRegistry->ReadInt("AddressSelection", FAddressSelection) != TReadStatus::Ok) {
        FAddressSelection = 0;
        FRegistry->WriteInt("AddressSelection", 0);
    }
    FRecentFiles.clear();
    const auto mru = FRegistry->SubKey("MRUList");
    // Gaps are closed while reading: if just MRU1 and MRU4 hold names, they become the first and
    // second entries. At most ten names are kept, in stored order.
    for (int i = 1; i <= 10; ++i) {
        std::string name;
        if (mru->ReadText("MRU" + std::to_string(i), name) == TReadStatus::Ok && !name.empty())
            FRecentFiles.push_back(name);
    }
    RebuildReopenMenu();
}

// The labels, buttons and timers made here have a Qt parent that deletes them, so the pointers
// kept in fields do not own them.
void TfrmVeltrix::BuildSessionParts()
{
    auto* toolbar = addToolBar("Main");
    toolbar->setObjectName("ToolBar1");
    toolbar->addAction(tbOpen);
    // The toolbar has a button for an action only after addAction, so the popup mode is set after
    // that call.
    if (auto* open = qobject_cast<QToolButton*>(toolbar->widgetForAction(tbOpen)))
        open->setPopupMode(QToolButton::MenuButtonPopup);
    toolbar->addAction(tbSave);
    tbAutoScan = new QPushButton("&AutoScan", toolbar);
    tbAutoScan->setObjectName("tbAutoScan");
    toolbar->addWidget(tbAutoScan);
    connect(tbAutoScan, &QPushButton::clicked, this, [this] { tbAutoScanClick(); });
    // Set here too: a file saved before the window was first activated names the version as well.
    Label1 = new QLabel(QString::fromStdString(VersionLabelText(ProgramVersionMajor, ProgramVersionMinor, ProgramVersionBuild)),
                        toolbar);
    Label1->setObjectName("Label1");
    toolbar->addWidget(Label1);

    BuildConnectionMenus();
    if (auto* central = centralWidget())
        BuildConnectionPanel(central);

    lblMotorInfo = new QLabel(CategoryPanel2);
    lblMotorInfo->setObjectName("lblMotorInfo");
    lblMotorInfo->move(4, 184);

    FStatusPanels = new TStatusPanels(stbInfo);
    stbInfo->addWidget(FStatusPanels, 1);
    connect(FStatusPanels, &TStatusPanels::Clicked, this, [this] { stbInfoClick(); });

    tiErrorClear = new QTimer(this);
    tiErrorClear->setInterval(2000);
    connect(tiErrorClear, &QTimer::timeout, this, [this] { tiErrorClearTimer(); });
    tiWarningScroll = new QTimer(this);
    tiWarningScroll->setInterval(20);
    connect(tiWarningScroll, &QTimer::timeout, this, [this] { tiWarningScrollTimer(); });
    // Only the scroll timer starts here. It ticks every 20 ms, and its handler repaints just when
    // the offset changes; the error and progress timers are merely prepared.
    tiWarningScroll->start();
    tiProgress = new QTimer(this);
    tiProgress->setInterval(500);
    connect(tiProgress, &QTimer::timeout, this, [this] { tiProgressTimer(); });

    FMsgDial = new TForm2(this);
    FLoadInformation = new TfrmLoadInformation(this);
    FWarningInfo = new TfrmWarningInfo(this);
    // The global pointers are filled only while they are null, so a form already entered there
    // stays the one in use.
    if (!Form2)
        Form2 = FMsgDial;
    if (!frmLoadInformation)
        frmLoadInformation = FLoadInformation;
    // AutoScanDialog is called inside the lambda, so setting the runner does not create the scan
    // forms; the first run does.
    FAutoScanRunner = [this](int baud) { return RunAutoScanDialog(AutoScanDialog(), baud); };
    LoadSessionPictures();
}

// Makes the two scan forms on the first call and returns the same scan form afterwards. The help
// form comes first because the scan form's constructor takes it.
TAutoScanForm& TfrmVeltrix::AutoScanDialog()
{
    if (!FAutoScanForm) {
        FAutoScanHelp = new TAutoScanHelpForm(this);
        FAutoScanForm = new TAutoScanForm(this, FAutoScanHelp);
        if (!AutoScanForm)
            AutoScanForm = FAutoScanForm;
        if (!AutoScanHelpForm)
            AutoScanHelpForm = FAutoScanHelp;
    }
    return *FAutoScanForm;
}

void TfrmVeltrix::BuildConnectionMenus()
{
    QMenu* setup = menuBar()->addMenu("&Setup");
    setup->setObjectName("Setup1");
    COMPort1 = setup->addMenu("COM port");
    COMPort1->setObjectName("COMPort1");
    // The 256 port entries are made when the menu is first opened, which keeps them out of the
    // start of the program.
    connect(COMPort1, &QMenu::aboutToShow, this, [this] { FillComPortMenu(); });
    Baudrate1 = setup->addMenu("Baud rate");
    Baudrate1->setObjectName("Baudrate1");
    // An action group is exclusive by default, so checking one baud rate unchecks the one before.
    auto* baudGroup = new QActionGroup(this);
    for (int n = 0; n < 8; ++n) {
        QAction* item = Baudrate1->addAction(BaudMenuTexts[n]);
        item->setCheckable(true);
        baudGroup->addAction(item);
        // The index is captured by value: each entry keeps its own n after the loop has moved on.
        connect(item, &QAction::triggered, this, [this, n] { BaudrateClick(n); });
        FBaudItems.push_back(item);
    }
    QAction* timeout = setup->addAction("COM Timeout");
    timeout->setObjectName("COMTimeout1");
    QAction* scan = setup->addAction("Auto COM port scan");
    scan->setObjectName("AutoCOMportscan1");
    connect(scan, &QAction::triggered, this, [this] { tbAutoScanClick(); });
    QMenu* update = menuBar()->addMenu("&Update");
    // BuildProgramUpdate finds this menu by its object name. If the name changes here alone, the
    // program update command is not added.
    update->setObjectName("Updates1");
    QAction* firmware = update->addAction("Update &Firmware");
    firmware->setObjectName("UpdateFirmware1");
    UpdateFirmware1 = firmware;
    connect(firmware, &QAction::triggered, this, [this] { miUpdateFirmwareClick(); });
    // The Motor menu's and the picture menu's "Load default" join when they are built.
    FEthernetDisabled = {firmware, Baudrate1->menuAction(), timeout, scan};

    Motor1 = menuBar()->addMenu("&Motor");
    Motor1->setObjectName("Motor1");
    // Hidden at first; SetOnlineControls shows the menu when the window goes online.
    Motor1->menuAction()->setVisible(false);

    QMenu* help = menuBar()->addMenu("&Help");
    help->setObjectName("Help1");
    Connectiontroubleshooting1 = help->addAction("&Connection trouble shooting");
    Connectiontroubleshooting1->setObjectName("Connectiontroubleshooting1");
    connect(Connectiontroubleshooting1, &QAction::triggered, this, [this] { miConnHelpClick(); });
    BuildCommandMenus();
    BuildDialogs();
}

// Fills the list before returning it, so a caller gets the entries even if the menu was never
// opened. It stays empty only while the COM port menu itself does not exist.
const std::vector<QAction*>& TfrmVeltrix::ComPortItems()
{
    FillComPortMenu();
    return FComPortItems;
}

void TfrmVeltrix::FillComPortMenu()
{
    // Makes the entries once. Both the opening menu and ComPortItems call this, and a second pass
    // would add every port again.
    if (!FComPortItems.empty() || !COMPort1)
        return;
    auto* portGroup = new QActionGroup(this);
    // Made whole before the menu takes them: a change to an action in a menu is sent to the menu.
    const QStringList portNames = PortNames();
    QList<QAction*> portItems;
    portItems.reserve(portNames.size());
    for (int n = 0; n < static_cast<int>(portNames.size()); ++n) {
        auto* item = new QAction(portNames[n], COMPort1);
        item->setCheckable(true);
        // A port checked before the entries existed is remembered in FCheckedComPortItem and shown
        // here.
        item->setChecked(n == FCheckedComPortItem);
        portGroup->addAction(item);
        connect(item, &QAction::triggered, this, [this, n] { ComportClick(n); });
        FComPortItems.push_back(item);
        portItems.push_back(item);
    }
    COMPort1->addActions(portItems);
}

// Works before and after the entries are made: the index is always recorded, and the entry is
// checked only if it is there. Indexes outside 0 to 255 are ignored and leave the earlier choice
// standing.
void TfrmVeltrix::CheckComPortItem(int index)
{
    if (index < 0 || index >= PortCount)
        return;
    FCheckedComPortItem = index;
    if (!FComPortItems.empty())
        FComPortItems[static_cast<std::size_t>(index)]->setChecked(true);
}

void TfrmVeltrix::BuildConnectionPanel(QWidget* parent)
{
    CategoryPanel1 = new QGroupBox("Communication settings", parent);
    CategoryPanel1->setObjectName("CategoryPanel1");
    CategoryPanel1->installEventFilter(this);
    auto* grid = new QGridLayout(CategoryPanel1);
    cbComPort = new TLongListCombo(CategoryPanel1);
    cbComPort->setObjectName("cbComPort");
    cbComPort->addItems(PortNames());
    lblBaudrate = new QLabel("Baudrate", CategoryPanel1);
    cbBaudrate = new QComboBox(CategoryPanel1);
    cbBaudrate->setObjectName("cbBaudrate");
    for (const char* text : BaudComboTexts)
        cbBaudrate->addItem(text);
    lblAddress = new QLabel("Motor Address", CategoryPanel1);
    tbAddress = new QComboBox(CategoryPanel1);
    tbAddress->setObjectName("tbAddress");
    tbAddress->setEditable(true);
    // Typed text is not added to the list, so the position of an entry stays equal to its address.
    tbAddress->setInsertPolicy(QComboBox::NoInsert);
    // Index 0 is "All" and index n is motor n, up to 254, which makes 255 entries.
    QStringList addresses{"All"};
    for (int n = 1; n <= 254; ++n)
        addresses.push_back(QString::number(n));
    tbAddress->addItems(addresses);
    tbAddress->setCurrentIndex(FAddressSelection >= 0 && FAddressSelection < 255 ? FAddressSelection : 0);
    // Every session starts with all motors addressed.
    tbAddress->setCurrentIndex(0);
    lblIpAddress = new QLabel("IP address or Name -tag", CategoryPanel1);
    ComboBoxEx1 = new QComboBox(CategoryPanel1);
    ComboBoxEx1->setObjectName("ComboBoxEx1");
    ComboBoxEx1->setEditable(true);
    ComboBoxEx1->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxEx1->installEventFilter(this);
    // In an editable combo box the inner line edit is a widget of its own that receives the
    // typing, so the filter is installed on both.
    ComboBoxEx1->lineEdit()->installEventFilter(this);
    Button9 = new QPushButton("Edit IP-List", CategoryPanel1);
    Label74 = new QLabel(CategoryPanel1);
    Label74->setObjectName("Label74");
    Button1 = new QPushButton("Go online again", CategoryPanel1);
    Button1->setObjectName("Button1");
    Button1->hide();
    lblComPort = new QLabel("Port", CategoryPanel1);
    lblComPort->setObjectName("lblComPort");
    grid->addWidget(lblComPort, 0, 0);
    grid->addWidget(cbComPort, 1, 0);
    grid->addWidget(lblBaudrate, 0, 1);
    grid->addWidget(cbBaudrate, 1, 1);
    grid->addWidget(lblAddress, 0, 2);
    grid->addWidget(tbAddress, 1, 2);
    grid->addWidget(lblIpAddress, 0, 3);
    grid->addWidget(ComboBoxEx1, 1, 3);
    grid->addWidget(Button9, 1, 4);
    grid->addWidget(Label74, 2, 0, 1, 4);
    grid->addWidget(Button1, 1, 5);
    for (QWidget* ip : {static_cast<QWidget*>(lblIpAddress), static_cast<QWidget*>(ComboBoxEx1),
                        static_cast<QWidget*>(Button9), static_cast<QWidget*>(Label74)})
        ip->hide();
    // Above the parameter pages, in the same column.
    if (auto* columns = parent->layout()) {
        // Searches the parent's columns for the box layout that holds pcParams. An item that is a
        // plain widget has no layout, the cast then gives null, and the item is passed over.
        for (int i = 0; i < columns->count(); ++i)
            if (auto* rows = qobject_cast<QBoxLayout*>(columns->itemAt(i)->layout()); rows && rows->indexOf(pcParams) >= 0)
                rows->insertWidget(0, CategoryPanel1);
    }
    CategoryPanel1Collapse();
    // The activated signal comes from a user's choice and not from setCurrentIndex, so code can
    // select an entry without running these handlers.
    connect(cbComPort, &QComboBox::activated, this, [this] { cbComPortChange(); });
    connect(cbBaudrate, &QComboBox::activated, this, [this] { cbBaudrateChange(); });
    connect(tbAddress, &QComboBox::activated, this, [this] { tbAddressChange(); });
    // Picking from the list arrives through activated and typing through editingFinished. Both
    // lead to tbAddressChange, which can therefore run more than once for one entry.
    connect(tbAddress->lineEdit(), &QLineEdit::editingFinished, this, [this] { tbAddressChange(); });
    connect(ComboBoxEx1, &QComboBox::activated, this, [this] { ApplyIpEntry(); });
    connect(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TfrmVeltrix::Exit1Click()
{
    close();
}

void TfrmVeltrix::SetFileName(const std::string& name)
{
    FFileName = name;
    setWindowTitle(QString::fromStdString("Veltrix - " + name));
}

// The second stage, after the constructor. Family, model, editor and scope are settled first and
// the link starts after them, so that a running link finds them in place.
void TfrmVeltrix::StartUp(const std::string& fileName)
{
    // Absolute first: loading the language changes to the program's own folder.
    std::error_code error;
    // With an error code, absolute does not throw; on failure it returns an empty path, and the
    // start goes on as if no file had been named.
    const std::string file = fileName.empty() ? std::string() : std::filesystem::absolute(fileName, error).string();
    LoadLanguage();
    // Shown already, the window makes the pages not on top after its first paint.
    FBuildPagesLate = isVisible() && FPagesAfterFirstPaint;
    // A stored family outside 0 to 126, including the -1 for none, starts as family 0.
    SwitchMotorFamily(FStoredFamily >= 0 && FStoredFamily <= 126 ? FStoredFamily : 0);
    SetOnlineControls(false, 0);
    PostOfflineDefaults(0);
    if (const auto model = StartUpModel(FMotorFamily))
        SelectMotorModel(*model);
    // The first pass used code 0. This one repeats the defaults for FModelCode, which choosing the
    // start-up model may have changed.
    PostOfflineDefaults(FModelCode);
    // Late building covers only the family switch and the defaults above. If the sheet now on top
    // is not a first-page sheet, it cannot wait, and the pages are built at once.
    FBuildPagesLate = false;
    if (!IsFirstPageSheet(pcParams->currentWidget()))
        EnsureAllPagesBuilt();
    FPeers.Display->UpdateMotorIdentity();
    DockProgramEditor();
    // Before the link runs: a run's sampling job reads the record.
    DockScope();
    FPeers.Scope->LoadSampleSetup(*FRegistry);
    FComThread->Start();
    FLinkStarted = true;
    // The file is posted as a message and not opened in place, so opening it waits until this
    // start step is over.
    if (!file.empty())
        PostMessage(Window(), WM_VX_OPENFILE, 0, 0, MakePayload(file));
    // Comes last, so that a message about a failed update appears over a finished window.
    ShowUpdateFailure();
}

// The scope gets the link before the checks, so it has one even when there is no widget to dock or
// no sheet to hold it.
void TfrmVeltrix::DockScope()
{
    FPeers.Scope->SetComThread(Link());
    QWidget* scope = FPeers.Scope->DockWidget();
    if (!scope || !tsScope)
        return;
    auto* layout = new QVBoxLayout(tsScope);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scope);
    scope->setVisible(true);
}

// The event sink is set on every call, but the editor is moved only once: if its parent is already
// gbPlov, the layout is left as it is.
void TfrmVeltrix::DockProgramEditor()
{
    FPeers.ProgramEditor->SetEventSink([this](int event, int a, int b) { OnPlovEvent(event, a, b); });
    QWidget* editor = FPeers.ProgramEditor->EditorWidget();
    if (!editor || !gbPlov || editor->parentWidget() == gbPlov)
        return;
    // Aligned to the group's client area, as the scope fills its sheet.
    gbPlov->layout()->setContentsMargins(0, 0, 0, 0);
    gbPlov->layout()->addWidget(editor);
    editor->show();
}

void TfrmVeltrix::FormActivate()
{
    Label1->setText(QString::fromStdString(VersionLabelText(ProgramVersionMajor, ProgramVersionMinor, ProgramVersionBuild)));
    if (FSplash && FSplash->isVisible()) {
        // Set before the message goes out, so that whatever handles the hiding already finds the
        // splash suppressed.
        FSplash->FSuppressed = true;
        SendMessage(Window(), WM_VX_CONNECTSTATE, 0, cnHideSplash);
    }
    // Offline models are chosen through the motor and module selection.
    for (const TModelItem& item : FModelItems)
        item.Action->setVisible(false);
    // A window up to 770 pixels high gets the low panel of 130; from 771 on it is 230.
    CategoryPanel2->setFixedHeight(height() <= 770 ? 130 : 230);
}

} // namespace vx
