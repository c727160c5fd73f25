#pragma once
// The main window: owner of the parameter controls of the motor family shown, of the lists of
// controls bound to each register, and of the session state that the register traffic keeps.
// Its handlers are defined by concern in MainWindow*.cpp. The constructor builds the window's
// own parts only; the protocol thread, the peers and the texts are handed in afterwards.
#include "link/ComThread.h"
#include "link/TestThread.h"
#include "mainwindow/ComQueue.h"
#include "mainwindow/EncoderGauge.h"
#include "update/gui/FirmwareUpdate.h"
#include "params/InitParam.h"
#include "params/LampImageList.h"
#include "params/ParamControl.h"
#include "params/ParamHost.h"
#include "platform/Messages.h"
#include "platform/qt/MessageWindow.h"
#include "platform/qt/SettingsStore.h"
#include "ui/SessionPeers.h"

#include <QMainWindow>
#include <QPointer>
#include <QRect>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTimer;
class QLineEdit;
class QSpinBox;
class QCheckBox;
class QCloseEvent;
class QResizeEvent;
class QScrollArea;
class QKeyEvent;

namespace vx {
class ComThread;
class TTestThread;
class TSettingsStore;
class TForm2;
class TForm6;
class TfrmLoadInformation;
class TfrmWarningInfo;
class TfrmConnHelp;
class TStatusPanels;
class TAutoScanForm;
class TAutoScanHelpForm;
class TForm4;
class TForm5;
class TSelectionDialogPeer;
class TfrmSetup;
class TLanguageCheck;
class TMotorIPzup;
class TAboutBox;
class TCompanyBox;
class TfrmVeltrixUpdate;
class TLanguageLibrary;
class TLanguageTargets;
struct TLanguageScan;
struct TAutoScanChoice;
}

namespace vx {

class TfrmVeltrix : public QMainWindow, public TParamHost, public ISessionDisplay {
    Q_OBJECT
public:
    static constexpr int MaxControls = 400;      // FControls entries; at most 399 controls
    static constexpr int RegisterListCount = 8192;
    static constexpr int ColumnBreakWidth = 560;

    using TTextLookup = std::function<std::string(int id)>;
    using TTableLookup = std::function<const ParamListDirectory*(int family)>;
    using TRandomSource = std::function<std::uint32_t()>;
    using TTickSource = std::function<std::uint32_t()>;
    using TMessageHook = std::function<void(TMessage&)>;

    // The window's own parts only: no settings, no protocol thread (tests of the pages).
    explicit TfrmVeltrix(QWidget* parent = nullptr);
    // The program's main window: reads the settings under settingsKey, creates the protocol
    // thread (suspended), the test thread, the splash and the connection menus.
    struct TSessionOptions {
        std::string SettingsKey = "Software\\Halvex\\Veltrix";
    };
    explicit TfrmVeltrix(const TSessionOptions& options, QWidget* parent = nullptr);
    ~TfrmVeltrix() override;
    static TfrmVeltrix* frmVeltrix;

    // Wiring, before the first family switch.
    void SetComQueue(IComQueue* queue);
    // The queue the window itself uses, for the windows that read and write through it.
    IComQueue& SessionQueue() const { return *FQueue; }
    void SetPeers(const TSessionPeers& peers);
    void SetTextSources(TTextLookup languageTexts, TTextLookup stringTable);
    // The language targets of the windows of their own, which LoadLanguage fills with the rest.
    void SetDialogTexts(std::function<void(TLanguageTargets&)> texts) { FDialogTexts = std::move(texts); }
    void SetFamilyTables(TTableLookup tables);
    void SetRandomSource(TRandomSource random);
    // The millisecond clock of the commands' waits (GetTickCount unless set).
    void SetTickSource(TTickSource ticks);
    // Messages that no handler here takes (the handlers of the other main-window work).
    void SetOtherMessageHandler(TMessageHook hook);
    const TMessageHook& OtherMessageHandler() const { return FOtherMessages; }
    // The peers in use (the missing ones replaced by their defaults).
    const TSessionPeers& Peers() const { return FPeers; }
    // The protocol thread's queue, or the stand-in while none runs.
    IComQueue& ComQueue() const { return *FQueue; }

    // TParamHost
    WindowId Window() const override;
    std::string GetLangText(int id) const override;
    std::string GetStringTableText(int id) const override;
    QFont CaptionFont() const override;
    CParamControl* FindControlByRegister(int reg) const override;
    void PostFromControl(WindowId window, std::uint32_t code, std::intptr_t wParam, std::intptr_t lParam,
                         std::unique_ptr<TPayload> payload) override;

    // The message map.
    void Dispatch(TMessage& message);

    // Register binding and writes (MainWindowBinding.cpp).
    void WMBindControl(const TMessage& message);
    void WMUnbindControl(const TMessage& message);
    void WMWriteRegister(const TMessage& message);
    void WMRequestCyclicRead(const TMessage& message);
    void WMRelayout(const TMessage& message);
    void WMModified(const TMessage& message);
    // The value composed from the register's controls, without touching their changed flags.
    std::int32_t GetRegisterValue(int reg, int& width) const;
    void FreeRegisterLists();
    const std::vector<CParamControl*>& RegisterControls(int reg) const;

