#pragma once
// The program editor: the run panel, the jump-line area, the program rows and the scroll bar, or
// the new-program panel, or the line that gives a binary-only program's size, by program mode.
// The program and all that can be done without a window live in the state it owns.
#include "link/ProgramModuleReply.h"
#include "plov/CommandTable.h"
#include "plov/ModuleIoLayout.h"
#include "plov/PlovView.h"
#include "plov/PlovWareState.h"
#include "ui/SessionPeers.h"

#include <QCursor>
#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QMenu;
class QPushButton;
class QScrollBar;
class QTimer;

namespace vx {

class IPlovPrompt;
class TLanguageTargets;
class TPlovWareComment;
class TPlovWareLineArea;
class TPlovWareSelectCommand;
class TPlovWareVarTable;
class TPlovWareInfo;
class TPlovWareSetup;
class CPlovParmListEx;
class CPlovVOXParmListZek;

constexpr int MaxRows = 100;
constexpr int RowHeight = 28;

// How the editor runs the dialog of one command: made ready (alike when adding and when
// editing), loaded from the element's cells when editing, and on OK read into the cells.
struct TCommandDialog {
    QPointer<QDialog> Dialog;
    std::function<void()> Prepare;
    std::function<void(const TElementCells& cells)> Load;
    std::function<void(TElementCells& cells)> Save;
};

class TPlovWare : public QWidget, public IPlovView, public IProgramEditor {
    Q_OBJECT
public:
    // The prompt and the palette are not owned and outlive the editor.
    TPlovWare(IPlovPrompt& prompt, TPlovWareSelectCommand& palette, QWidget* parent = nullptr);
    ~TPlovWare() override;

    TPlovWareState& State() { return *FState; }
    CGraphicProgram& Program() { return FState->Program(); }

    void FormCreate();
    void FormResize();
    void Redraw();
    void SetJumpCursor(bool on);
    int RowOfButton(const QObject* control) const;
    void ScrollBarScroll(int position);
    void FormMouseWheel(int delta);
    void tmMouseScrollTimer();
    void NumberLabelClick();
    bool IsRelAbsProgram() const;

    // The editing handlers, bound to the rows, their popup menu and the new-program panel.
    void RowButtonClick(QObject* button);
    void RowKeyDown(QObject* button, QKeyEvent* key);
    void EditClick(QObject* sender);
    void LabelContextPopup(QObject* label);
    void PopupMenuPopup(QObject* button);
    void InsertClick();
    void RemoveClick();
    void ClearClick();
    void ReplaceClick();
    void EditJumpClick();
    void CutClick();
    void CopyClick();
    void PasteClick();
    void RelAbsBtnClick();
    void EndlessRelBtnClick();
    void UploadBtnClick();
    void TransferButtonClick();
    void UserRegisterButtonClick();
    // Save in motor's transfer of a program the module does not hold.
    void TransferAndStart() override { TransferButtonClick(); }

    // The palette, then the command's dialog; adds the element at the index or replaces it.
    void AddElement(int index);
    // The command's dialog on the element at the index; AddElement where there is none.
    void EditElement(int index);
    static TElementCells NewCells(std::uint8_t commandId);
    // The editor's one-element clipboard.
    void CopyToClip(int index);
    void CutToClip(int index);
    void PasteFromClip(int index);
    std::uint8_t ClipCommand() const { return FClipCommand; }
    const TElementCells& ClipCells() const { return FClipCells; }
    const std::string& ClipRemark() const { return FClipRemark; }

    // The dialogs are not owned and may go first; a command without one is not editable.
    void SetCommandDialog(std::uint8_t commandId, TCommandDialog dialog);
    void SetRemarkDialog(TPlovWareComment* dialog);
    void SetUserRegisterDialog(TPlovWareVarTable* dialog);

