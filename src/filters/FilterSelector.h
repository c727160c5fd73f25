#pragma once
// The filter selector: a tool window that stays on top, where the technician picks a motion
// filter by hardness and speed, damping and feed-forward, and by the motor's current filter or
// sample-time divider. It follows the filter word the motor reports and the model the main
// window selects; the choices and their rules live in TFilterChoice.
#include "filters/FilterChoice.h"
#include "filters/FilterUpload.h"
#include "filters/ManyFilt.h"
#include "pictures/Bitmap.h"
#include "pictures/ImageList.h"
#include "ui/SessionPeers.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QTextEdit;

namespace vx {

class TLanguageTargets;
class TMessageWindow;
class TfrmScaleFilterInfo;
struct TMessage;

class TformFilterSelector : public QWidget, public IFilterSelector {
    Q_OBJECT
public:
    struct TOptions {
        IMessageBoxes* Boxes = nullptr;        // the platform's box when null
        // The program's key, where the divider passwords are read when they are asked for.
        std::string SettingsKey = "Software\\Halvex\\Veltrix";
        std::string LoadFactorHint;            // the program's string 8110
        // Where a data file of the program folder is read; the user data copy first by default.
        std::function<std::string(const std::string&)> LocateFile;
        // Rescales the main window's control of a register by a factor (none bound: nothing).
        std::function<void(int reg, double factor)> RescaleControl;
    };
    explicit TformFilterSelector(TOptions options, QWidget* parent = nullptr);
    ~TformFilterSelector() override;

    // IFilterSelector
    bool Exists() const override { return true; }
    bool IsVisible() const override;
    WindowId Window() const override;
    void SetMotorMode(int mode) override { FMotorMode = mode; }
    void SetMotorModel(int modelIndex, int modelNumber) override;
    void SetLoadFactorReadout(const std::string& text) override;
    void SetSampleTimeDivider(double divider) override { FDivider = divider; }
    TSampleDividerList& SampleDividers() override;
    int ProgramState() const override { return FProgramRunning; }
    void SetProgramState(int state) override { FProgramRunning = state; }

    // Opens the window, not modally, for the main window's "Filter setup"; a data file that
    // failed before is tried again, and a failure shows its box first.
    void Open(WindowId mainWindow);
    void RegisterTexts(TLanguageTargets& targets);

    // The handlers, as the controls call them.
    void FormShow();
    void FormClick();
    void GridMouseUp(int x, int y);
    void DampingClick(int kind);
    void FeedForwardClick(int kind);
    void CurrentFilterClick(int index);
    void SampFreqDivChange(int index);
    void DegreeChange(int position);
    void btnSelFilterClick();
    void Label14DblClick(Qt::KeyboardModifiers modifiers);
    void btnHelpClick();
    void ShowFilterWord(std::uint32_t word);
    // Loads the chosen filter into the motor, through messages to FMainWindow.
    void btnLoadFilterClick();
    bool UploadWaiting() const { return FPendingUpload.has_value(); }
    // The warning before an upload is silenced for the rest of the program run.
    static bool WarningSilenced;
    std::unique_ptr<TfrmScaleFilterInfo> FScaleInfo;

    // The members the main window and the upload use.
    WindowId FMainWindow = NoWindow;
    void* FComThread = nullptr;
    int FProgramRunning = 0;
    int FActualVelocity = 0;
    double FDivider = 1;
    int FMotorMode = 0;
    bool FHelpShown = false;
    std::array<std::string, 15> FTexts;
    std::unique_ptr<CManyFilt> FSmallFilters;
    std::unique_ptr<CManyFilt> FLargeFilters;
    TFilterChoice FChoice;
    // The grid as drawn last: the background, then the marks of the cells without a filter.
    QImage FGridImage;
    TImageList ilHardness{180, 90};
    TImageList ilSpeed{180, 90};

    // The controls.
    QLabel* Label1;
    QLabel* lblMotorType;
    QLabel* Label8;
    QLabel* lblFilterVersion;
    QGroupBox* rgCurrentFilter;
    std::array<QRadioButton*, 3> FCurrentFilterButtons;
    QTextEdit* meCurrentFilter;
    QGroupBox* gbSampFreq;
    QLabel* Label3;
    QComboBox* cbSampFreqDiv;
    QGroupBox* gbMoreFilterOptions;
    QTextEdit* meMoreFilterOptions;
    QWidget* paBigVox;
    QGroupBox* gbBigVoxFilter;
    QLabel* imBigvoxButtons;
    QLabel* Label11;
    QLabel* Label12;
    QLabel* Label9;
    QLabel* Label10;
    QLabel* imPrik;
    QLabel* Stability;
    QLabel* Label14;
    QLabel* Label15;
    QLabel* imHardness;
    QLabel* imSpeed;
    QLabel* Label16;
    QLabel* Label17;
    QGroupBox* gbDamping;
    std::array<QRadioButton*, 5> FDampingButtons;
    QGroupBox* GroupBox2;
    QGroupBox* gbFeedForwardType;
    std::array<QRadioButton*, 5> FFeedForwardButtons;
    QLabel* Label13;
    QLabel* lblCompDegree;
    QSlider* tbDegree;
    QLabel* lblKRF;
    QPushButton* btnSelFilter;
    QTextEdit* Memo1;
    QTextEdit* Memo2;
    QLabel* lblLoadFactorHeading;
    QLabel* lblLoadFactorReadout;
    QPushButton* btnLoadFilter;
    QPushButton* btnClose;
    QPushButton* btnHelp;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildChoiceGroups();
    void BuildGridGroup();
    void BuildFollowErrorGroup();
    void BuildHelpPanel();
    void LoadPictures();
    // Loads what is not loaded yet; the failures' messages, one a line.
    std::string LoadFiles();
    void WindowMessage(TMessage& message);
    void SetHelpShown(bool shown);
    void ShowChoice();
    void DrawGrid();
    void ShowGauges();
    void ApplyModel();
    void SetActualVelocity(int velocity);
    // An upload waits for the motor to stand still between the stop and the writes.
    struct TPendingUpload {
        TFilterRecord Record{};
        CManyFilt::TBlock Selection{};
        double Degree = 0;
        int TrackPosition = 0;
        int Mode = 0;
        bool Large = false;
    };
    void ContinueUpload();
    void CancelUpload();
    void PostToMainWindow(const TFilterMessage& message);
    std::optional<TPendingUpload> FPendingUpload;

    TOptions FOptions;
    std::unique_ptr<TMessageWindow> FMessages;
    TBitmap FGridBackground;
    std::string FGrade4Caption = "Dyn 3";
    int FModelIndex = -1;
    int FModelNumber = 0;
    bool FDividerSyncPending = false;
    bool FShowingChoice = false;
};

} // namespace vx