    // Value dispatch (MainWindowDispatch*.cpp).
    void WMRegisterValue(const TMessage& message);

    // Initial reads (MainWindowInitialReads.cpp).
    void QueueInitialReads();

    // Factory, look-ups and layout (MainWindowLayout.cpp). The rows of a family's lists are
    // made all at once, or those the first paint shows and later the rest (MainWindowLatePages.cpp).
    enum class TRowsMade { All, FirstShown, Rest };
    void CreateControls(QWidget* parent, int count, const InitParamRow* rows, int firstOrdinal = 0,
                        TRowsMade which = TRowsMade::All);
    void CreateFamilyControls(const ParamListDirectory& lists, TRowsMade which);
    // Makes the rows that a shown start left for after its first paint; every path that reaches
    // the pages' controls calls it first. Does nothing once they are made.
    void EnsureAllPagesBuilt();
    bool PagesPending() const { return FPagesPending; }
    // Off, a shown start makes every page before its first paint too.
    bool FPagesAfterFirstPaint = true;
    CParamControl* FindControlByCaption(const std::string& caption) const;
    CParamControl* FindControlByRegisterAndCaption(int reg, const std::string& caption) const;
    std::uint32_t GetVisibilityMask(int startMode) const;
    void LayoutControls(int mask);
    // The left column and the test panel take the room their rows need.
    void FitPanelsToRows();
    void FitErrorGroups();
    void AdjustControlMask(int index);
    int ControlCount() const { return FControlCount; }
    CParamControl* Control(int index) const { return FControls[static_cast<std::size_t>(index)]; }
    static std::uint32_t LastVisibilityMask();

    // Family switch (MainWindowFamilySwitch.cpp).
    void SwitchMotorFamily(int family);
    void FreeControls();
    void DrawMotorPicture();

    // Models (MainWindowModels.cpp).
    void SelectMotorModel(int model);
    // Posted, or handled at once.
    void PostOfflineDefaults(int model, bool atOnce = false);
    void ModelItemClick(int itemIndex);
    // The motor and module selection; true when the user chose and the window follows it.
    bool Selectfileconfiguration1Click();
    // The offline session holds one pause of the link until "Go online again", however often
    // a file or a selection takes it offline again.
    void HoldOfflinePause();
    void Motorconfigurator1Click() { Selectfileconfiguration1Click(); }
    void imMotorDblClick();

    // Unit scaling (MainWindowModels.cpp).
    void UpdateMotionScaling(int divider);

    // The message-text table: language texts 2000 to 2299, with the built-in English texts.
    std::string MsgText(int id) const;

    // ---- Session (MainWindowStartup.cpp, MainWindowClose.cpp) ----
    bool HasSession() const { return FRegistry != nullptr; }
    void StartUp(const std::string& fileName);
    // Puts the program editor into the programming sheet, filling it; it stays there.
    void DockProgramEditor();
    void FormActivate();
    // Hands the scope its link and docks its window into the "Scope" sheet.
    void DockScope();
    void SetFileName(const std::string& name);
    std::string FileName() const { return FFileName; }
    ComThread* Link() const { return FComThread.get(); }
    TTestThread* TestThread() const { return FTestThread.get(); }
    TSettingsStore* Registry() const { return FRegistry.get(); }
    // The close question; true when the window may close (and the thread was asked to end).
    bool FormCloseQuery();
    // The version label's text for a version record.
    static std::string VersionLabelText(int major, int minor, int build);
    static std::vector<std::uint8_t> EncodeWindowPlacement(const QRect& normal, bool maximized);
    static bool DecodeWindowPlacement(const std::vector<std::uint8_t>& record, QRect& normal, bool& maximized);
    // "LastGeneration": the stored value of a family, and the family of a stored value.
    static int StoredGeneration(int family);
    static int FamilyOfStoredGeneration(int stored);
    static std::optional<int> StartUpModelOf(int family);

