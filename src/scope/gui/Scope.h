#pragma once
// The scope window: starts a sampling run on the motor, turns each finished run into a sample
// set with a tab of its own and draws the current set. Docked into the main window's "Scope"
// sheet, it is the main window's scope peer.
#include "link/SampleSetup.h"
#include "platform/Messages.h"
#include "scope/ScopeView.h"
#include "ui/SessionPeers.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QGroupBox;
class QAction;
class QFileDialog;
class QLabel;
class QMenu;
class QPushButton;
class QScrollBar;
class QTabBar;
class QTimer;

namespace vx {

class TfrmSampleSetup;
class TfrmTrigStatus;
class TLanguageTargets;
class TMessageWindow;

class TfrmScope : public QWidget, public IScopeView {
    Q_OBJECT
public:
    // The lines of a setup file of the connected motor, stored with each recorded set.
    using TSetupLinesSource = std::function<std::vector<std::string>()>;

    TfrmScope(IMessageBoxes& boxes, QWidget* owner = nullptr);
    ~TfrmScope() override;

    // Creates the window under the main window (which frees it) and joins its texts and those
    // of its sample setup dialog to dialogTexts, after the ones already there.
    static TfrmScope* Create(QWidget& window, IMessageBoxes& boxes, std::function<void(TLanguageTargets&)>& dialogTexts);

    // IScopeView
    void SetMotorMode(int mode) override { FMotorMode = mode; }
    void SetVelocity(int value) override { FVelocity = value; }
    void SetAcceleration(int value) override { FAcceleration = value; }
    void SetSCurve(int value) override { FSCurve = value; }
    void SetMotorType(int family) override;
    void LoadSampleSetup(TSettingsStore& settings) override;
    void SaveSampleSetup(TSettingsStore& settings) override;
    QWidget* DockWidget() override { return this; }
    void SetComThread(ComThread* link) override { FComThread = link; }
    void LinkEnded(bool ended) override;

    void SetSetupLinesSource(TSetupLinesSource source) { FSetupLines = std::move(source); }
    void RegisterTexts(TLanguageTargets& targets);
    WindowId Window() const;
    TfrmSampleSetup* SampleSetup() const { return FSampleSetupDialog; }
    TfrmTrigStatus* TrigStatus() const { return FTrigStatus; }
    const std::vector<std::unique_ptr<TSampleSet>>& Sets() const { return FSets; }
    TSampleSet* Current() const { return FView.Current(); }
    const TScopeView& View() const { return FView; }

    // Handlers.
    void btnStartClick();
    void btnAbortClick();
    void btnSetupClick();
    void OnSampleState(int state, std::intptr_t notRun);
    void OnUploadDone(int count, std::intptr_t estimate);
    void tcScopesChange();
    void Redraw();
    void UpdateLabels(bool keepReadout);
    void imScopeMouseMove(int x);
    void tcScopesResize();

    // The tab menu, opened over the tab at the position of the strip; no menu where no tab lies.
    // Returns the menu shown, or null.
    QMenu* PopupTabMenu(const QPoint& position);
    void RenameClick();
    void CloseClick();
    void UseAsReferenceClick();
    // Saves the set, or every set in tab order with none.
    void SaveSets(TSampleSet* set);
    void LoadScopesClick();
    // The drawing menu's popup handler.
    void pmScopePopup();
    void ZoomClick(int zoomType);
    void ShowChannelClick(int channel);
    void InfoBoxClick();
    int TabUnderMouse() const { return FTabUnderMouse; }

    QWidget* Panel1 = nullptr;
    QGroupBox* gbMes = nullptr;
    QGroupBox* gbSampleData = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* lblTime = nullptr;
    QLabel* lblTimeUnit = nullptr;
    std::array<QLabel*, SampleChannelCount> lblChName{};
    std::array<QLabel*, SampleChannelCount> lblCh{};
    std::array<QLabel*, SampleChannelCount> lblChUnit{};
    QGroupBox* GroupBox8 = nullptr;
    QLabel* lblTimeScale = nullptr;
    std::array<QLabel*, SampleChannelCount> lblChScale{};
    QPushButton* btnStart = nullptr;
    QPushButton* btnAbort = nullptr;
    QPushButton* btnSetup = nullptr;
    QLabel* lblTransDiff = nullptr;
    QTabBar* tcScopes = nullptr;
    QLabel* imScope = nullptr;
    QScrollBar* sbarX = nullptr;
    QTimer* tiUpdateScope = nullptr;
    QMenu* pmScopeTabs = nullptr;
    QAction* miUseAsReference = nullptr;
    QMenu* pmScope = nullptr;
    std::array<QAction*, 3> miZoom{};
    QAction* miZoomSeparator = nullptr;
    std::array<QAction*, SampleChannelCount> miShowChannel{};
    QAction* miChannelSeparator = nullptr;
    QAction* miLoadScopes = nullptr;
    QAction* miInfoBox = nullptr;

    // The replaceable texts (index as the language ids map them).
    std::array<std::string, 20> FTexts;
    // The main window's text 2042.
    std::string FNotConnectedText = "Motor not connected";

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildPanel();
    void BuildReadout();
    void BuildScaling();
    void Dispatch(TMessage& message);
    bool StartRefused(const SSampleSetup& setup);
    void QueueRun(SSampleSetup& setup);
    void CreateSet();
    void RebuildTabs();
    void CloseTrigStatus();
    void UpdateButtons();
    void ShowLabels();
    void BuildTabMenu();
    void BuildDrawingMenu();
    TSampleSet* SetUnderMouse() const;
    void WarnReferenceDropped();
    // The chosen file name, or empty when the dialog was cancelled.
    std::string RunFileDialog(bool save);

    IMessageBoxes& FBoxes;
    std::unique_ptr<TMessageWindow> FMessages;
    TfrmSampleSetup* FSampleSetupDialog = nullptr;
    TfrmTrigStatus* FTrigStatus = nullptr;
    TSetupLinesSource FSetupLines;

    ComThread* FComThread = nullptr;
    std::vector<std::unique_ptr<TSampleSet>> FSets;
    TScopeView FView;
    int FVelocity = 0;
    int FAcceleration = 0;
    int FSCurve = 0;
    int FMotorMode = 0;
    int FFamily = 0;
    int FTabUnderMouse = -1;
    SSampleSetup* FSetup = nullptr;
    // The counter of the names of recorded sets.
    int FRecorded = 0;

    // A run: the sampling job's state 2 has not arrived yet; the set the upload fills until
    // its done message; the dialog is shown; the user aborted.
    bool FAwaitingState = false;
    TSampleSet* FUploading = nullptr;
    bool FStatusShown = false;
    bool FAborted = false;
    // The link has stopped at the session's end: nothing it held is in use any more.
    bool FLinkStopped = false;
    // A closed set that its upload still writes, freed at the upload's done message.
    std::unique_ptr<TSampleSet> FClosedUploading;
    bool FReferenceWarningPending = false;
};

} // namespace vx
