// The editor's run panel: the module's status, the run buttons, the pointer to the executing row,
// and what the module information and the motor family set up.
#include "plov/gui/PlovWare.h"

#include "plov/ByteStream.h"
#include "plov/PlovPrompt.h"
#include "plov/gui/PlovWareSetup.h"
#include "ui/ModalRun.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace vx {

namespace {

// This state lies above LastKnownState, so the status line reads "Status: Unknown" while RunFace
// still gives it a face of its own.
constexpr int NoConnection = 112;
// The width the checksum label is laid out with.
constexpr int MinChecksumLabelWidth = 120;
constexpr int LastKnownState = 18;
constexpr int PointerLeft = 40;

// The module's many states reduced to the arrangements of the run buttons that SetRunButtons tells
// apart.
enum class ERunFace { Running, Paused, Stopped, NoConnection };

ERunFace RunFace(int state)
{
    switch (state) {
    case 1:
    case 9:
        return ERunFace::Running;
    case 2:
    case 3:
        return ERunFace::Paused;
    case NoConnection:
        return ERunFace::NoConnection;
    // All remaining states count as stopped, including 0 and numbers above LastKnownState other
    // than NoConnection.
    default:
        return ERunFace::Stopped;
    }
}

QString Utf8(const std::string& text)
{
    return QString::fromStdString(text);
}

// "&" before the text, unless a library's text brings its own access key (a "&" before a
// letter), which a second one would show as a plain "&".
std::string WithAccessKey(const std::string& text)
{
    // A doubled "&" is an escaped plain character and is skipped as a pair, so "A && B" still gets
    // a key in front, while "&Pause" comes back unchanged. The loop ends one short of the last
    // character, so a lone "&" at the end is not taken for a key.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] != '&')
            return text;
        ++i;
    }
    return "&" + text;
}

} // namespace

void TPlovWare::StartButtonClick()
{
    // Answering No skips only the transfer; the start event is raised either way. After Yes the
    // code is generated first and the transfer event comes before the start event.
    if (!FState->Transferred() &&
        FState->Prompt().Ask(FState->Text(txStartUntransferred), "Confirm", EPlovButtons::YesNo)) {
        FState->GenerateCode();
        FState->Raise(peTransfer, 0, 0);
    }
    FState->Raise(peStart, 0, 0);
}

void TPlovWare::StopButtonClick()
{
    FState->Raise(peStop, 0, 0);
    FState->Raise(peStopped, 0, 0);
}

void TPlovWare::PauseButtonClick()
{
    // FPaused comes from the last status shown, the same source as the button's caption, so the
    // click does what the caption says.
    FState->Raise(FPaused ? peContinue : pePause, 0, 0);
}

void TPlovWare::SingleStepButtonClick()
{
    const TPlovCode* code = FState->Code();
    if (!code)
        return;
    std::uint16_t first = 0;
    std::uint16_t last = 0;
    // The step is sent as the address range of the element at the last reported program address,
    // so one click covers a whole element rather than one address.
    code->ElementAddressRange(FProgramAddress, first, last);
    FState->Raise(peSingleStep, first, last);
}

// The order of the calls matters. SetRunButtons follows ShowChecksum because without a connection
// it hides the red label that ShowChecksum may have shown. FollowProgramAddress comes last because
// it needs both the new address and the FHoldPointer value that SetRunButtons has just set.
void TPlovWare::ShowModuleStatus(const ProgramModuleReply& status)
{
    const auto& bytes = status.Bytes;
    const int state = FState->TakeModuleStatus(status.State(), status.Word16(2));
    // The low byte comes first: bytes 0x34 and 0x12 give address 0x1234.
    FProgramAddress = static_cast<std::uint16_t>(bytes[1] | (bytes[2] << 8));
    const std::string stateText = state <= LastKnownState
                                      ? FState->Text(txStatus) + ": " + ModuleStateText(FState->Texts(), state)
                                      : std::string("Status: Unknown");
    FDebugInfoLabel->setText(Utf8(stateText));
    ShowChecksum();
    SetRunButtons(state);
    FollowProgramAddress();
}