    // ---- Messages of the session (MainWindowMessages.cpp) ----
    void WMStatus(const TMessage& message);
    void WMLink(const TMessage& message);
    void WMProgress(const TMessage& message);
    void tiProgressTimer();
    void WMReadRegister(const TMessage& message);
    void WMWriteRegisterEx(const TMessage& message);
    void WMWriteProgress(const TMessage& message);
    void WMModuleOutputs(const TMessage& message);
    void WMSaveAs(const TMessage& message);
    void WMAskSave(const TMessage& message);
    void WMShowProgramPage(const TMessage& message);
    void WMSelectBaud(const TMessage& message);
    void WMConnectState(const TMessage& message);
    void WMAskUpload(TMessage& message);
    void WMModuleInfo(TMessage& message);
    void WMModuleStatusRecord(TMessage& message);
    void Button1Click();
    void StopTestRun() override;
    std::string GetBootStateText(int state) const;
    // The family of a boot identity word's family index; nullopt leaves it as it was.
    static std::optional<int> BootFamilyOfIndex(int index);
    // The setup in the window is unsaved (cleared only by a successful save).
    bool FSetupUnsaved = false;
    // Save As of the setup file, and the tool bar's Save (which asks before it overwrites);
    // true when a file was written. Set by the setup-file work.
    std::function<bool()> FSaveSetupAs;
    std::function<bool()> FSaveSetupWithQuestion;
    // The File menu's and the tool bar's setup-file items (the setup-file work serves them) and
    // Exit; N1 and the Open button's pupOpenMenu hold the recent files.
    QAction* New1 = nullptr;
    QAction* Open1 = nullptr;
    QMenu* N1 = nullptr;
    QAction* tbOpen = nullptr;
    QMenu* pupOpenMenu = nullptr;
    QAction* Save1 = nullptr;
    QAction* Saveas1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* tbSave = nullptr;
    void Exit1Click();
    // Both recent-file menus from FRecentFiles, an item per entry in its order (MainWindowFileMenu.cpp).
    void RebuildReopenMenu();
    // The setup in the window or the program in the editor is unsaved.
    bool SetupOrProgramUnsaved() const;
    // Asks with that text whether to save the setup first; closing the box answers Cancel.
    enum class TSaveAnswer { Save, DontSave, Cancel };
    TSaveAnswer AskSaveFirst(int textId);
    // Ctrl+R: the file last chosen in the Open dialog loaded again, once what is unsaved is
    // saved or given up.
    void ReloadOpenedFile();
    static int LastStatusCode;
    static int LastLinkCode;
    static bool BootStateBusy;

    // ---- Identity (MainWindowIdentity.cpp) ----
    void UpdateMotorIdentity() override;
    void UpdateMotorInfoHint() override;
    static int ModelNumber(int modelCode);
    static std::string MotorTypeText(int family, int modelCode, std::string& suffix);
    std::string ModuleIdentityText(int moduleType, int versionByte) const;
    std::string MotorInfoHint() const;
    int ModuleVersionByte() const;
    // The module firmware version byte of the module information (high nibble major).
    int FModuleVersionByte = 0;
    // The Ethernet module's firmware version number (module register 34's low word).
    int FEthernetFirmwareNumber = 0;
    // Byte 6 of the module information: the start mode a RidaDID format expects.
    int FModuleInfoStartMode = 0;
    bool FMotorInfoHintShown = false;

    // ---- Warnings and status bar (MainWindowWarnings.cpp) ----
    void SetStatusText(const std::string& text);
    void UpdateWarnings() override;
    std::string GetWarningText(int id, const std::string& param) const;
    std::string GetStartModeName(int n) const;
    int GetValueByCaption(const std::string& caption) const;
    void SetOnlineControls(bool online, int scanFlag);
    void stbInfoClick();
    void tbViewHiddenClick();
    void tiWarningScrollTimer();
    void tiErrorClearTimer();
    void FormResize();
    // The warning panel's width for a status text of that length.
    int WarningPanelWidth(int textLength) const;
    std::string WarningPanelText() const;
    std::string StatusPanelText() const;
    std::string StatusBarHint() const { return FStatusBarHint; }

    // ---- Connection settings (MainWindowConnection.cpp) ----
    void ComportClick(int item);
    void cbComPortChange();
    void BaudrateClick(int item);
    void cbBaudrateChange();
    void tbAddressChange();
    void ComboBoxEx1KeyUp(int key);
    void ApplyIpEntry();
    void Button9Click();
    void tbAutoScanClick();
    void miConnHelpClick();
    void UpdateComPortChecks();
    void CategoryPanel1Collapse();
    void CategoryPanel1Expand();
    bool FCommPanelCollapsed = false;
    // Hot keys (MainWindowKeys.cpp): what the form does with a key pressed or released.
    void FormKeyDown(int key);
    void FormKeyUp(int key);
    // Loads a setup file (the setup-file work sets it); Ctrl+R reloads FOpenDialogFile.
    std::function<void(const std::string&)> FLoadSetupFile;
    std::string FOpenDialogFile;
    void UpdateComPortChecksMenuOnly();
    void UpdateBaudChecks();
    int SelectedBaudRate() const;
    static int BaudRateOfIndex(int index);
    static bool ParseIPAddress(const std::string& text, std::uint32_t* out = nullptr);
    static std::string LocalHostText();
    // The motor address of an address box text: 255 for "All", 1 to 254, nullopt for others.
    static std::optional<int> ParseMotorAddress(const std::string& text);
    bool EthernetSelected() const;
    // The IP address book, name tag and address per row (the book's dialog fills it).
    // The IP combo's items from the address book files; throws when they cannot be read.
    void LoadIpList();
    // The host of a name tag or address of the address book (case ignored), or nothing.
    std::optional<std::string> HostOfIpEntry(const std::string& entry);
    // The longest wait of an IP entry for the thread to connect.
    static constexpr int IpConnectWaitMs = 10000;
    // Runs the auto scan dialog; the dialog's by default.
    std::function<TAutoScanChoice(int baud)> FAutoScanRunner;
    // The TCP port text of the program setup dialog.
    std::string FTcpPortText = "23";
    // The upload question for a large program: the editor's text 123 as the motor link calls it
    // (language id 3869), taken once the language texts are applied.
    std::string FProgramUploadText = "Program size is > 8KBytes, do you still want to upload the program from the motor?";

