// The program editor's link to the motor: what its events queue in the protocol thread, the
// "VOX00-Zek" menu, and the program module's status, uploads, stop and outputs.
#include "mainwindow/MainWindow.h"

#include "link/ComThread.h"
#include "link/MotorKinds.h"
#include "link/ProgramModuleReply.h"
#include "plov/PlovEvent.h"
#include "platform/WindowMessages.h"
#include "mainwindow/StatusPanels.h"

#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>

#include <utility>

namespace vx {

namespace {

// Images this short hold no program.
constexpr std::size_t NoProgramImageLength = 10;
// An upload without an image whose stored length lies here was declined by the user; any
// other length means the module holds no program.
constexpr std::intptr_t UploadLengthMin = 5;
// Both bounds belong to the declined range: with no image, lengths 5 and 16384 stay silent, while
// 4 or 16385 bring up the message.
constexpr std::intptr_t UploadLengthMax = 16384;

// These families are told the image's size with psPrepareDownload before a Zek download is queued.
bool IsProgramStepper(int family)
{
    return family == 1 || family == 17;
}

} // namespace

// Module type 4 takes the Zek commands even on a big servo that supports eZek. The answer follows
// the current family and module, so it can change after a new selection.
bool TfrmVeltrix::UseEZekCommands() const
{
    return IsBigServoFamily(FMotorFamily) && FPeers.Display->SupportsEZek() && FModuleType != 4;
}

// Without a protocol thread the program counts as not protected.
bool TfrmVeltrix::ProgramProtected() const
{
    return FComThread && FComThread->FProgramProtected;
}

void TfrmVeltrix::QueueProgramCommand(int subCommand, int first, int second)
{
    if (UseEZekCommands())
        Queue().QueueEZekCommand(subCommand, first, second);
    else
        Queue().QueueZekCommand(subCommand, first, second);
}

// Start and continue queue the same command, and only a single step passes on the event's two
// numbers. Unknown events are ignored.
void TfrmVeltrix::OnPlovEvent(int event, int a, int b)
{
    switch (event) {
    case peTransfer: TransferProgram(); break;
    case peStart:
    case peContinue: QueueProgramCommand(psStart, 0, 0); break;
    case peStop: QueueProgramCommand(psStop, 0, 0); break;
    case pePause: QueueProgramCommand(psPause, 0, 0); break;
    case peSingleStep: QueueProgramCommand(psStep, a, b); break;
    case peUpload: UploadProgramOnRequest(); break;
    case peTransferLoaded: TransferLoadedProgram(); break;
    case peShowProgramSheet: ShowProgramSheet(); break;
    default: break;
    }
}

// Meant for the moment after BuildTransferImage returned nothing, as it reads the reason kept from
// that attempt. Every reason stops the transfer, but only a program that is too big gets a box
// here. False means the image was empty without a refusal, and the caller goes on.
bool TfrmVeltrix::TransferRefused()
{
    const TTransferRefusal refusal = FPeers.ProgramEditor->LastTransferRefusal();
    if (refusal.Kind == TTransferRefusal::TooBig)
        FPeers.Boxes->Show("The program is too big to be transferred, even without its source code: its image takes " +
                               std::to_string(refusal.ImageLength) + " bytes, the module's program memory " +
                               std::to_string(refusal.FlashSize) +
                               " bytes.\r\nNothing was transferred; the module keeps its program.",
                           "", TBoxIcon::Warning, TBoxButtons::Ok);
    return refusal.Kind != TTransferRefusal::None;
}

// A program that does not fit, or a question declined, leaves the module running what it holds:
// no stop goes out and the label stays as it was.
void TfrmVeltrix::TransferProgram()
{
    const bool ezek = UseEZekCommands();
    std::string image;
    // Offline no image is built, so it stays empty: the stop is still queued, no download follows
    // and the label reports no program.
    if (FOnline) {
        image = FPeers.ProgramEditor->BuildTransferImage(0);
        if (image.empty() && TransferRefused())
            return;
    }
    QueueProgramCommand(psStop, 0, 0);
    if (FOnline) {
        if (!image.empty()) {
            if (ezek) {
                Queue().QueueEZekDownload(image);
                // An eZek program starts only if the editor says so, and no answer counts as no;
                // the Zek branch below queues the start after every download.
                if (FPeers.ProgramEditor->AutoStartAfterTransfer().value_or(false))
                    Queue().QueueEZekCommand(psStart, 0, 0);
            } else {
                if (IsProgramStepper(FMotorFamily))
                    Queue().QueueZekCommand(psPrepareDownload, static_cast<int>(image.size()), 0);
                Queue().QueueZekDownload(image);
                Queue().QueueZekCommand(psStart, 0, 0);
            }
        }
    }
    ShowNoProgramLabelFor(image);
}

// A setup file's program: downloaded, started and stopped, so the module holds it at rest.
void TfrmVeltrix::TransferLoadedProgram()
{
    std::string image;
    if (FOnline) {
        image = FPeers.ProgramEditor->BuildTransferImage(0);
        if (image.empty() && TransferRefused())
            return;
    }
    Queue().QueueZekCommand(psStop, 0, 0);
    // Offline the label is left as it was, unlike in TransferProgram.
    if (!FOnline)
        return;
    if (!image.empty()) {
        const int length = static_cast<int>(image.size());
        if (UseEZekCommands()) {
            Queue().QueueEZekCommand(psPrepareDownload, length, 0);
            Queue().QueueEZekDownload(image);
            Queue().QueueEZekCommand(psStart, 0, 0);
            Queue().QueueEZekCommand(psStop, 0, 0);
        } else {
            if (IsProgramStepper(FMotorFamily))
                Queue().QueueZekCommand(psPrepareDownload, length, 0);
            Queue().QueueZekDownload(image);
            Queue().QueueZekCommand(psStart, 0, 0);
            Queue().QueueZekCommand(psStop, 0, 0);
        }
    }
    ShowNoProgramLabelFor(image);
}

void TfrmVeltrix::ShowProgramProtected()
{
    ShowProgramStateText(MsgText(2122));
}

// Shows the text on the motor label and, if there is room, in the first status panel too. A longer
// warning already in that panel is not overwritten.
void TfrmVeltrix::ShowProgramStateText(const std::string& text)
{
    if (lblMotorInfo) {
        lblMotorInfo->setText(QString::fromStdString(text));
        lblMotorInfo->adjustSize();
        lblMotorInfo->show();
    }
    // The first panel counts as empty with a one-letter mark or nothing.
    if (FStatusPanels && FStatusPanels->WarningText().size() <= 1) {
        // Once written, this text is itself longer than one character, so a later state text
        // changes only the label until the panel is emptied elsewhere.
        FStatusPanels->SetWarningText(" " + text);
        FStatusPanels->update();
    }
}

void TfrmVeltrix::ShowNoProgramLabelFor(const std::string& image)
{
    if (!lblMotorInfo)
        return;
    // An image of 10 bytes still shows the label; 11 bytes hide it. An empty image counts as no
    // program too.
    if (image.size() <= NoProgramImageLength) {
        lblMotorInfo->setText(QString::fromStdString(MsgText(2093)));
        lblMotorInfo->adjustSize();
        lblMotorInfo->show();
    } else {
        lblMotorInfo->hide();
    }
}

// Queues an upload for the user, asking for the password first where the program may be protected.
// The unlock returns true while the program is still protected, and then nothing is queued.
void TfrmVeltrix::UploadProgramOnRequest()
{
    // Set before queueing, so that WMProgramUploaded can tell the user why an upload came back
    // empty.
    FUploadAsked = true;
    if ((IsProgramStepper(FMotorFamily) || FModuleType == 4) && ProgramProtected()) {
        // An earlier cancel would keep the unlock from asking again; this new request by the user
        // lifts it.
        Queue().ClearUnlockCancelled();
        if (FPeers.Display->UnlockProtectedProgram()) {
            ShowProgramProtected();
            return;
        }
    }
    if (!IsBigServoFamily(FMotorFamily)) {
        Queue().QueueZekUpload();
        return;
    }
    // A big servo without eZek commands gets the Zek upload with no further unlock attempt.
    if (!UseEZekCommands()) {
        Queue().QueueZekUpload();
        return;
    }
    // No check for protection is needed first: the unlock asks only when the program is protected,
    // and otherwise just reports the state.
    Queue().ClearUnlockCancelled();
    if (FPeers.Display->UnlockProtectedProgram())
        ShowProgramProtected();
    else
        Queue().QueueEZekUpload();
}

void TfrmVeltrix::ShowProgramSheet()
{
    PostMessage(Window(), WM_VX_CONNECTSTATE, 0, cnHideSplash);
    // The dialog's answer is not used: the program page is shown even if the user cancels.
    if (!FModuleConfigured)
        Selectfileconfiguration1Click();
    if (pcParams && tsPlov)
        pcParams->setCurrentWidget(tsPlov);
}

void TfrmVeltrix::zudZekClick()
{
    if (tbZEKPrintprog)
        tbZEKPrintprog->setEnabled(!FPeers.ProgramEditor->ProgramIsEmpty());
}

void TfrmVeltrix::tbZEKNewProgramClick() { FPeers.ProgramEditor->DoProgramCommand(pcNew); }
void TfrmVeltrix::tbZEKProgramzupClick() { FPeers.ProgramEditor->DoProgramCommand(pcSetup); }
void TfrmVeltrix::tbZEKPrograminfoClick() { FPeers.ProgramEditor->DoProgramCommand(pcInfo); }
void TfrmVeltrix::tbZEKPrintprogClick() { FPeers.ProgramEditor->DoProgramCommand(pcPrint); }
void TfrmVeltrix::tbZEKClearprogClick() { FPeers.ProgramEditor->DoProgramCommand(pcClear); }

// A plain click uploads now and also arms an upload for later connects.
void TfrmVeltrix::miUploadProgramClick()
{
    // Ctrl held: no upload after the next connects either, until clicked again without it.
    if (FCtrlDown) {
        FUploadProgramOnConnect = false;
        return;
    }
    FUploadProgramOnConnect = true;
    FUploadAsked = true;
    if (UseEZekCommands())
        Queue().QueueEZekUpload();
    else
        Queue().QueueZekUpload();
}

void TfrmVeltrix::WMProgramModuleInfo(const TMessage& message)
{
    // A message without the expected payload is dropped, leaving the editor and the registers
    // unchanged.
    const auto* block = message.PayloadAs<ProgramModuleReply>();
    if (!block)
        return;
    FPeers.ProgramEditor->ShowModuleStatus(*block);
    FPeers.FilterSelector->SetProgramState(block->State());
    // The module's inputs and its high nibble of byte 7 as if the motor had reported them.
    TMessage inputs;
    inputs.Code = WM_VX_REGVALUE;
    inputs.WParam = 256;
    inputs.LParam = block->PseudoRegister256();
    WMRegisterValue(inputs);
    // One message can serve both registers because the handler is called directly and has finished
    // with 256 before the fields change.
    inputs.WParam = 257;
    inputs.LParam = block->PseudoRegister257();
    WMRegisterValue(inputs);
}

// Takes the result of an upload: an image goes to the editor, anything else puts the no-program
// text on display. Without an image, LParam carries the stored length that tells a declined upload
// from an empty module.
void TfrmVeltrix::WMProgramUploaded(const TMessage& message)
{
    const auto* bytes = message.PayloadAs<std::vector<std::uint8_t>>();
    // Read and cleared in one step on every outcome, so a later upload the user did not ask for
    // cannot bring up the message.
    const bool asked = std::exchange(FUploadAsked, false);
    if (bytes && message.WParam != 0) {
        if (lblMotorInfo)
            lblMotorInfo->hide();
        FPeers.ProgramEditor->DoProgramCommand(pcLoadImage, *bytes);
        return;
    }
    ShowProgramStateText(MsgText(2093));
    // Asked for by the user and not declined by them: say why nothing came.
    if (asked && (message.LParam < UploadLengthMin || message.LParam > UploadLengthMax))
        FPeers.Boxes->Show("The module holds no program: nothing was uploaded.", "", TBoxIcon::Information,
                           TBoxButtons::Ok);
}

void TfrmVeltrix::WMStopProgram(const TMessage&)
{
    QueueProgramCommand(psStop, 0, 0);
}

// Switches one program output: the command's first mask names outputs to set, the second those to
// clear. Bit 3 gives mask 8, queued as (8, 0) for on and (0, 8) for off.
void TfrmVeltrix::WMSetProgramOutput(const TMessage& message)
{
    // The eZek commands have no output command.
    if (UseEZekCommands())
        return;
    // The remainder keeps the shift within 0 to 31, as shifting by 32 or more would be undefined;
    // 35 wraps to bit 3.
    const auto bit = static_cast<unsigned>(message.WParam) % 32u;
    const int mask = static_cast<int>(1u << bit);
    if (message.LParam != 0)
        Queue().QueueZekCommand(psOutputs, mask, 0);
    else
        Queue().QueueZekCommand(psOutputs, 0, mask);
}

} // namespace vx