void TPlovWare::ShowChecksum()
{
    const auto checksum = static_cast<unsigned>(FState->ModuleChecksum());
    FCHSLabel->setText(Utf8(FState->Text(txModuleChecksum) + ": " + std::to_string(checksum)));
    // One line as wide as its text, so the red label beside it follows a longer checksum.
    FCHSLabel->setWordWrap(false);
    // The label grows with its text but never gets narrower than the layout: a hint of 90 pixels
    // gives 120, one of 150 gives 150. The red label is placed from this width, so it is moved
    // afterwards.
    FCHSLabel->resize(std::max(FCHSLabel->sizeHint().width(), MinChecksumLabelWidth), FCHSLabel->height());
    FTransferedLabel->setVisible(!FState->Transferred());
    FTransferedLabel->move(FCHSLabel->x() + FCHSLabel->width() + 7, FCHSLabel->y());
    const TPlovCode* code = FState->Code();
    if (!code)
        return;
    const std::string& byte = FState->Text(txByte);
    const std::string hint = FState->Text(txMaxProgramSize) + ": " + std::to_string(FState->FlashSize()) + " " + byte +
                             "\n" + FState->Text(txUsedMemory) + ": " + std::to_string(code->GetCode().size()) + " " +
                             byte;
    FCHSLabel->setToolTip(Utf8(hint));
    FTransferedLabel->setToolTip(Utf8(hint));
}

void TPlovWare::SetRunButtons(int state)
{
    const ERunFace face = RunFace(state);
    FHoldPointer = 0;
    if (face == ERunFace::NoConnection) {
        // Without a connection the method stops after this, leaving FPaused and the button
        // captions as the previous status set them.
        for (QPushButton* button : {FTransferButton, FStartButton, FStopButton, FPauseButton, FSingleStepButton})
            button->setEnabled(false);
        FTransferedLabel->hide();
        return;
    }
    const bool transferred = FState->Transferred();
    const bool stopped = face == ERunFace::Stopped;
    const bool paused = face == ERunFace::Paused;
    if (stopped) {
        // In state 0 the pointer is hidden but not held, so FollowProgramAddress may show it again
        // at once. Any other stopped state sets the hold and keeps it hidden.
        FHoldPointer = state != 0 ? 1 : 0;
        FDebugPointer->hide();
    }
    FTransferButton->setEnabled(!transferred);
    FStartButton->setEnabled(stopped);
    FStopButton->setEnabled(!stopped);
    FPauseButton->setEnabled(!stopped);
    FPauseButton->setText(Utf8(WithAccessKey(FState->Text(paused ? txResume : txPause))));
    // Stepping relies on element addresses from the editor's code, so it is offered only when that
    // code has been transferred.
    FSingleStepButton->setEnabled(paused && transferred);
    FPaused = paused ? 1 : 0;
    UpdateTransferCaption();
}

void TPlovWare::FollowProgramAddress()
{
    const TPlovCode* code = FState->Code();
    if (!code)
        return;
    const int element = code->ElementOfAddress(FProgramAddress);
    // Elements are numbered one above rows. With a last index of 4, element 6 gives row 5, but
    // element 7 is out of reach and gives -2. Element 0 gives -1, and both negative values hide
    // the pointer below.
    const int row = element > Program().GetLastIndex() + 2 ? -2 : element - 1;
    if (!FState->Transferred()) {
        // Moved up by its own height, the pointer lies just above the top edge of its parent and
        // is out of view.
        FDebugPointer->move(FDebugPointer->x(), -FDebugPointer->height());
        return;
    }
    // While the FMouseScroll timer is active the view must not jump to the executing row, so the
    // pointer is only hidden.
    if (FHoldPointer || FMouseScroll->isActive() || row < 0) {
        FDebugPointer->hide();
        return;
    }
    // With 10 rows shown from row 20, rows 20 to 29 need no scrolling, while row 30 becomes the
    // new top row.
    if (row < FTopIndex || row >= FTopIndex + FRowCount) {
        FTopIndex = static_cast<std::uint16_t>(row);
        FScrollBar->setValue(row);
        Redraw();
    }
    const int visible = row - FTopIndex;
    if (visible < 0 || visible >= FRowCount) {
        FDebugPointer->hide();
        return;
    }
    const QPushButton* button = FRowButtons[static_cast<std::size_t>(visible)];
    // Centres the pointer on the row's button: a button at y 100 with height 20 and a pointer 10
    // high give 100 + 10 - 5 = 105.
    FDebugPointer->move(button->x() + PointerLeft, button->y() + button->height() / 2 - FDebugPointer->height() / 2);
    FDebugPointer->show();
    FDebugPointer->raise();
}