    // ---- Motor commands (MainWindowCommands.cpp) ----
    void Saveinmotor1Click();
    void tbSaveFlashClick();
    void Resetposition1Click();
    void Clearerrors1Click();
    void Resetmotor1Click();
    void tbStopClick();
    void Loaddefault1Click();
    void FilterselectorClick();
    void Generatedebuginfo1Click();
    // Raw "Actual velocity" beyond 10 either way, or an "Actual mode" above 0.
    bool MotorCountsAsMoving() const;
    // How long a save waits for the module program to stop, and for the motor to stand still
    // before a save over an Ethernet module.
    static constexpr int ProgramStopWaitMs = 5000;
    static constexpr int SaveMovingWaitMs = 20000;
    // Runs the warning list in Ignore/Abort mode; its modal result (5 Ignore, 3 Abort).
    std::function<int()> FSaveWarningList;
    // Clicks the Ethernet page's "Apply and save" (the module pages set it).
    std::function<void()> FEthernetApplyAndSave;
    // Fills the Ethernet part of the debug report (the module pages set it).
    std::function<void(TDebugReportTexts&)> FDebugReportEthernet;
    // Opens the analogue input filters or the filter selector (the filter work sets them).
    std::function<void()> FShowAnalogFilters;
    std::function<void()> FShowFilterSelector;

    // ---- Menus (MainWindowMenus.cpp) ----
    void BuildCommandMenus();
    void MenuOpened();
    QAction* Saveinmotor1 = nullptr;
    QAction* Resetposition1 = nullptr;
    QAction* Clearerrors1 = nullptr;
    QAction* Resetmotor1 = nullptr;
    QAction* STOPMotor1 = nullptr;
    QAction* Loaddefault1 = nullptr;
    QAction* Generatedebuginfo1 = nullptr;
    QAction* tbSaveFlash = nullptr;
    QAction* tbResetPos = nullptr;
    QAction* tbClearErrors = nullptr;
    QAction* tbReset = nullptr;
    QAction* tbStop = nullptr;
    QAction* tbFilterZup = nullptr;
    QMenu* pmMotor = nullptr;
    QAction* Saveinflash1 = nullptr;
    QAction* Resetmotor2 = nullptr;
    QAction* Loadfactorydefault1 = nullptr;

    // ---- Firmware update (MainWindowFirmware.cpp) ----
    void miUpdateFirmwareClick();
    void Firmwareupdate1Click();
    // Shows the firmware dialog set for a start at once (connection help, boot loader).
    void ShowFirmwareDialogAtOnce(int family);
    QAction* UpdateFirmware1 = nullptr;
    QAction* Firmwareupdate1 = nullptr;

    // ---- Tests tab (MainWindowTests.cpp) ----
    void BuildTestControls();
    void btnStartStopClick();
    void StartTestRun();
    void btnSetPositionModeClick();
    void edDelay1Change();
    void edDelay2Change();
    void udDelay1Changing();
    void udDelay2Changing();
    QPushButton* btnSetPositionMode = nullptr;
    QLineEdit* edDelay1 = nullptr;
    QLineEdit* edDelay2 = nullptr;
    QSpinBox* udDelay1 = nullptr;
    QSpinBox* udDelay2 = nullptr;
    QCheckBox* cbWaitForInPosition = nullptr;

    // ---- Register I/O tool (RegisterIoTool.cpp) ----
    // Its program: the setting "RegisterToolPath"; empty when none is set.
    std::string RegisterToolProgram() const;
    void StartRegisterTool();
    bool RegisterToolRunning() const { return FRegisterToolRunning; }

    // ---- Language (MainWindowLanguage.cpp) ----
    // Chooses and loads the language library and puts its texts in place; once, at the start.
    void LoadLanguage();
    void RegisterWindowTexts(TLanguageTargets& targets);
    const TLanguageTargets* LanguageTargets() const { return FLanguageTargets.get(); }
    const TLanguageScan* LanguageScan() const { return FLanguageScan.get(); }
    const std::string& LanguageFile() const { return FLanguageFile; }
    // Registers the ids of the dialogs the session owns.
    std::function<void(TLanguageTargets&)> FDialogTexts;
    QLabel* lblDelay1 = nullptr;
    QLabel* Label3 = nullptr;

    // ---- Program password (MainWindowPasswords.cpp) ----
    void miPasswZupClick();
    // The password given in this session, for the motor identified now; empty for another.
    std::string RememberedPassword() const;
    void ForgetPassword();
    // A motor's serial number came in: a password given for another motor is forgotten.
    void SerialNumberIdentified(int serial);
    static constexpr const char* PasswordNotSetText = "The password could not be set in the motor.";
    // After a connect: asks for (or resends) the password of a protected program; true while
    // the program stays protected.
    bool UnlockProtectedProgram() override;
    bool SupportsEZek() const override;
    QAction* miPasswZup = nullptr;

