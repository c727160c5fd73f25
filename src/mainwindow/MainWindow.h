#pragma once
// The main window: owner of the parameter controls of the motor family shown, of the lists of
// controls bound to each register, and of the session state that the register traffic keeps.
// Its handlers are defined by concern in MainWindow*.cpp. The constructor builds the window's
// own parts only; the protocol thread, the peers and the texts are handed in afterwards.
#include "mainwindow/ComQueue.h"
#include "mainwindow/EncoderGauge.h"
#include "mainwindow/SessionPeers.h"
#include "params/InitParam.h"
#include "params/LampImageList.h"
#include "params/ParamControl.h"
#include "params/ParamHost.h"
#include "platform/Messages.h"
#include "platform/qt/MessageWindow.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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

namespace vx {

class TfrmVeltrix : public QMainWindow, public TParamHost {
    Q_OBJECT
public:
    static constexpr int MaxControls = 400;      // FControls entries; at most 399 controls
    static constexpr int RegisterListCount = 8192;
    static constexpr int ColumnBreakWidth = 560;

    using TTextLookup = std::function<std::string(int id)>;
    using TTableLookup = std::function<const ParamListDirectory*(int family)>;
    using TRandomSource = std::function<std::uint32_t()>;
    using TMessageHook = std::function<void(TMessage&)>;

    explicit TfrmVeltrix(QWidget* parent = nullptr);
    ~TfrmVeltrix() override;

    // Wiring, before the first family switch.
    void SetComQueue(IComQueue* queue);
    void SetPeers(const TSessionPeers& peers);
    void SetTextSources(TTextLookup languageTexts, TTextLookup stringTable);
    void SetFamilyTables(TTableLookup tables);
    void SetRandomSource(TRandomSource random);
    // Messages that no handler here takes (the handlers of the other main-window work).
    void SetOtherMessageHandler(TMessageHook hook);

    // TParamHost
    WindowId Window() const override;
    std::string GetLangText(int id) const override;
    std::string GetStringTableText(int id) const override;
    QFont CaptionFont() const override;
    CParamControl* FindControlByRegister(int reg) const override;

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

    // Factory, look-ups and layout (MainWindowLayout.cpp).
    void CreateControls(QWidget* parent, int count, const InitParamRow* rows);
    CParamControl* FindControlByCaption(const std::string& caption) const;
    CParamControl* FindControlByRegisterAndCaption(int reg, const std::string& caption) const;
    std::uint32_t GetVisibilityMask(int startMode) const;
    void LayoutControls(int mask);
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
    void PostOfflineDefaults(int model);
    void ModelItemClick(int itemIndex);
    void Selectfileconfiguration1Click();
    void Motorconfigurator1Click() { Selectfileconfiguration1Click(); }
    void imMotorDblClick();

    // Unit scaling (MainWindowModels.cpp).
    void UpdateMotionScaling(int divider);

    // The message-text table: language texts 2000 to 2299, with the built-in English texts.
    std::string MsgText(int id) const;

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
    bool FModuleConfigured = false;
    bool FViewHidden = false;
    bool FClosing = false;
    std::array<std::uint8_t, 148> FEthernetSetupBlock{};

    // The window's parts that the register traffic touches.
    QTabWidget* pcParams = nullptr;
    QWidget* tsPlov = nullptr;
    QWidget* paView = nullptr;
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
    TLampImageList ilLampsList{QSize(16, 16), QColor(Qt::white)};
    QWidget* pnDistClk = nullptr;
    QWidget* pnMotorSync = nullptr;
    QLabel* lblProfiAddress = nullptr;
    QAction* StartcsvLog1 = nullptr;
    QMenu* zudZek = nullptr;
    QAction* Filterselector = nullptr;
    QMenu* Offline1 = nullptr;
    QAction* Filtersetup1 = nullptr;
    QAction* Motorconfigurator1 = nullptr;
    QAction* ViewHiddenpages1 = nullptr;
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

private:
    void BuildParts();
    void BuildOfflineMenu();
    IComQueue& Queue() const { return *FComThread; }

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
    void QueueSessionToken(int width);

    // Layout
    CParamControl* MakeControl(QWidget* parent, const InitParamRow& row, int x, int y);

    IComQueue* FComThread = nullptr;
    std::unique_ptr<TNoLinkQueue> FNoLink;
    TSessionPeers FPeers;
    IFilterSelector FOwnFilterSelector;
    TTextLookup FLangTexts;
    TTextLookup FStringTable;
    TTableLookup FTables;
    TRandomSource FRandom;
    TMessageHook FOtherMessages;
    std::unique_ptr<TMessageWindow> FMessages;

    std::array<CParamControl*, MaxControls> FControls{};
    int FControlCount = 0;
    std::array<std::vector<CParamControl*>, RegisterListCount> FRegisterControls;
    // The value last reported for each register (the start of a composition).
    std::array<std::optional<std::int32_t>, RegisterListCount> FReportedValues;

    std::array<std::string, 300> FMsgTexts;
    std::vector<TModelItem> FModelItems;
    QActionGroup* FModelGroup = nullptr;
    TMotorPicture FMotorPicture;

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
};

} // namespace vx