    // The editor's part of a motor family switch: the program's catalogue, the inputs and outputs
    // the dialogs offer, the setup dialog and the layout.
    void SetMotorType(int family) override;
    // A step of SetMotorType that hands the family and the catalogue on to command dialogs.
    void AddMotorTypeStep(std::function<void(int family)> step) { FMotorTypeSteps.push_back(std::move(step)); }
    // A step that gives the input and output dialogs their counts, every signal "Don't care".
    void AddIoLayoutStep(std::function<void(SIoLayout layout)> step) { FIoLayoutSteps.push_back(std::move(step)); }
    const SIoLayout& IoLayout() const { return FIoLayout; }
    // Not owned; the dialog may go first.
    void SetSetupDialog(TPlovWareSetup* dialog);
    // Not owned; the dialog may go first.
    void SetInfoDialog(TPlovWareInfo* dialog);
    // The setup file's name that heads the printed listing.
    void SetSetupFileSource(std::function<std::string()> source) { FSetupFileSource = std::move(source); }
    void SetEventSink(TPlovEventSink sink) { FState->SetEventSink(std::move(sink)); }
    void SetEventSink(TProgramEventSink sink) override;
    std::string BuildTransferImage(int value) override { return FState->BuildTransferImage(value); }
    TTransferRefusal LastTransferRefusal() const override;
    std::string EditorText(int languageId) const override { return FState->Text(languageId); }
    void SetProgramAddress(std::uint16_t address) { FProgramAddress = address; }
    void RegisterTexts(TLanguageTargets& targets);

    // The run panel.
    void StartButtonClick();
    void StopButtonClick();
    void PauseButtonClick();
    void SingleStepButtonClick();
    // The module's status report: labels, run buttons and the pointer to the executing row.
    void ShowModuleStatus(const ProgramModuleReply& status) override;
    void SetModuleInfo(const std::vector<std::uint8_t>& block) override;
    void ResetProgram() override { FState->ResetProgram(); }
    void ClearProgram() { FState->ClearProgram(); }
    void ClearModuleProgram() override { ClearProgram(); }
    std::optional<bool> AutoStartAfterTransfer() const override;

    // What the main window asks of the editor.
    bool ProgramIsEmpty() const override { return FState->Program().IsEmpty(); }
    bool BinaryEmpty() const override { return FState->Program().IsBinaryEmpty(); }
    bool ProgramModified() const override { return FState->Modified(); }
    void ClearModified() override { FState->SetModified(false); }
    void SetOnline(bool online) override { FMotorConnected = online; }
    bool MotorConnected() const { return FMotorConnected; }
    bool ProgramTransferred() const override { return FState->Transferred(); }
    QWidget* EditorWidget() override { return this; }
    // What the setup files carry of the program.
    void SaveSourceToStream(std::vector<std::uint8_t>& target) override { FState->SaveSourceToStream(target); }
    void LoadSourceFromStream(const std::vector<std::uint8_t>& source) override { FState->LoadSourceFromStream(source); }
    void GenerateCode() override { FState->GenerateCode(); }
    bool RaiseTransferLoaded() override { return FState->Raise(peTransferLoaded, 0, 0); }
    void DoProgramCommand(int command) override { FState->DoProgramCommand(static_cast<TPlovProgramCommand>(command)); }
    void DoProgramCommand(int command, const std::vector<std::uint8_t>& bytes) override;

    void Relayout() override { FormResize(); }
    void ApplyMotorFamily(int family) override;
    void EndJumpTargetChoice() override;
    void ReloadSetupControls(const ProgramSetup& setup) override;
    bool ShowSetupDialog(ProgramSetup& setup, int& modeChoice) override;
    void UpdateTransferCaption() override;
    void ShowProgramInfo(const SProgramInfo& info) override;
    // Relative + absolute and endless programs only: the print dialog, then the listing.
    void PrintProgram() override;