    // ---- Program transfer (MainWindowProgramGlue.cpp) ----
    // The editor's event sink (a TPlovEvent code and its arguments).
    void OnPlovEvent(int event, int a, int b);
    // The eZek commands serve the motor; chosen afresh for every command.
    bool UseEZekCommands() const;
    void BuildZekMenu();
    void zudZekClick();
    void tbZEKNewProgramClick();
    void tbZEKProgramzupClick();
    void miUploadProgramClick();
    void tbZEKPrograminfoClick();
    void tbZEKPrintprogClick();
    void tbZEKClearprogClick();
    void WMProgramModuleInfo(const TMessage& message);
    void WMProgramUploaded(const TMessage& message);
    void WMStopProgram(const TMessage& message);
    void WMSetProgramOutput(const TMessage& message);
    QAction* tbZEKNewProgram = nullptr;
    QAction* tbZEKProgramzup = nullptr;
    QAction* miUploadProgram = nullptr;
    QAction* tbZEKPrograminfo = nullptr;
    QAction* tbZEKPrintprog = nullptr;
    QAction* tbZEKClearprog = nullptr;

    // ---- Dialogs (MainWindowDialogs.cpp) ----
    void Veltrixsetup1Click();
    void Companydetails1Click();
    void About1Click();
    // The dialogs are made at first use and take the language's texts then.
    TfrmSetup& SetupDialog();
    TMotorIPzup& IpBookDialog();
    TAboutBox& AboutBox();
    TCompanyBox& CompanyBox();
    TForm4& PasswordSetupDialog();
    TForm5& PasswordEntryDialog();
    TfrmSetup* FSetupDialog = nullptr;
    std::unique_ptr<TLanguageCheck> FLanguageCheck;
    TSelectionDialogPeer* SelectionPeer() const { return FSelectionPeer.get(); }
    TMotorIPzup* FIpBookDialog = nullptr;
    TAboutBox* FAboutBox = nullptr;
    TCompanyBox* FCompanyBox = nullptr;
    QAction* Veltrixsetup1 = nullptr;
    QAction* Companydetails1 = nullptr;
    QAction* About1 = nullptr;

    // ---- Program update (MainWindowProgramUpdate.cpp) ----
    void VeltrixUpdateClick();
    TfrmVeltrixUpdate& VeltrixUpdateDialog();
    TfrmVeltrixUpdate* FVeltrixUpdate = nullptr;
    QAction* UpdateVeltrix1 = nullptr;

    // Session state of Part start-up.
    int FComPortIndex = 1;
    int FBaudIndex = 1;
    int FTimeoutFactor = 1;
    int FComOptions = 0;
    int FStoredFamily = -1;
    bool FDontConnectionHelp = false;
    int FAddressSelection = 0;
    std::vector<std::string> FRecentFiles;
    std::array<std::string, 5> FManualPaths;
    bool FPortError = false;
    bool FBaudError = false;
    bool FReconnecting = false;
    bool FWorkingOffline = false;
    bool FBetaFirmware = false;
    int FComErrors = 0;
    int FProgressPercent = -1;
    std::string FProgressCaption = "Sending";
    bool FProgressComplete = false;
    bool FShowProgramSheet = false;
    bool FClearProgramPending = false;
    bool FTestRunning = false;
    // "View Hidden pages" is ticked.
    bool FShowHiddenPages = false;
    bool FCtrlDown = false;
    std::string FModuleVersionText;
    std::string FMotorFirmwareText, FModuleFirmwareText;
    int FModuleFirmwareVersion = 0;
    int FEncoderMcuVersion = 0;
    std::string FStatusText;
    std::array<std::string, 12> FWarningParams;
    int FWarningCount = 0;
    int FScrollOffset = 0;
    int FScrollAmplitude = 0;
    int FScrollPeriod = 0;
    std::string FStatusBarHint;
    // The firmware update dialog, made at first use.
    TfrmUpdate& FirmwareDialog();
    TfrmUpdate* FFirmwareDialog = nullptr;
    // The IP entry's typing rules.
    bool FIpDigitsTyped = false, FIpNameTyped = false, FIpDotTyped = false;
    std::string FLastIpEntry;
    bool FIpEntryInvalid = false;
    // Keys pressed with Ctrl, Alt or Meta held: commands of the entry, not typing.
    std::set<int> FIpCommandKeys;

