#pragma once
// The main window's module pages: tabs of its pcParams that the window knows only as its
// IModulePages peer: the Ethernet module page with its cyclic words, the ProfiBus, CANopen,
// DeviceNet, FS and RidaDID pages, and the module information handler that fills them; also the
// absolute encoder page, the zero-search group of the Tests page and the CSV data logger.
// Created once, with the window and before its first family switch; lives in the GUI thread.
// The pages' widgets belong to the window; the loaded formats belong to this object.
#include "modules/EthernetBlockTexts.h"
#include "modules/ModuleStatusDecoders.h"
#include "modules/RidaDIDFormat.h"

#include "platform/Messages.h"
#include "ui/SessionPeers.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class QTimer;

namespace vx {
class TfrmVeltrix;
class TForm7;
class TfrmPLCAssistance;
class TfrmCyclicZupHelp;
class TLanguageTargets;
class TRadioGroup;
class TfrmDeviceNetParameters;
class TfrmFSSetup;
class TAbsEncoderPage;
class TZeroSearchGroup;
class TCsvLogger;
enum class TAddressField;
struct TEthernetPageEntries;
struct TDebugReportTexts;

class TModulePages : public IModulePages {
public:
    static constexpr std::size_t ModuleInfoSize = 102;
    using TModuleInfo = std::array<std::uint8_t, ModuleInfoSize>;

    // Builds the pages into the window and loads the RidaDID formats; a format that fails to
    // load is reported through boxes.
    TModulePages(TfrmVeltrix& window, IMessageBoxes& boxes);
    ~TModulePages() override;
    TModulePages(const TModulePages&) = delete;
    TModulePages& operator=(const TModulePages&) = delete;

    // The module pages as the program creates them: built into the window and handed to it as
    // its ModulePages peer, with the other peers given (their boxes show the load errors); the
    // window's module messages and texts reach them from then on.
    static std::unique_ptr<TModulePages> Attach(TfrmVeltrix& window, TSessionPeers peers);

    // The formats found at the start, sorted, in the order of lbFormats.
    const std::vector<std::unique_ptr<TRidaDIDFormat>>& RidaDidFormats() const { return FRidaDidFormats; }

    // ---- IModulePages ----
    std::vector<std::string> GetCyclicRegisterList(bool readWords) const override;
    bool EthernetPageShown() const override;
    void IdentityOnlinePages() override;
    void IdentityOfflinePages() override;
    void IdentityCommonPages() override;
    void ForgetModuleLamps() override;
    void ShowZeroSearchAngle(int value) override;

    // ---- Absolute encoder page, zero search and the data logger ----
    TAbsEncoderPage& AbsEncoderPage() const { return *FAbsEncoderPage; }
    TZeroSearchGroup& ZeroSearch() const { return *FZeroSearch; }
    TCsvLogger& CsvLogger() const { return *FCsvLogger; }

    // ---- Module information (ModulePagesModuleInfo.cpp) ----
    // WM_VX_MODULEINFO after the window's part: wParam the 102-byte record, lParam the
    // 148-byte block or 0. Both stay the sender's.
    void WMModuleInfo(const TMessage& message);
    // The family of the cyclic lists: the link's identified family, else the window's.
    int CyclicFamily() const;
    int CyclicInputIndex(int reg) const;
    int CyclicOutputIndex(int reg) const;
    TModuleInfo FModuleInfo{};
    bool FModuleInfoReceived = false;
    // The module information of family 17, whose eZek programming is built in.
    TModuleInfo FBuiltInZekInfo{};
    // Element i: language text 4050 + i.
    std::vector<std::string> FModuleTexts = std::vector<std::string>(200);

    // ---- Cyclic words and address entry (ModulePagesCyclic.cpp) ----
    void EnableCyclicWords(bool enable, bool eightWords);
    void cbEnableExtendedIOClick();
    // The advice boxes of a change of read (true) or write word k (1 to 8).
    void CyclicWordChange(bool readWords, int k);
    void EIPAddrExit();
    void EIPSubMaskExit();
    void EIPDefGateExit();
    void btCyclicHelpClick();
    void Button8Click();
    void Button3Click();
    // "Apply and save" (ModulePagesApply.cpp).
    void Button5Click();
    // The Ethernet part of the debug report, from the page.
    void FillDebugReport(TDebugReportTexts& texts) const;
    static constexpr const char* NothingSentText = "Nothing was sent: the module's IP address is 0.0.0.0.";
    // Puts a text into an address or number field in the field's layout.
    static void SetFieldText(QLineEdit* field, const std::string& text);

