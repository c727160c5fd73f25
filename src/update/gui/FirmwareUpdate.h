#pragma once
// "Firmware Update": the modal dialog that lists the firmware containers, checks the chosen one
// against the connected motor and module, and writes it with one loader thread per Start. Its
// message window receives the loader's statuses, the web check's results and its proxy logins.
//
// Threading: GUI thread only. The loader and the web check reach it only through messages; each
// loader message carries its run's id, so that an ended run's late messages do no harm.
#include "platform/Messages.h"
#include "update/FileIndex.h"
#include "update/VoxLoadCore.h"
#include "web/UpdateSettings.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QTimer;
class QTreeWidget;

namespace vx {

class TMessageWindow;
class TSerCom;
class TSettingsStore;
class TVoxLoad;
class TWebUpdate;
struct TMessage;

class TfrmUpdate : public QDialog {
    Q_OBJECT
public:
    static constexpr int TextCount = 100;
    static constexpr int NameColumnWidth = 200;
    static constexpr int VersionColumnWidth = 70;
    static constexpr int HardwareColumnWidth = 195;
    static constexpr int HardwareColumnWidthAll = 180;
    static constexpr int FirstTimerMs = 3000;
    static constexpr int RepeatTimerMs = 2000;
    // How long Abort, Exit and the destructor wait for a thread to end.
    static constexpr int StopBoundMs = 10000;
    static constexpr const char* HardwareFlawText =
        "The firmware update failed\nThis is probably because of a hardwareflaw in the microprocessor used in this "
        "module\nIt might be possible to circumvent this flaw by following this description:\n\n1: Turn off the "
        "motor\n2: Let the motor cool down for 5 or more minutes\n3: Press start in the firmware update window\n4: "
        "Wait for the message <Connecting - turn off/on the motor>\n5: Turn on the motor\n";
    static constexpr const char* HardwareFlawCaption = "Update error";

    explicit TfrmUpdate(QWidget* parent = nullptr);
    ~TfrmUpdate() override;

    QLabel* Label1;
    QTreeWidget* lvFiles;
    QCheckBox* cbShowAll;
    QLabel* Label3;
    QLabel* lblCurVersion;
    QLabel* Label2;
    QLabel* lblLoadVersion;
    QLabel* Label4;
    QLabel* lblStatus;
    QPushButton* btnViewRelNotes;
    QPushButton* btnAbort;
    QPushButton* btnStart;
    QPushButton* btnExit;
    QPushButton* btnRS485Start;
    QStatusBar* sbInfo;
    QTimer* Timer1;

    // Inputs, set before the dialog is shown.
    void SetPort(int port, int baud);
    int ComPort() const { return FComPort; }
    int BaudRate() const { return FBaudRate; }
    int FModuleType = 0;
    int FMotorFamily = 0;
    std::uint32_t FHardwareMask = 0;
    bool FAutoStart = false;
    bool FProgramEmpty = true;
    int FEncoderOption = 0;
    std::string FMotorVersionText;
    std::string FModuleVersionText = "Unknown";
    std::string FEncoderVersionText;
    // Current motor and module firmware as major x 100 + minor; 0 when unknown. A finished run
    // makes the new numbers current.
    int FMotorVersion = 0;
    int FModuleVersion = 0;
    // Where the web check and the pass-through guard come from; none: neither.
    std::function<SUpdateSettings()> FUpdateSettings;
    TSettingsStore* FSettings = nullptr;
    THTTPLimits FWebLimits;

    // Results, read after the dialog has ended.
    bool FUpdated = false;
    bool FResetModule = false;
    bool FClearProgram = false;

    int FNewMotorVersion = 0;
    int FNewModuleVersion = 0;
    int FSelectedTarget = 0;
    std::vector<std::string> FTexts;

    // Mismatch class 0 to 3 of the selected row's firmware against the current versions.
    int CheckVersionJump();
    // Whether the selected row's firmware suits the motor and module.
    bool CheckHardwareMatch();
    // The status table's text of a loader status.
    std::string StatusText(int code, int value) const;
    // The box of a failed run: the hardware-flaw advice for kind 1 with more than five lines,
    // else the log under text 24. Nothing without a line.
    void ShowErrorLog(int loaderKind, const std::vector<std::string>& log);

    void FormShow();
    void btnStartClick();
    void btnAbortClick();
    void btnExitClick();
    void cbShowAllClick();
    void btnViewRelNotesClick();
    void btnRS485StartClick();
    void Timer1Timer();
    void RefreshFileList();
    // The tip of a list row: file name, "  -  ", modification time, three blanks.
    std::string lvFilesInfoTip(int row) const;

    // The index behind the list and its rows, in list order.
    const std::vector<SFileInfo>& Files() const { return FFiles; }
    const std::vector<SFileItem>& Rows() const { return FRows; }
    // The loader of the current run; kept after it ended until Abort, Exit or the next Start.
    TVoxLoad* Loader() const { return FLoader.get(); }
    // The dialog's message window.
    WindowId MessageWindow() const;
    bool WebCheckStarted() const { return FWebUpdate != nullptr; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void BuildControls();
    void Receive(TMessage& message);
    void WMFirmwareStatus(std::uint64_t run, int code, int value);
    void WMCurrentVersion(std::uint64_t run, int word);
    void WMWebFiles(int code, const std::string& reason = {});
    void RunEnded(int code, int value);
    void FillList();
    void StartWebCheck();
    const SFileInfo* SelectedFile() const;
    // Creates the port and the loader with the file loaded; none (with the label's text set)
    // when the port does not open or the file cannot run.
    std::unique_ptr<TVoxLoad> PrepareLoader(const SFileInfo& file);
    // Frees the loader once its thread has ended; a running one is kept until it has.
    void Retire(std::unique_ptr<TVoxLoad> loader);
    void FreeRetired();
    void SetIdle(bool idle);

    std::unique_ptr<TMessageWindow> FWindow;
    std::unique_ptr<TVoxLoad> FLoader;
    std::vector<std::unique_ptr<TVoxLoad>> FRetired;
    TVoxLoadCore FIndexLoader;
    std::vector<SFileInfo> FFiles;
    std::vector<SFileItem> FRows;
    std::unique_ptr<TWebUpdate> FWebUpdate;
    int FComPort = 0;
    int FBaudRate = 0;
    // The id of the newest run started; 0 before the first.
    std::uint64_t FLastRun = 0;
};

// The setting "PassThroughGuard": decimal or "0x" hexadecimal, 0 to 65535; none otherwise.
std::optional<std::uint16_t> ParsePassThroughGuard(const std::string& text);
std::optional<std::uint16_t> ReadPassThroughGuard(const TSettingsStore* settings);

// The dialog's built-in English message texts, TextCount entries.
std::vector<std::string> DefaultFirmwareUpdateTexts();

} // namespace vx