    // The session's parts.
    QMenu* COMPort1 = nullptr;
    QMenu* Baudrate1 = nullptr;
    // The port menu's 256 items, made when the menu is first opened or an item is first asked for.
    const std::vector<QAction*>& ComPortItems();
    void FillComPortMenu();
    void CheckComPortItem(int index);
    std::vector<QAction*> FComPortItems;
    int FCheckedComPortItem = -1;  // to be checked when the items are made
    std::vector<QAction*> FBaudItems;
    QComboBox* cbComPort = nullptr;
    QComboBox* cbBaudrate = nullptr;
    QComboBox* tbAddress = nullptr;
    QComboBox* ComboBoxEx1 = nullptr;
    QLabel* lblComPort = nullptr;
    QLabel* lblBaudrate = nullptr;
    QLabel* lblAddress = nullptr;
    QLabel* lblIpAddress = nullptr;
    QLabel* Label74 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblMotorInfo = nullptr;
    QPushButton* Button9 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* tbAutoScan = nullptr;
    QGroupBox* CategoryPanel1 = nullptr;
    QAction* Connectiontroubleshooting1 = nullptr;
    std::vector<QAction*> FEthernetDisabled;
    QTimer* tiErrorClear = nullptr;
    QTimer* tiWarningScroll = nullptr;
    QTimer* tiProgress = nullptr;
    TStatusPanels* FStatusPanels = nullptr;
    TForm6* FSplash = nullptr;
    TForm2* FMsgDial = nullptr;
    TfrmLoadInformation* FLoadInformation = nullptr;
    TfrmWarningInfo* FWarningInfo = nullptr;
    // The connection trouble-shooting guide, built when it is first opened.
    TfrmConnHelp& ConnHelpDialog();
    TfrmConnHelp* FConnHelp = nullptr;
    // The auto scan and its help, built when a scan first runs.
    TAutoScanForm& AutoScanDialog();
    TAutoScanForm* FAutoScanForm = nullptr;
    TAutoScanHelpForm* FAutoScanHelp = nullptr;
    QMenu* Motor1 = nullptr;
    QMenu* View1 = nullptr;
    std::vector<QAction*> FOnlineActions;

    // Session state (members the register traffic reads and sets).
    int FMotorAddress = 255;
    int FMotorFamily = -1;
    bool FOnline = false;
    int FFirmwareVersion = 0;
    int FModuleType = 0;
    int FModelCode = 0;
    int FSerialNumber = -1;
    double FSampleTime = 1.300049 * 0.001;
    bool FUnsavedInMotor = false;
    std::array<bool, 12> FWarnings{};
    int FControlBits = 0;
    int FLastMode = 0;
    int FLastSCurve = 0;
    int FErrorStatus = 0;
    int FStartMode = 0;
    int FPowerUpHoming = 0;
    int FGearNumerator = 1;
    int FGearDenominator = 1;
    int FFirmwareChecksum = 0;
    int FBootVersion = 0;
    int FHardwareVersion = 0;
    int FMaxBusVoltage = 0;
    int FRegister162 = 0;
    int FEncoderType = 0;
    std::uint32_t FMotorOptions = 0;
    int FSessionToken = 0;
    float FCurrentScale = 0.0f;
    std::array<std::uint16_t, 24> FFilterWords{};
    bool FPositionBackup = false;
    bool FEZekCapable = false;
    bool FRotaryTableActive = false;
    bool FUploadProgramOnConnect = true;
    // The user asked for the upload that runs (the button or the menu), not the connect.
    bool FUploadAsked = false;
    // A big servo's sweep waits for the motor's own registers 237 and 205 to choose its program path.
    bool FProgramChoicePending = false;
    bool FOfflinePauseHeld = false;
    bool FModuleConfigured = false;
    bool FClosing = false;
    std::array<std::uint8_t, 148> FEthernetSetupBlock{};

    // The window's parts that the register traffic touches.
    QTabWidget* pcParams = nullptr;
    QWidget* tsPlov = nullptr;
    QGroupBox* gbPlov = nullptr;
    QWidget* tsTests = nullptr;
    QWidget* tsScope = nullptr;
    QWidget* paView = nullptr;
    // Holds paView.
    QScrollArea* sbStatus = nullptr;
    QGroupBox* paTestControls_frame = nullptr;
    QWidget* paTestControls = nullptr;
    QWidget* paBigVoxZero = nullptr;
    QGroupBox* CategoryPanel2 = nullptr;
    QLabel* imMotor = nullptr;
    QPushButton* btnStartStop = nullptr;
    QStatusBar* stbInfo = nullptr;
    QLabel* Label56 = nullptr;
    QLabel* Label59 = nullptr;
    QLabel* Label64 = nullptr;
    QLabel* Label65 = nullptr;
    TEncoderGauge CGauge1;
    // The lamp pictures of every lamp control (the tables hold the global's address).
    TLampImageList ilLampsList{QSize(10, 10), QColor(Qt::white)};
    QWidget* pnDistClk = nullptr;
    QWidget* pnMotorSync = nullptr;
    QLabel* lblProfiAddress = nullptr;
    QAction* StartcsvLog1 = nullptr;
    QMenu* zudZek = nullptr;
    QAction* Filterselector = nullptr;
    QMenu* Offline1 = nullptr;
    QAction* Filtersetup1 = nullptr;
    QAction* Motorconfigurator1 = nullptr;
    QAction* tbViewHidden = nullptr;
    std::array<QComboBox*, 8> CyclicInput{};
    std::array<QComboBox*, 8> CyclicOutput{};

    // One item of the Offline menu.
    struct TModelItem {
        QAction* Action = nullptr;
        std::string ModelText;
        int Code = 0;
    };
    const std::vector<TModelItem>& ModelItems() const { return FModelItems; }
    // The checked model item, or -1.
    int CheckedModelItem() const;

