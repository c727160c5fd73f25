/*
 * Sets up the main window and routes the program's messages to it. The constructor creates the
 * message window, the queue used without a link and the default peers, then builds the widgets and
 * menus. From then on other code reaches the window through the id from Window(), and Dispatch
 * hands each message to its handler by code. The setters replace the queue, peers, text lookups
 * and other sources, with built-in fallbacks for the queue, the peers and the texts. Message texts
 * come from the language lookup first and from the English table second.
 */
#include "mainwindow/MainWindow.h"
#include "mainwindow/LanguageCheck.h"
#include "mainwindow/SelectionDialogPeer.h"
#include "ui/LanguageLibrary.h"
#include "ui/LanguageScan.h"
#include "ui/LanguageTargets.h"

#include "mainwindow/MotorModels.h"
#include "platform/Clock.h"
#include "platform/WindowMessages.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <random>

namespace vx {

namespace {

// The English texts of the message-text table that the register traffic shows.
const std::pair<int, const char*> BuiltInTexts[] = {
    {2000, "The selected mode requieres firmware version 6.0 or higher"},
    {2001, "Unsupported mode"},
    {2012, "24V P+ not connected"},
    {2032, "Starting a firmware update will erase\nthe old firmware.\nDo you want to proceed?"},
    {2033, "Warning"},
    {2013, "The min. and max. position limits are set to 0\nPlease find the settings on the 'Main'-tab (Error handling)\nand correct if necessary."},
    {2014, "WARNING!\nThis motor is equipped with an old bootloader version.\nThis may cause problems when updating the firmware in the motor.\nPlease contact Halvex for the update procedure if a firmware update is required."},
    {2015, "Please observe that the actual position P_IST is manipulated\rwhen zero search is used P_IST will no longer be the absolute shaft position."},
    {2089, "Veltrix does not support the old filters in the motor. Please update the firmware!"},
    {2090, "Firmware too old"},
    {2093, "No Zek program in the motor"},
    {2096, "DeviceNet Power: On"},
    {2097, "DeviceNet Power: Off"},
    {2101, "Module Error"},
    {2102, "Missing internal communication\nPlease check that \"I/O Type\" is set to \"Serial data\" on the \"Main\" tab.\nEnsure that register 36 isnt accessed anywhere else.\n"},
    {2122, "Zek is password protected"},
    {2141, "Wrong password entered..."},
    {2142, "Password error"},
    {2172, "Information"},
};

} // namespace

TfrmVeltrix::TfrmVeltrix(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle("Veltrix");
    // A pointer shared beyond this object is aimed at a member of it, so the destructor has to
    // take it back.
    LampImageList = &ilLampsList;
    // Comes before the no-link queue, which is given the id of this window.
    FMessages = std::make_unique<TMessageWindow>([this](TMessage& message) { Dispatch(message); });
    FNoLink = std::make_unique<TNoLinkQueue>(FMessages->Id());
    // The window starts on the no-link queue, so FQueue can be used before there is a session.
    FQueue = FNoLink.get();
    FPeers = TSessionPeers{}.WithDefaults();
    // Replaces whatever WithDefaults put there by the window's own selector; SetPeers does so only
    // where the selector is null.
    FPeers.FilterSelector = &FOwnFilterSelector;
    FTicks = [] { return GetTickCount(); };
    FRandom = [] {
        // The generator is static: it is seeded on the first call and shared by all windows that
        // use this default. The mask keeps 31 bits, so the result lies between 0 and 2147483647
        // and also fits a signed int.
        static std::mt19937 generator{std::random_device{}()};
        return static_cast<std::uint32_t>(generator() & 0x7FFFFFFFu);
    };
    // The id minus 2000 is the slot, so id 2032 goes to slot 32. Ids missing from the table keep
    // an empty text.
    for (const auto& [id, text] : BuiltInTexts)
        FMsgTexts[static_cast<std::size_t>(id - 2000)] = text;
    PrefetchWindowPictures();
    BuildParts();
    LoadWindowPictures();
    // Comes after BuildParts, so that Offline stands in the menu bar to the right of File, View
    // and VOX00-Zek.
    BuildOfflineMenu();
}

TfrmVeltrix::~TfrmVeltrix()
{
    // The session ends first, while the register lists and controls still exist; they are freed
    // below.
    if (HasSession())
        EndSession();
    FClosing = true;
    // Both calls run in the destructor body, before the members are destroyed and before Qt
    // deletes the child widgets, so the pages are still there.
    FreeRegisterLists();
    FreeControls();
    // Cleared only if it still points at this window's list; a pointer that was set to another
    // list since is left alone.
    if (LampImageList == &ilLampsList)
        LampImageList = nullptr;
}

// Creates the widgets in two columns, then the hidden ones, the status bar and the menus. Widgets
// get a parent here or through the layout, tab or scroll area that takes them, and Qt deletes them
// with the window.
void TfrmVeltrix::BuildParts()
{
    auto* central = new QWidget(this);
    auto* columns = new QHBoxLayout(central);
    // The panel group of the left column: the motor panel over the status panel, 2 pixels apart.
    auto* panelGroup = new QWidget(central);
    panelGroup->setObjectName("CategoryPanelGroup1");
    auto* left = new QVBoxLayout(panelGroup);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(2);
    CategoryPanel2 = new QGroupBox(panelGroup);
    CategoryPanel2->setObjectName("CategoryPanel2");
    imMotor = new QLabel(CategoryPanel2);
    imMotor->setObjectName("imMotor");
    imMotor->resize(210, 178);
    left->addWidget(CategoryPanel2);
    // The status list scrolls where the column leaves it too little room.
    sbStatus = new QScrollArea(panelGroup);
    sbStatus->setObjectName("sbStatus");
    sbStatus->setFrameShape(QFrame::NoFrame);
    sbStatus->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sbStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    paView = new QWidget;
    paView->setObjectName("paView");
    // The scroll area becomes the parent of paView, which was made without one.
    sbStatus->setWidget(paView);
    // The stretch of 1 gives the status list the spare height, while the motor panel keeps the
    // height it asks for.
    left->addWidget(sbStatus, 1);
    columns->addWidget(panelGroup);

    auto* right = new QVBoxLayout;
    pcParams = new QTabWidget(central);
    pcParams->setObjectName("pcParams");
    // Connected before there are tabs. Adding the first tab changes the current index from -1 to
    // 0, so TabShown(0) already runs during construction, before the test controls, status bar and
    // menus exist. TabShown must not rely on them.
    connect(pcParams, &QTabWidget::currentChanged, this, [this](int index) { TabShown(index); });
    tsPlov = new QWidget;
    tsPlov->setObjectName("tsPlov");
    tsTests = new QWidget;
    tsTests->setObjectName("tsTests");
    tsScope = new QWidget;
    tsScope->setObjectName("tsScope");
    // The order of these calls sets the tab indexes: Tests is 0, Scope 1 and VOX00-Zek 2,
    // regardless of the order in which the pages were created.
    pcParams->addTab(tsTests, "Tests");
    pcParams->addTab(tsScope, "Scope");
    pcParams->addTab(tsPlov, "VOX00-Zek");
    // The programming sheet: the start step docks the program editor into gbPlov.
    auto* plovSheet = new QVBoxLayout(tsPlov);
    gbPlov = new QGroupBox("VOX00-Zek Programming sheet", tsPlov);
    gbPlov->setObjectName("gbPlov");
    plovSheet->addWidget(gbPlov);
    // The layout installs itself on gbPlov, which owns it, so no pointer needs to be kept.
    new QVBoxLayout(gbPlov);
    right->addWidget(pcParams, 1);
    auto* testsColumn = new QVBoxLayout(tsTests);
    paTestControls_frame = new QGroupBox("Test Settings", tsTests);
    paTestControls_frame->setObjectName("paTestControls_frame");
    paTestControls = new QWidget(paTestControls_frame);
    paTestControls->setObjectName("paTestControls");
    // A child of the frame, not of paTestControls, so hiding or clearing the controls' panel does
    // not affect the button.
    btnStartStop = new QPushButton("Start", paTestControls_frame);
    btnStartStop->setObjectName("btnStartStop");
    BuildTestControls();
    testsColumn->addWidget(paTestControls_frame, 0, Qt::AlignLeft);
    // Takes the spare height, which keeps the settings group at the top of the page.
    testsColumn->addStretch(1);
    // The stretch of 1 lets the tabs take the extra width when the window grows.
    columns->addLayout(right, 1);
    setCentralWidget(central);

    paBigVoxZero = new QWidget(this);
    paBigVoxZero->setObjectName("paBigVoxZero");
    paBigVoxZero->hide();

    // The absolute encoder page and the EtherCAT panel belong to the module pages, which
    // place them; their values follow the motor from here.
    Label56 = new QLabel("xx", this);
    Label59 = new QLabel("xx", this);
    Label64 = new QLabel("xx", this);
    Label65 = new QLabel("xx", this);
    pnDistClk = new QWidget(this);
    pnMotorSync = new QWidget(this);
    pnMotorSync->setAutoFillBackground(true);
    lblProfiAddress = new QLabel(this);
    // Child widgets that are not hidden explicitly appear together with the window, and these have
    // no place in a layout yet. The casts give the braced list a single element type, which the
    // loop needs.
    for (QWidget* hidden : {static_cast<QWidget*>(Label56), static_cast<QWidget*>(Label59),
                            static_cast<QWidget*>(Label64), static_cast<QWidget*>(Label65), pnDistClk,
                            pnMotorSync, static_cast<QWidget*>(lblProfiAddress)})
        hidden->hide();
    // Eight input and eight output boxes, where the same index in both arrays belongs to the same
    // pass of this loop; they stay hidden as well.
    for (int i = 0; i < 8; ++i) {
        CyclicInput[static_cast<std::size_t>(i)] = new QComboBox(this);
        CyclicOutput[static_cast<std::size_t>(i)] = new QComboBox(this);
        CyclicInput[static_cast<std::size_t>(i)]->hide();
        CyclicOutput[static_cast<std::size_t>(i)]->hide();
    }

    stbInfo = new QStatusBar(this);
    setStatusBar(stbInfo);

    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("File1");
    New1 = file->addAction("&New");
    New1->setObjectName("New1");
    Open1 = file->addAction("&Open");
    Open1->setObjectName("Open1");
    N1 = file->addMenu("&ReOpen");
    N1->setObjectName("N1");
    Save1 = file->addAction("&Save");
    Save1->setObjectName("Save1");
    Saveas1 = file->addAction("Save &as...");
    Saveas1->setObjectName("Saveas1");
    // The motor picture's pop-up menu takes it when that is built.
    StartcsvLog1 = new QAction("Start .csv Log", this);
    StartcsvLog1->setObjectName("StartcsvLog1");
    StartcsvLog1->setVisible(false);
    file->addSeparator();
    Exit1 = file->addAction("&Exit");
    Exit1->setObjectName("Exit1");
    connect(Exit1, &QAction::triggered, this, [this] { Exit1Click(); });
    // On the tool bar of a session; the Open button drops the recent files down.
    pupOpenMenu = new QMenu(this);
    pupOpenMenu->setObjectName("pupOpenMenu");
    tbOpen = new QAction("&Open", this);
    tbOpen->setObjectName("tbOpen");
    tbOpen->setMenu(pupOpenMenu);
    tbSave = new QAction("&Save", this);
    tbSave->setObjectName("tbSave");
    View1 = menuBar()->addMenu("&View");
    View1->setObjectName("View1");
    tbViewHidden = View1->addAction("View Hidden pages");
    tbViewHidden->setObjectName("tbViewHidden");
    tbViewHidden->setCheckable(true);
    // The triggered signal comes from a user's choice and not from setChecked, so code can set the
    // check mark without running the handler.
    connect(tbViewHidden, &QAction::triggered, this, [this] { tbViewHiddenClick(); });
    zudZek = menuBar()->addMenu("VOX00-Zek");
    zudZek->setObjectName("zudZek");
    // Joins the Motor menu when that is built.
    Filterselector = new QAction("&Filter setup", this);
    Filterselector->setObjectName("Filterselector");
}

void TfrmVeltrix::BuildOfflineMenu()
{
    Offline1 = menuBar()->addMenu("Offline");
    FModelGroup = new QActionGroup(this);
    // Checking one model clears the mark of the previous one. None is checked at first.
    FModelGroup->setExclusive(true);
    const auto& items = OfflineMenuItems();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const TOfflineMenuItem& item = items[static_cast<std::size_t>(i)];
        QAction* action = Offline1->addAction(item.Caption);
        action->setObjectName(item.Name);
        action->setCheckable(true);
        FModelGroup->addAction(action);
        // The index is captured by value, as the loop variable is gone when the user clicks.
        // FModelItems is filled in the same order, so the index fits both it and OfflineMenuItems.
        connect(action, &QAction::triggered, this, [this, i] { ModelItemClick(i); });
        FModelItems.push_back({action, item.ModelText, item.Code});
    }
    // This entry and the next stay out of the model group and cannot be checked, so choosing them
    // leaves the marked model as it is.
    Filtersetup1 = Offline1->addAction("&Filter setup");
    Filtersetup1->setObjectName("Filtersetup1");
    Motorconfigurator1 = Offline1->addAction("Motor and module selection");
    Motorconfigurator1->setObjectName("Motorconfigurator1");
    connect(Motorconfigurator1, &QAction::triggered, this, [this] { Motorconfigurator1Click(); });
}