void TPlovWare::SetEventSink(TProgramEventSink sink)
{
    // An empty sink is passed on as null, because inside the lambda it would look set and fail
    // when called.
    if (!sink) {
        FState->SetEventSink(nullptr);
        return;
    }
    FState->SetEventSink([sink = std::move(sink)](TPlovEvent event, int a, int b) { sink(event, a, b); });
}

TTransferRefusal TPlovWare::LastTransferRefusal() const
{
    TTransferRefusal refusal;
    switch (FState->LastTransferRefusal()) {
    // Without a refusal the lengths keep their defaults; they are filled in only for the other two
    // kinds.
    case ETransferRefusal::None: return refusal;
    case ETransferRefusal::TooBig: refusal.Kind = TTransferRefusal::TooBig; break;
    case ETransferRefusal::Declined: refusal.Kind = TTransferRefusal::Declined; break;
    }
    refusal.ImageLength = FState->LastImageLength();
    refusal.FlashSize = FState->FlashSize();
    return refusal;
}

void TPlovWare::DoProgramCommand(int command, const std::vector<std::uint8_t>& bytes)
{
    TByteStream stream(bytes);
    FState->DoProgramCommand(static_cast<TPlovProgramCommand>(command), &stream);
}

void TPlovWare::SetModuleInfo(const std::vector<std::uint8_t>& block)
{
    FState->SetModuleInfo(block);
    // The layout is chosen from the module type, so the block has to be stored first.
    ApplyIoLayout(IoLayoutForModule(FState->ModuleType(), FMotorFamily, FIoLayout));
}

void TPlovWare::ApplyIoLayout(SIoLayout layout)
{
    FIoLayout = layout;
    for (const auto& step : FIoLayoutSteps)
        step(layout);
}

void TPlovWare::SetMotorType(int family)
{
    FState->SetMotorType(family);
    // Fetched again once the state has taken the new family, and before the registered steps run,
    // so that they don't meet the former pointer.
    FParmList = &Program().Catalogue();
    for (const auto& step : FMotorTypeSteps)
        step(family);
    ApplyIoLayout(IoLayoutForFamily(family, FState->ModuleType(), FIoLayout));
    if (FSetupDialog)
        FSetupDialog->SetMotorType(family);
    ApplyMotorFamily(family);
}

void TPlovWare::SetSetupDialog(TPlovWareSetup* dialog)
{
    FSetupDialog = dialog;
}

std::optional<bool> TPlovWare::AutoStartAfterTransfer() const
{
    // No value means that there is no setup dialog to ask, which callers can tell apart from a
    // switched-off auto start.
    if (!FSetupDialog)
        return std::nullopt;
    return FSetupDialog->AutoStart();
}

void TPlovWare::ReloadSetupControls(const ProgramSetup& setup)
{
    if (FSetupDialog)
        FSetupDialog->LoadSetup(setup);
}

bool TPlovWare::ShowSetupDialog(ProgramSetup& setup, int& modeChoice)
{
    if (!FSetupDialog)
        return false;
    FSetupDialog->LoadSetup(setup);
    FSetupDialog->SetModeChoice(modeChoice);
    // Both arguments are written only after the dialog is accepted; a cancel, like a lacking
    // dialog, returns false and leaves them untouched.
    if (RunModal(*FSetupDialog) != QDialog::Accepted)
        return false;
    FSetupDialog->ReadSetup(setup);
    modeChoice = FSetupDialog->ModeChoice();
    return true;
}

void TPlovWare::UpdateTransferCaption()
{
    const bool autoStart = FSetupDialog && FSetupDialog->AutoStartChecked();
    FTransferButton->setText(Utf8(FState->Text(autoStart ? txTransferAndStart : txTransfer)));
}

} // namespace vx