    // What DrawMotorPicture chose last.
    struct TMotorPicture {
        int List = 0;        // 0 ilMotor, 1 ilMotorSmall, 2 ilKrellanMotors
        int Index = 0;
        int X = 0, Y = 0;
        int PanelHeight = 0;
        bool Tinted = false;
        int DrawCount = 0;
    };
    const TMotorPicture& MotorPicture() const { return FMotorPicture; }
    // ilMotor and ilMotorSmall, each with a parallel list of its pictures' offline looks; every
    // picture decoded.
    struct TMotorPictureLists {
        std::vector<QPixmap> Motor, MotorOffline, MotorSmall, MotorSmallOffline;
    };
    const TMotorPictureLists& MotorPictureLists() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildParts();
    void ReadSettings();
    void ReadConnectionGroup();
    void BuildSessionParts();
    void BuildConnectionPanel(QWidget* parent);
    void BuildConnectionMenus();
    void WriteSettings();
    void EndSession();
    bool LinkIdentifiedHandled(std::intptr_t identity);
    void LinkLost(std::intptr_t lParam);
    // The glue's steps (MainWindowProgramGlue.cpp).
    void QueueProgramCommand(int subCommand, int first, int second);
    bool ProgramProtected() const;
    void TransferProgram();
    // The editor built no image although it has a program (too big, or a question declined);
    // too big is said in a box.
    bool TransferRefused();
    void TransferLoadedProgram();
    void UploadProgramOnRequest();
    void ShowProgramSheet();
    // The no-program text shown for an image that holds no program, hidden otherwise.
    void ShowNoProgramLabelFor(const std::string& image);
    // The module's program stays where it is: the label and the status say it is protected.
    void ShowProgramProtected();
    // The program's state in the motor label and, when it is free, the first status panel.
    void ShowProgramStateText(const std::string& text);
    void QueueIdentificationReads(int family);
    void PendingProgramClear(bool withRegisterWrite);
    void BootStateRecovery(std::uint32_t word);
    void ShowSplash(bool show);
    void MarkIpEntryInvalid();
    void IpEntryKeyEvent(const QKeyEvent& event);
    void SetIpEntryColour(bool red);
    bool WaitForConnect(unsigned change);
    // Hands the change over together with the motor address of the box, when that differs.
    void ApplyAddressBox(ComThread::TLinkChange change = {});
    void IdentityOnline(const std::string& typeText, const std::string& suffix, const std::string& serialText);
    void IdentityOffline(const std::string& typeText);
    void IdentityCommonTail();
    std::string LinkStateText() const;
    void BuildOfflineMenu();
    IComQueue& Queue() const { return *FQueue; }

    // Binding
    std::int32_t ComposeRegisterValue(int reg, int& width, bool takeChangedFlags) const;
    CParamControl* LiveControl(std::intptr_t id) const;
    void ApplyRotaryRows(std::int32_t value, bool withPositionRows);
    void ApplyWriteRules(int reg, std::intptr_t extra, std::int32_t value, int width);

    // Dispatch
    void ReadOnce(int reg, int width);
    void DispatchSmallServo(int reg, std::int32_t v);
    void DispatchBigServo(int reg, std::int32_t v);
    void DispatchStepper(int reg, std::int32_t v);
    void ModeChangeServo(std::int32_t v, bool bigServo);
    void ModeChangeStepper(std::int32_t v);
    void StartStopRule(int mode);
    void StartMode(std::int32_t v);
    void RotaryTable(std::int32_t v);
    void HomeModeBigServo(std::int32_t v);
    void SampleTimeDivider(std::int32_t v);
    void CycleTime(std::int32_t v);
    void UpdateSampleTime();
    void BootLoaderCheck();
    void AbsEncoderOffset(std::int32_t v);
    void AbsEncoderPosition(std::int32_t v);
    void AbsEncoderPositionStepper(std::int32_t v);
    void ApplyGaugeColour(bool inside);
    void InputChannelScaling(std::int32_t v);
    void CurrentScaling(std::int32_t v);
    void SessionTokenCheck(std::int32_t v);
    void ScaleDivisorRule(int scaledRegister, std::int32_t v);
    void ShowBox(int textId, int captionId, TBoxIcon icon);

    // Initial reads
    int ReadWidthOf(int reg) const;
    // A control whose mask reaches above bit 15 makes its register 32-bit; a CheckBoxBit holds
    // the whole register, whatever its width, and does not.
    static bool NeedsWideAccess(const CParamControl& control);
    void QueueSessionToken(int width);
    void ChooseProgramAfterConnect();

    // Layout
    CParamControl* MakeControl(QWidget* parent, const InitParamRow& row, int x, int y);