// Gives the index into FModelItems, or -1 while no model is marked; callers must test for that
// before they index with it.
int TfrmVeltrix::CheckedModelItem() const
{
    for (int i = 0; i < static_cast<int>(FModelItems.size()); ++i)
        if (FModelItems[static_cast<std::size_t>(i)].Action->isChecked())
            return i;
    return -1;
}

void TfrmVeltrix::SetComQueue(IComQueue* queue)
{
    // Null brings back the no-link queue, so FQueue does not become null here. The window does not
    // own a queue passed in, and the caller has to keep it alive until another one is set.
    FQueue = queue ? queue : FNoLink.get();
}

void TfrmVeltrix::SetPeers(const TSessionPeers& peers)
{
    FPeers = peers.WithDefaults();
    // Tests the caller's struct and not FPeers, because WithDefaults may already have filled the
    // gap. During a session the window itself is the display if the caller names none.
    if (!peers.Display && HasSession())
        FPeers.Display = this;
    if (!FPeers.FilterSelector)
        FPeers.FilterSelector = &FOwnFilterSelector;
    // As with the display, a selection peer that the window already has takes precedence over the
    // default, but not over one from the caller.
    if (!peers.SelectionDialog && FSelectionPeer)
        FPeers.SelectionDialog = FSelectionPeer.get();
}