    // ---- Ethernet module page (ModulePagesEthernet.cpp) ----
    QWidget* tsEthernetModule = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label49 = nullptr;
    QLabel* Label50 = nullptr;
    QLabel* Label53 = nullptr;
    QLabel* Label54 = nullptr;
    QGroupBox* GroupBox13 = nullptr;
    QLabel* Label38 = nullptr;
    QLabel* Label39 = nullptr;
    QLabel* Label40 = nullptr;
    QLineEdit* EIPAddr = nullptr;
    QLineEdit* EIPSubMask = nullptr;
    QLineEdit* EIPDefGate = nullptr;
    QCheckBox* cbDHCP = nullptr;
    TRadioGroup* grEthernetErrorHandling = nullptr;
    QGroupBox* GroupBox17 = nullptr;
    QLabel* lblEthStatAlias = nullptr;
    QLabel* lblEthPoll = nullptr;
    QLabel* lblMbTimeout = nullptr;
    QLineEdit* edEthStatAlias = nullptr;
    QLineEdit* edEthPollDiv = nullptr;
    QLineEdit* edMbTcpTimeOut = nullptr;
    QCheckBox* cbEthPwrBlnk = nullptr;
    QCheckBox* cbEthMirrorReg = nullptr;
    QCheckBox* cbEthDSP402 = nullptr;
    QCheckBox* cbEnableExtendedIO = nullptr;
    QCheckBox* cbEnableeZekIO = nullptr;
    QGroupBox* GroupBox12 = nullptr;
    QGroupBox* GroupBox11 = nullptr;
    // "Read Word 1" to 8 (Label41 ... Label70) and "Write Word 1" to 8 (Label45 ... Label71).
    std::array<QLabel*, 8> ReadWordLabels{};
    std::array<QLabel*, 8> WriteWordLabels{};
    QPushButton* btCyclicHelp = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button8 = nullptr;
    QGroupBox* GroupBox10 = nullptr;
    QLabel* EIPStatus = nullptr;
    QPlainTextEdit* meEtherNetIPDB = nullptr;
    QPushButton* Button3 = nullptr;
    QGroupBox* gbEtherCatStatus = nullptr;
    QLabel* lblDistClk = nullptr;
    QLabel* lblMotorSync = nullptr;
    QLabel* lblESMState = nullptr;
    QLabel* lblCIA402State = nullptr;
    QLabel* lblOPState = nullptr;
    QLabel* lblIP_IST = nullptr;
    QLabel* lblSM_IST = nullptr;
    QLabel* lblGW_IST = nullptr;
    TForm7* FMacDialog = nullptr;
    TfrmPLCAssistance* FPlcAssistance = nullptr;
    TfrmCyclicZupHelp* frmCyclicZupHelp = nullptr;

    // ---- ProfiBus, CANopen, DeviceNet and FS pages (ModulePagesFieldbus.cpp) ----
    QWidget* tsProfi = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    QGroupBox* GroupBox6 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QWidget* tsCanOpen = nullptr;
    QLabel* Label20 = nullptr;
    QLabel* Label21 = nullptr;
    QLabel* Label22 = nullptr;
    QLabel* lblStationAddr = nullptr;
    QLabel* lblBaudrate = nullptr;
    QWidget* tsDeviceNet = nullptr;
    QLabel* Label32 = nullptr;
    QLabel* Label34 = nullptr;
    QLabel* lblDBaud = nullptr;
    QWidget* tsFS = nullptr;
    QGroupBox* GroupBox14 = nullptr;
    QGroupBox* GroupBox15 = nullptr;
    QLabel* Label35 = nullptr;
    QLabel* Label36 = nullptr;
    QLabel* labelll = nullptr;
    QLabel* Label37 = nullptr;
    // The programming sheet's group box (the editor docks into it).
    QGroupBox* gbPlov = nullptr;

    // ---- RidaDID page (ModulePagesRidaDid.cpp) ----
    QWidget* tsRidaDID = nullptr;
    QGroupBox* gbRidaDID = nullptr;
    QListWidget* lbFormats = nullptr;
    QPlainTextEdit* meDescription = nullptr;
    QPushButton* btnDownloadFormat = nullptr;
    QPushButton* btnDownloadCustom = nullptr;
    QLineEdit* edCustomNanoFormat = nullptr;
    QPushButton* btnBrowseCustomFormat = nullptr;
    QLineEdit* edRxAddress = nullptr;
    QCheckBox* cbPowerupHoming = nullptr;
    QLabel* lblFormat = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblCurrentPowerup = nullptr;