    // What the layout made, for the tests.
    int RowCount() const { return FRowCount; }
    int LineWidth() const { return FLineWidth; }
    int TopIndex() const { return FTopIndex; }
    int MotorFamily() const { return FMotorFamily; }
    const CPlovVOXParmListZek* ParmList() const { return FParmList; }
    const QImage& LineImage() const { return FLineImage; }
    // The editor's four pictures, each the 10 x 10 corner of its 32 x 32 image: 0 and 1 plain,
    // 2 and 3 their gray looks.
    const std::array<QImage, 4>& EditorPictures() const { return FEditorPictures; }
    QPushButton* RowButton(int row) const { return FRowButtons[static_cast<std::size_t>(row)]; }
    QLabel* RowNumberLabel(int row) const { return FRowNumberLabels[static_cast<std::size_t>(row)]; }
    QLabel* RowDescLabel(int row) const { return FRowDescLabels[static_cast<std::size_t>(row)]; }
    QWidget* TopPanel() const { return FTopPanel; }
    QWidget* ClientPanel() const { return FClientPanel; }
    QWidget* NewProgramPanel() const { return FNewProgram; }
    QLabel* BinInfoLabel() const { return FBinInfoLabel; }
    QLabel* DebugPointer() const { return FDebugPointer; }
    QPushButton* TransferButton() const { return FTransferButton; }
    QPushButton* StartButton() const { return FStartButton; }
    QPushButton* StopButton() const { return FStopButton; }
    QPushButton* PauseButton() const { return FPauseButton; }
    QLabel* DebugInfoLabel() const { return FDebugInfoLabel; }
    QLabel* CHSLabel() const { return FCHSLabel; }
    QLabel* TransferedLabel() const { return FTransferedLabel; }
    bool Paused() const { return FPaused != 0; }
    bool HoldPointer() const { return FHoldPointer != 0; }
    QPushButton* SingleStepButton() const { return FSingleStepButton; }
    QPushButton* UserRegisterButton() const { return FUserRegisterButton; }
    QPushButton* EndlessRelativeBtn() const { return FEndlessRelativeBtn; }
    QLabel* RelAbsLabel() const { return FRelAbsLabel; }
    QLabel* EndlessRelLabel() const { return FEndlessRelLabel; }
    QGroupBox* ProgramTypeGroupBox() const { return FProgramTypeGroupBox; }
    QGroupBox* ProgramGroupBox() const { return FProgramGroupBox; }
    QPushButton* RelAbsBtn() const { return FRelAbsBtn; }
    QScrollBar* ScrollBar() const { return FScrollBar; }
    QTimer* MouseScrollTimer() const { return FMouseScroll; }
    bool JumpCursorOn() const { return FJumpCursorOn; }
    int JumpSource() const { return FJumpSource; }
    std::uint8_t JumpCommand() const { return FJumpCommand; }
    int PopupIndex() const { return FPopupIndex; }
    QMenu* PopupMenu() const { return FPopupMenu; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    class TUpdateLock;

    void CreateRunPanel();
    void CreateNewProgramPanel();
    void CreatePopupMenu();
    void BindRowButton(QPushButton* button);
    void BindRowLabel(QLabel* label);
    // False when no element has the index.
    bool ElementAt(int index, std::uint8_t& commandId) const;
    static bool IsRowIndex(int index) { return index >= 0 && index <= 0xFFFF; }
    // The program's elements or targets changed: unsaved, and not what the module holds.
    void MarkChanged();
    void StartJumpTargetChoice(int index, std::uint8_t commandId);
    void ChooseProgramType(ProgramMode mode);
    // Row i goes: the pending choice ends with it, or follows its element up.
    void FollowDeleteWithChoice(int index);
    void InsertEmptyRow(int index);
    void DeleteRow(int index);
    // The dialog of the command shown, as adding or as editing; true on OK, with its cells.
    bool RunCommandDialog(std::uint8_t commandId, TElementCells& cells, bool editing);
    bool RunRemarkDialog(std::string& remark, bool editing);
    bool HasCommandDialog(std::uint8_t commandId) const;
    void ShowRowOfIndex(int index);
    // The clipboard element's target, when it has one; false otherwise.
    bool ClipTarget(std::uint16_t& target) const;
    void SetClipTarget(std::uint16_t target);
    // The row of a row label; -1 for any other control.
    int RowOfLabel(const QObject* control) const;
    void CreateRow(int row);
    void FreeRow(int row);
    void PlaceRowLabels(int row);
    void LayoutRows();
    void LayoutBinaryOnly();
    void LayoutNewProgram();
    void ShowRow(int row, int index);
    void DrawJumpLines();
    void PlaceDebugPointer();
    void ShowChecksum();
    void SetRunButtons(int state);
    // The row of the executing element, scrolled into view, when the module holds the program.
    void FollowProgramAddress();
    void ApplyIoLayout(SIoLayout layout);
    void ShowPrintFailure(const std::string& error);
    int ScrollBarWidth() const;
    int AreaHeight() const;

    std::unique_ptr<TPlovWareState> FState;
    TPlovWareSelectCommand& FPalette;

    QWidget* FTopPanel = nullptr;
    QPushButton* FTransferButton = nullptr;
    QPushButton* FStartButton = nullptr;
    QPushButton* FStopButton = nullptr;
    QPushButton* FPauseButton = nullptr;
    QPushButton* FSingleStepButton = nullptr;
    QPushButton* FUserRegisterButton = nullptr;
    QLabel* FDebugInfoLabel = nullptr;
    QLabel* FCHSLabel = nullptr;
    QLabel* FTransferedLabel = nullptr;
    TPlovWareLineArea* FLineArea = nullptr;
    QWidget* FClientPanel = nullptr;
    QLabel* FDebugPointer = nullptr;
    QScrollBar* FScrollBar = nullptr;
    QWidget* FNewProgram = nullptr;
    QGroupBox* FProgramTypeGroupBox = nullptr;
    QPushButton* FRelAbsBtn = nullptr;
    QLabel* FRelAbsLabel = nullptr;
    QPushButton* FEndlessRelativeBtn = nullptr;
    QLabel* FEndlessRelLabel = nullptr;
    QGroupBox* FProgramGroupBox = nullptr;
    QPushButton* FUploadBtn = nullptr;
    QLabel* FLabel1 = nullptr;
    QLabel* FBinInfoLabel = nullptr;
    QMenu* FPopupMenu = nullptr;
    QAction* FInsertItem = nullptr;
    QAction* FEditItem = nullptr;
    QAction* FReplaceItem = nullptr;
    QAction* FClearItem = nullptr;
    QAction* FRemoveItem = nullptr;
    QAction* FEditJumpItem = nullptr;
    QAction* FCutItem = nullptr;
    QAction* FCopyItem = nullptr;
    QAction* FPasteItem = nullptr;
    QTimer* FMouseScroll = nullptr;

    std::array<QPushButton*, MaxRows> FRowButtons{};
    std::array<QLabel*, MaxRows> FRowDescLabels{};
    std::array<QLabel*, MaxRows> FRowNumberLabels{};
    const CPlovVOXParmListZek* FParmList = nullptr;
    int FRowCount = 0;
    std::uint16_t FTopIndex = 0;
    int FJumpSource = -1;
    std::uint8_t FJumpCommand = 0;
    int FPopupIndex = -1;
    std::uint16_t FProgramAddress = 0;
    int FPaused = 0;
    int FHoldPointer = 1;
    int FMotorFamily = 0;
    int FLineWidth = 100;
    bool FMotorConnected = false;
    std::uint8_t FClipCommand = 0;
    std::string FClipRemark;
    TElementCells FClipCells{};
    bool FJumpCursorOn = false;
    int FUpdateLocks = 0;
    QImage FLineImage;
    QCursor FJumpCursor;
    std::array<QImage, 4> FEditorPictures;
    std::vector<std::function<void(int)>> FMotorTypeSteps;
    std::vector<std::function<void(SIoLayout)>> FIoLayoutSteps;
    SIoLayout FIoLayout;
    QPointer<TPlovWareSetup> FSetupDialog;
    std::array<TCommandDialog, CommandCount> FCommandDialogs;
    QPointer<TPlovWareComment> FRemarkDialog;
    QPointer<TPlovWareVarTable> FUserRegisterDialog;
    QPointer<TPlovWareInfo> FInfoDialog;
    std::function<std::string()> FSetupFileSource;
};

} // namespace vx