void TfrmVeltrix::SetTextSources(TTextLookup languageTexts, TTextLookup stringTable)
{
    // Either lookup may be empty; the getters then return an empty text instead of calling it.
    FLangTexts = std::move(languageTexts);
    FStringTable = std::move(stringTable);
}

void TfrmVeltrix::SetFamilyTables(TTableLookup tables)
{
    FTables = std::move(tables);
}

void TfrmVeltrix::SetRandomSource(TRandomSource random)
{
    // An empty function is stored as it is and does not bring the built-in generator back.
    FRandom = std::move(random);
}

void TfrmVeltrix::SetTickSource(TTickSource ticks)
{
    FTicks = std::move(ticks);
}

void TfrmVeltrix::SetOtherMessageHandler(TMessageHook hook)
{
    FOtherMessages = std::move(hook);
}

WindowId TfrmVeltrix::Window() const
{
    // The id of the message window, not of the visible widget; messages sent to it arrive in
    // Dispatch.
    return FMessages->Id();
}

std::string TfrmVeltrix::GetLangText(int id) const
{
    return FLangTexts ? FLangTexts(id) : std::string();
}

std::string TfrmVeltrix::GetStringTableText(int id) const
{
    return FStringTable ? FStringTable(id) : std::string();
}

QFont TfrmVeltrix::CaptionFont() const
{
    return font();
}