    IComQueue* FQueue = nullptr;
    std::unique_ptr<TSettingsStore> FRegistry;
    std::unique_ptr<ComThread> FComThread;
    std::unique_ptr<IComQueue> FThreadQueue;
    std::unique_ptr<TTestThread> FTestThread;
    std::string FFileName;
    bool FLinkStarted = false;
    bool FRegisterToolRunning = false;
    void RegisterMenuTexts(TLanguageTargets& targets);
    std::unique_ptr<TLanguageLibrary> FLanguageLib;
    std::unique_ptr<TLanguageTargets> FLanguageTargets;
    std::unique_ptr<TLanguageScan> FLanguageScan;
    std::string FLanguageFile;
    bool ReadProgramProtection();
    // Where the program password can be set and unlocked: the menu and the unlock ask this.
    bool PasswordUnlockWorks() const;
    std::string PasswordForConnectedMotor();
    void AskUnlockPassword();
    // A reminder pointing at the "Save in flash" button, gone after 10 s.
    void ShowSaveFlashBalloon(const std::string& text);
    bool FUnsavedBalloonShown = false;
    std::unique_ptr<TSelectionDialogPeer> FSelectionPeer;
    void BuildDialogs();
    void RegisterDialogTexts(TLanguageTargets& targets);
    void RegisterSetupTexts(TLanguageTargets& targets);
    void RegisterIpBookTexts(TLanguageTargets& targets);
    void RegisterCompanyTexts(TLanguageTargets& targets);
    void RegisterAboutTexts(TLanguageTargets& targets);
    void RegisterPasswordSetupTexts(TLanguageTargets& targets);
    void RegisterPasswordEntryTexts(TLanguageTargets& targets);
    void RegisterFirmwareTexts(TLanguageTargets& targets);
    // A dialog made after the language was loaded: its texts from the library, and its targets
    // joined to the window's.
    void TakeLanguageTexts(void (TfrmVeltrix::*registerTexts)(TLanguageTargets&));
    // A dialog that only needs the window as its parent, made at its first use.
    template <class TDialog>
    TDialog& MadeOnce(TDialog*& dialog, void (TfrmVeltrix::*registerTexts)(TLanguageTargets&))
    {
        if (!dialog) {
            dialog = new TDialog(this);
            TakeLanguageTexts(registerTexts);
        }
        return *dialog;
    }
    void BuildProgramUpdate();
    void RegisterProgramUpdateTexts(TLanguageTargets& targets);
    // Once, at the start after an update that the updater could not apply.
    void ShowUpdateFailure();
    TForm4* FPasswordSetup = nullptr;
    TForm5* FPasswordEntry = nullptr;
    std::string FRememberedPassword;
    int FPasswordSerial = -1;
    int FInputSelectionModule = 255;
    bool FPictureOnlineState = true;
    bool FOnlineControlsSet = false;
    bool FLastOnlineArg = false;
    int FLastScanArg = 1;
    std::unique_ptr<TNoLinkQueue> FNoLink;
    TSessionPeers FPeers;
    IFilterSelector FOwnFilterSelector;
    TTextLookup FLangTexts;
    TTextLookup FStringTable;
    TTableLookup FTables;
    TRandomSource FRandom;
    TTickSource FTicks;
    TMessageHook FOtherMessages;
    std::unique_ptr<TMessageWindow> FMessages;

    std::array<CParamControl*, MaxControls> FControls{};
    int FControlCount = 0;
    // Each control's place in its family's lists, by which the controls made late are sorted in.
    std::array<int, MaxControls> FControlOrdinals{};
    // A shown start makes the pages not on top after the first paint; meanwhile they wait.
    bool FBuildPagesLate = false;
    bool FPagesPending = false;
    bool FRestOfPagesPosted = false;
    // While set, the binds and polls of controls being made are handled at once, not posted.
    bool FControlMessagesAtOnce = false;
    void PostRestOfPagesAfterPaint();
    void TabShown(int index);
    void PutReportedValue(CParamControl& control, std::int32_t value);
    bool IsFirstPageSheet(const QWidget* sheet) const;
    void SortControlsIntoListOrder();
    CParamControl* MadeForOrdinal(int ordinal) const;
    void TakeInMadeLate(const std::vector<CParamControl*>& madeLate);
    void SortBindingsIntoListOrder();
    std::array<std::vector<CParamControl*>, RegisterListCount> FRegisterControls;
    // The value last reported for each register (the start of a composition).
    std::array<std::optional<std::int32_t>, RegisterListCount> FReportedValues;

    std::array<std::string, 300> FMsgTexts;
    std::vector<TModelItem> FModelItems;
    QActionGroup* FModelGroup = nullptr;
    TMotorPicture FMotorPicture;
    void PrefetchWindowPictures();
    void PrefetchMotorPictures(int family);
    void PrefetchMotorPicture(int index);
    void LoadWindowPictures();
    void LoadSessionPictures();
    void ShowMotorPicture();

    // Boxes shown from the value dispatch: the value that showed each last, and whether it is
    // open, so that a report arriving while it is open shows no second box.
    struct TBoxGuard {
        std::optional<std::int32_t> LastValue;
        bool Open = false;
    };
    TBoxGuard FHomeModeBox;
    TBoxGuard FBootLoaderBox;

    // Kept for the whole run, across motors and families.
    int FLastBigServoSerial = -1;
    std::int32_t FLastShown225 = 0;
    double FBasePeriodMs = 1.300049;
    // Register 157, at least 1.
    int FSampleDivider = 1;
};

} // namespace vx