    // ---- Module status and debug pages (ModulePagesStatus.cpp, ModulePagesStatusBuild.cpp) ----
    // The status messages and texts of the fitted module, from the window's message hook.
    // Every block stays the sender's; the ProfiBus and RidaDID records are handed back last.
    void ModuleMessage(const TMessage& message);
    void WMProfiBusStatus(const TMessage& message);
    void WMRidaDidStatus(const TMessage& message);
    void WMCanOpenDebugText(const TMessage& message);
    void WMFieldbusDebugText(const TMessage& message);
    void WMFieldbusStatus(const TMessage& message);
    void WMEthernetDebugText(const TMessage& message);
    void WMEthernetStatus(const TMessage& message);
    void WMEthernetAddress(const TMessage& message);
    void btnDeviceNetSetupClick();
    void btnFSSetupClick();
    // Fills the FS setup dialog from a status block that holds the settings block.
    void FillFSSetupFromStatus(const TStatusBlock& block);
    TfrmFSSetup* frmFSSetup = nullptr;
    // The "Module Error" balloon of an Ethernet module that misses its motor; its timer hides it.
    void ShowModuleErrorBalloon();
    void HideModuleErrorBalloon();
    bool FModuleErrorBalloonShowing = false;
    QTimer* FModuleErrorBalloonTimer = nullptr;
    static constexpr int ModuleErrorBalloonMs = 20000;
    // Appends a module's text to a log and keeps its newest MaxLogLines lines.
    static void AppendLogText(QPlainTextEdit* log, const QString& text);
    static constexpr int MaxLogLines = 1000;
    int FDeviceNetNode = 0;
    int FDeviceNetBaud = 0;
    // The FS module's last status report: its bytes and how many it held (0: none since the
    // motor was identified).
    std::array<std::uint8_t, 255> FFSStatus{};
    std::size_t FFSStatusLength = 0;
    void ForgetModuleStatus() override;
    // The Ethernet module's input and output lamps; NoControlId until looked up.
    std::int64_t FInputsLamp = 0;
    std::int64_t FOutputsLamp = 0;
    // Program-wide: the last logged Ethernet debug text and device state.
    static std::string LastEthernetDebugText;
    static int LastEthernetDeviceState;
    // Language texts 3889 to 3894.
    std::array<std::string, 6> FProfiStateTexts{"Idle - OK", "Executing request", "Reserved", "Limit switch active",
                                                "Profi error", "Connecting to Vox Motor"};

    QLabel* lblError = nullptr;
    QLabel* lblInPosition = nullptr;
    QLabel* lblAccelerating = nullptr;
    QLabel* lblDecelerating = nullptr;
    std::array<QLabel*, 4> lblIN{};
    QLabel* lblNL = nullptr;
    QLabel* lblPL = nullptr;
    QLabel* lblProfiStatus = nullptr;
    QLabel* lblNanoState = nullptr;
    std::array<QLabel*, 6> lblNanoIN{};
    std::array<QLabel*, 4> lblNanoOUT{};
    QLabel* lblRidaDIDRun = nullptr;
    QPlainTextEdit* RichEdit1 = nullptr;
    QPushButton* btnDebugClear = nullptr;
    QLabel* lblDeviceNetPower = nullptr;
    QLabel* lblDeviceNetNode = nullptr;
    QLabel* lblDeviceNetBaudrate = nullptr;
    QPlainTextEdit* meDeviceNetDebug = nullptr;
    QPushButton* btnClearDeviceNetDebug = nullptr;
    QPushButton* btnDeviceNetSetup = nullptr;
    QLabel* lblFSGroupID = nullptr;
    QLabel* lblFSAddress = nullptr;
    QLabel* lblFSBaudrate = nullptr;
    std::array<QLabel*, 4> lblFSInput{};
    QLabel* lblFSInputAIN = nullptr;
    QPlainTextEdit* meFSDebug = nullptr;
    QPushButton* btnFSDebugClear = nullptr;
    QPushButton* btnFSSetup = nullptr;
    // One DeviceNet dialog, created with the pages and reused.
    TfrmDeviceNetParameters* FDeviceNetDialog = nullptr;

    // ---- Language (ModulePagesLanguage.cpp) ----
    void RegisterTexts(TLanguageTargets& targets);

private:
    void BuildRidaDidPage();
    // Once, at the creation: the formats of the user data and program folders, sorted.
    void LoadRidaDidFormats();
    void BuildEthernetPage();
    void BuildEthernetSettings(QWidget* page);
    void BuildCyclicGroup(QWidget* page);
    void BuildStatusGroups(QWidget* page);
    void BuildFieldbusPages();
    void BuildStatusControls();
    void SetStatusTextDefaults();
    void RegisterStatusTexts(TLanguageTargets& targets);
    bool EthernetModuleFitted() const;
    void EtherCatStatus(TStatusBlock block);
    std::string LanguageText(int id) const;
    void WireEthernetPage();
    void AddressExit(QLineEdit* field, TAddressField kind);
    TEthernetPageEntries EthernetPageEntries() const;

    // Module information steps.
    void FillCyclicSelectors();
    void SetEthernetControlStates(int type);
    void FillEthernetPage(int type, const std::uint8_t* block);
    void SetEthernetOptions(int type);
    void ShowFieldbusPages(int type, const TModuleInfo& info);
    void SetProgrammingSheet(int type);

    std::string ModuleText(int id) const;
    void SetTab(QWidget* page, bool visible);
    // The Ethernet module's input and output lamps on the status panel.
    void SetEthernetLamps(bool shown);
    bool TabShown(QWidget* page) const;

    TfrmVeltrix& FWindow;
    IMessageBoxes& FBoxes;
    std::vector<std::unique_ptr<TRidaDIDFormat>> FRidaDidFormats;
    std::unique_ptr<TAbsEncoderPage> FAbsEncoderPage;
    std::unique_ptr<TZeroSearchGroup> FZeroSearch;
    std::unique_ptr<TCsvLogger> FCsvLogger;
};

} // namespace vx