std::string TfrmVeltrix::MsgText(int id) const
{
    // Guards the table index: 2000 maps to slot 0 and 2299 to slot 299, so FMsgTexts needs 300
    // entries. Id 2300 gives an empty text, even if the language lookup knows it.
    if (id < 2000 || id >= 2300)
        return {};
    const std::string language = GetLangText(id);
    // An empty language text counts as not translated. For id 2001 without a language the result
    // is "Unsupported mode".
    return language.empty() ? FMsgTexts[static_cast<std::size_t>(id - 2000)] : language;
}

void TfrmVeltrix::Dispatch(TMessage& message)
{
    // Handlers get the message by reference, so they work on the sender's object and not on a
    // copy.
    switch (message.Code) {
    case WM_VX_WRITEREG: WMWriteRegister(message); break;
    case WM_VX_REGVALUE: WMRegisterValue(message); break;
    case WM_VX_BINDCONTROL: WMBindControl(message); break;
    case WM_VX_POLLREG: WMRequestCyclicRead(message); break;
    case WM_VX_RELAYOUT: WMRelayout(message); break;
    case WM_VX_UNBINDCONTROL: WMUnbindControl(message); break;
    case WM_VX_MODIFIED: WMModified(message); break;
    case WM_VX_STATUS: WMStatus(message); break;
    case WM_VX_LINK: WMLink(message); break;
    case WM_VX_PROGRESS: WMProgress(message); break;
    case WM_VX_WRITEREGEX: WMWriteRegisterEx(message); break;
    case WM_VX_WRITEPROGRESS: WMWriteProgress(message); break;
    case WM_VX_READREG: WMReadRegister(message); break;
    case WM_VX_SAVEAS: WMSaveAs(message); break;
    case WM_VX_SHOWPROGRAMPAGE: WMShowProgramPage(message); break;
    case WM_VX_ASKSAVE: WMAskSave(message); break;
    case WM_VX_SELECTBAUD: WMSelectBaud(message); break;
    case WM_VX_MODULEOUTPUTS: WMModuleOutputs(message); break;
    case WM_VX_SETOUTPUT: WMSetProgramOutput(message); break;
    case WM_VX_PROGMODULEINFO: WMProgramModuleInfo(message); break;
    case WM_VX_PROGRAMUPLOAD: WMProgramUploaded(message); break;
    case WM_VX_STOPPROGRAM: WMStopProgram(message); break;
    case WM_VX_CONNECTSTATE: WMConnectState(message); break;
    case WM_VX_ASKUPLOAD: WMAskUpload(message); break;
    case WM_VX_MODULEINFO: WMModuleInfo(message); break;
    // Both status codes share one handler, which can tell them apart by the message's code.
    case WM_VX_PROFIBUSSTATUS:
    case WM_VX_RIDADIDSTATUS: WMModuleStatusRecord(message); break;
    default:
        // The hook sees just the codes without a case above; adding a case for a code takes it
        // away from the hook. Without a hook such messages are dropped.
        if (FOtherMessages)
            FOtherMessages(message);
        break;
    }
}

} // namespace vx
