// The session's messages: status codes, motor found and lost, reset and reconnect, progress,
// read and write requests, the unsaved-setup questions, the connect states with the
// connecting splash and the boot-state recovery, and the worker's upload question.
#include "mainwindow/MainWindow.h"

#include "link/ComThread.h"
#include "link/ProgramModuleReply.h"
#include "link/MotorKinds.h"
#include "link/TestThread.h"
#include "mainwindow/ConnectingSplash.h"
#include "mainwindow/MotorFamilies.h"
#include "mainwindow/StatusPanels.h"
#include "platform/WindowMessages.h"
#include "ui/ModalRun.h"
#include "ui/MsgDial.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>

namespace vx {

// These three are shared by all windows of the class. This one lets WMStatus drop a code that
// comes twice in a row.
int TfrmVeltrix::LastStatusCode = 0;
// Read only to recognise a repeated lkLost.
int TfrmVeltrix::LastLinkCode = 0;
// True while BootStateRecovery has its dialogs open. They keep handling messages, so without this
// mark a further boot-state message could start a second recovery inside the first.
bool TfrmVeltrix::BootStateBusy = false;

namespace {

bool IsCommunicationCode(int code)
{
    return code == stCommError || code == stCommOk;
}

// The limit text travels as the message's own string.
std::string LimitText(const TMessage& message)
{
    // A message without a string gives an empty limit, and the warning still appears.
    const std::string* text = message.PayloadAs<std::string>();
    return text ? *text : std::string();
}

} // namespace

// A repeated warning is dropped until another code comes in between. After stClear the same
// warning is shown again.
void TfrmVeltrix::WMStatus(const TMessage& message)
{
    const int code = static_cast<int>(message.WParam);
    // Repeated communication codes are real news: a second port failure after a port change.
    if (code == LastStatusCode && !IsCommunicationCode(code))
        return;
    LastStatusCode = code;
    switch (code) {
    case stClear: FPeers.Display->UpdateWarnings(); break;
    case stBelowMin:
        if (FStatusPanels)
            FStatusPanels->SetWarningText("R" + MsgText(2003) + "(" + MsgText(2005) + LimitText(message) + ")");
        break;
    case stAboveMax:
        if (FStatusPanels)
            FStatusPanels->SetWarningText("R" + MsgText(2003) + "(" + MsgText(2006) + LimitText(message) + ")");
        break;
    case stInvalidNumber:
        if (FStatusPanels)
            FStatusPanels->SetWarningText("R" + MsgText(2002));
        break;
    case stCommError:
        // Only the first failure counts until stCommOk arrives, so the baud mark keeps what that
        // first failure said.
        if (!FPortError) {
            FPortError = true;
            FBaudError = message.LParam == 2;
            FPeers.Display->UpdateMotorIdentity();
        }
        break;
    case stCommOk:
        FPortError = false;
        FPeers.Display->UpdateMotorIdentity();
        break;
    case stZeroNotAllowed:
        if (FStatusPanels)
            FStatusPanels->SetWarningText("R" + MsgText(2004));
        break;
    default: break;
    }
    // Each code but stClear restarts the clearing timer, so a new warning gets its full time.
    // Scrolling goes back to the start in the window and in the panels, which keep an offset each.
    if (code != stClear && tiErrorClear) {
        tiErrorClear->start();
        tiWarningScroll->stop();
        FScrollOffset = 0;
        FStatusPanels->FScrollOffset = 0;
        FStatusPanels->update();
    }
}

// A case that returns early skips the end of the method: LastLinkCode stays as it was and a wait
// cursor stays on.
void TfrmVeltrix::WMLink(const TMessage& message)
{
    const int code = static_cast<int>(message.WParam);
    switch (code) {
    case lkIdentified:
        // What the motor reports from now on reaches every page.
        EnsureAllPagesBuilt();
        if (!LinkIdentifiedHandled(message.LParam))
            return;
        break;
    case lkLost:
        // A repeated loss with parameter 0 is ignored, while one with another parameter runs
        // LinkLost again.
        if (LastLinkCode == lkLost && message.LParam == 0)
            return;
        LinkLost(message.LParam);
        break;
    case lkResetting:
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QToolTip::hideText();  // a save-in-flash reminder is answered
        CategoryPanel2->setTitle("");
        imMotor->setToolTip("");
        FPeers.Display->StopTestRun();
        FUnsavedInMotor = false;
        // This warning goes together with FUnsavedInMotor; LinkIdentifiedHandled and LinkLost also
        // clear the two as a pair.
        FWarnings[7] = false;
        FReconnecting = true;
        FRotaryTableActive = false;
        FPeers.Display->UpdateMotorIdentity();
        break;
    case lkBackAfterReset:
        CategoryPanel2->setTitle("");
        FProgressPercent = -1;
        FReconnecting = false;
        // The motor's values may differ after the reset, so the first reads are queued again.
        QueueInitialReads();
        FPeers.Display->UpdateMotorIdentity();
        break;
    case lkErrorCount:
        FComErrors = static_cast<int>(message.LParam);
        if (FOnline)
            FPeers.Display->UpdateMotorIdentity();
        break;
    // The text number is 2009 plus the distance from lkBusyReconnect, so these codes must keep
    // their order and spacing: the code one above it shows text 2010.
    case lkBusyReconnect:
    case lkBusySaving:
    case lkBusyModuleReset:
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QToolTip::hideText();
        if (FModuleType > 0 && FStatusPanels) {
            FStatusPanels->SetWarningText("G" + MsgText(2009 + (code - lkBusyReconnect)));
            FStatusPanels->update();
        }
        break;
    default: break;
    }
    LastLinkCode = code;
    const bool keepsHourglass = code == lkResetting || code == lkBusyReconnect || code == lkBusySaving ||
                                code == lkBusyModuleReset;
    // Override cursors are stacked. Three busy messages in a row leave three on the stack, so all
    // are taken off and not just one.
    if (!keepsHourglass)
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
}

// Unpacks the identification word: bits 0 to 12 are the firmware version, bit 13 marks beta
// firmware, and the family is taken from bit 14 up. 0x4085 gives code 1 and firmware 133. Returns
// false for an unknown family, before anything has been changed.
bool TfrmVeltrix::LinkIdentifiedHandled(std::intptr_t lParam)
{
    // The family first: an unknown family changes nothing at all.
    int c = static_cast<int>(lParam >> 14);
    // Codes with bit 15 set are taken whole. With only bit 14 set, bit 2 of the code is dropped,
    // so 5 becomes 1 while 17 stays 17. With neither the code is 0.
    if (!(lParam & 0x8000))
        c = (lParam & 0x4000) ? (c & 0xFB) : 0;
    int family = -1;
    switch (c) {
    case 0: case 8: family = 0; break;
    case 1: case 9:
        // A word without the family's bits says only "stepper": the motor type that the link
        // read at the connect tells a Dul85 from family 1, before anything is queued for either.
        family = FComThread && FComThread->FIdentifiedFamily == 17 ? 17 : 1;
        break;
    case 2: case 6: family = 6; break;
    case 17: family = 17; break;
    default:
        if (IsBigServoFamily(c))
            family = c;
        break;
    }
    if (family < 0)
        return false;

    SetFileName("Noname");
    FOnline = true;
    FReconnecting = false;
    FUnsavedInMotor = false;
    FWarnings[7] = false;
    FFirmwareVersion = static_cast<int>(lParam & 0x1FFF);
    // The thread keeps its own copy of the version, so both must change together.
    if (FComThread)
        FComThread->FFirmwareVersion = FFirmwareVersion;
    FBetaFirmware = (lParam & 0x2000) != 0;
    // The last motor's number must not stand for the new one.
    FSerialNumber = -1;
    if (FPeers.ModulePages) {
        FPeers.ModulePages->ForgetModuleLamps();
        FPeers.ModulePages->ForgetModuleStatus();
    }
    FPeers.ProgramEditor->SetOnline(true);
    // Taken over before the family switch, since the visibility mask and the reads further down go
    // by the module type. Without a thread the former type stays.
    if (FComThread)
        FModuleType = FComThread->ModuleType();
    if (family != 0 && family != 1 && family != 17)
        FRotaryTableActive = false;
    SwitchMotorFamily(family);
    if (family == 0 && lblMotorInfo)
        lblMotorInfo->hide();
    FPeers.Display->UpdateMotorIdentity();
    QueueIdentificationReads(family);
    // These registers are read over and over for such modules, in 2 bytes for family 0 and 4 for
    // the others; register 3 takes 4 bytes for every family.
    if (FModuleType == 1 || IsProgramModuleType(FModuleType)) {
        const int width = family == 0 ? 2 : 4;
        Queue().QueueReadRegister(FMotorAddress, 3, -1, true, 4);
        for (int reg : {5, 6, 7, 13, 33})
            Queue().QueueReadRegister(FMotorAddress, reg, -1, true, width);
        // QueueIdentificationReads may have done this already; the pending mark keeps it from
        // happening twice.
        PendingProgramClear(false);
    }
    QueueInitialReads();
    return true;
}

// Carries out a clear request once. With module type 4 a call that would write the register
// returns early and leaves the request pending.
void TfrmVeltrix::PendingProgramClear(bool withRegisterWrite)
{
    if (!FClearProgramPending)
        return;
    if (withRegisterWrite && FModuleType == 4)
        return;
    // Dropped before the work starts, so a further call finds nothing left to do.
    FClearProgramPending = false;
    // The editor's program counts as unchanged, and the module's program is erased.
    FPeers.ProgramEditor->ClearModified();
    FPeers.ProgramEditor->ClearModuleProgram();
    if (withRegisterWrite)
        Queue().QueueWriteRegister(FMotorAddress, 211, 2, 4);
}

// Queues the reads that tell one motor from another. The widths differ by family: register 151
// takes 2 bytes in family 1 and 4 in family 17, which also reads 162. The cyclic reads are
// repeated, the others happen once.
void TfrmVeltrix::QueueIdentificationReads(int family)
{
    IComQueue& q = Queue();
    const int a = FMotorAddress;
    auto once = [&](int reg, int width) { q.QueueReadRegister(a, reg, -1, false, width); };
    auto cyclic = [&](int reg, int width) { q.QueueReadRegister(a, reg, -1, true, width); };
    if (family == 0) {
        once(153, 2);
        once(154, 4);
    } else if (family == 1 || family == 17) {
        const int w = family == 1 ? 2 : 4;
        if (family == 1) {
            once(151, 2);
            once(152, 4);
        } else {
            once(151, 4);
            once(152, 4);
            once(162, 4);
        }
        cyclic(3, 4);
        for (int reg : {5, 6, 7, 33})
            cyclic(reg, w);
        PendingProgramClear(false);
    } else {
        once(203, 4);
        once(204, 4);
        once(236, 4);
        PendingProgramClear(true);
        if (family == 6 || family == 94) {
            // 0x1FFFFFFF puts the control in group 31 and matches every condition bit, so it shows
            // whenever that group is expanded. 0 hides it always. Either takes effect with the
            // next LayoutControls.
            if (CParamControl* control = FindControlByRegisterAndCaption(39, "Motor resolution"))
                control->SetVisibility(q.AbsEncoder() ? 0x1FFFFFFFu : 0u);
        }
    }
}

// Brings the window back to the state without a motor. The marks are cleared first and the
// display, controls and layout follow, because those go by FOnline and the other marks.
void TfrmVeltrix::LinkLost(std::intptr_t lParam)
{
    FPeers.ProgramEditor->SetOnline(false);
    // There is no module left to answer, so a reply saying so is made up here for the editor.
    ProgramModuleReply noLink;
    noLink.Bytes[0] = ProgramModuleReply::NoConnection;
    FPeers.ProgramEditor->ShowModuleStatus(noLink);
    FPeers.FilterSelector->SetProgramState(0);
    if (FPeers.ModulePages)
        FPeers.ModulePages->ForgetModuleStatus();
    CategoryPanel2->setTitle("");
    imMotor->setToolTip("");
    FPeers.Display->StopTestRun();
    FOnline = false;
    FProgramChoicePending = false;
    FUnsavedInMotor = false;
    FWarnings[7] = false;
    FReconnecting = false;
    FProgressPercent = -1;
    // The status panels draw from their own copy of the progress, so it has to be reset as well.
    if (FStatusPanels)
        FStatusPanels->FProgressPercent = -1;
    // The window's unsaved mark goes back to the thread, so the next motor found asks again.
    if (FSetupUnsaved)
        Queue().SetModified(true);
    FPeers.Display->UpdateWarnings();
    FPeers.Display->UpdateMotorIdentity();
    SetOnlineControls(false, 255);
    // The mask is worked out anew and not reused, since FOnline enters into it: family 17 gets
    // other bits offline.
    LayoutControls(static_cast<int>(GetVisibilityMask(FStartMode)));
}

// Values above 100 count as 100. A parameter from 0 to 299 chooses a new caption, 12 giving text
// 2012; any other keeps the last caption.
void TfrmVeltrix::WMProgress(const TMessage& message)
{
    FProgressPercent = std::min(static_cast<int>(message.WParam), 100);
    if (message.LParam >= 0 && message.LParam < 300)
        FProgressCaption = MsgText(2000 + static_cast<int>(message.LParam));
    if (FStatusPanels) {
        FStatusPanels->FProgressPercent = FProgressPercent;
        FStatusPanels->FProgressCaption = FProgressCaption;
        FStatusPanels->FStatusText = std::to_string(FProgressPercent);
        FStatusPanels->update();
    }
    FProgressComplete = FProgressPercent == 100;
    if (tiProgress) {
        // The running timer is not restarted, so repeated messages at 100 do not put off the end.
        // A lower value means that work goes on and stops it.
        if (FProgressPercent == 100) {
            if (!tiProgress->isActive())
                tiProgress->start();
        } else {
            tiProgress->stop();
        }
    }
}

// Ends a finished progress a little after it reached 100. Stopping the timer first makes this
// happen once; then the bar goes, the thread's unsaved mark is cleared, and the pages and online
// controls are enabled again.
void TfrmVeltrix::tiProgressTimer()
{
    tiProgress->stop();
    FProgressPercent = -1;
    if (FStatusPanels) {
        FStatusPanels->FProgressPercent = -1;
        // A stored text of one character or none is not put back, and the last percentage stays as
        // the status text.
        if (FStatusText.size() > 1)
            FStatusPanels->FStatusText = FStatusText;
        FStatusPanels->update();
    }
    Queue().SetModified(false);
    FShowProgramSheet = false;
    pcParams->setEnabled(true);
    SetOnlineControls(true, 255);
}

void TfrmVeltrix::WMReadRegister(const TMessage& message)
{
    Queue().QueueReadRegister(FMotorAddress, static_cast<int>(message.WParam), -1, false,
                              static_cast<int>(message.LParam));
}

// The low word of WParam is the register, and a nonzero high word asks for 4 bytes: 0x10071 means
// register 113 in 4 bytes. Register 2 with 15 or 215 is not an ordinary write but a command to the
// thread.
void TfrmVeltrix::WMWriteRegisterEx(const TMessage& message)
{
    const int reg = static_cast<int>(message.WParam & 0xFFFF);
    const bool wide = ((message.WParam >> 16) & 0xFFFF) != 0;
    const bool overEthernet = EthernetSelected();
    if (reg == 2 && message.LParam == 15) {
        if (!overEthernet) {
            if (FComThread)
                FComThread->QueueCommand(FMotorAddress, ccEnterSafeMode);
        } else {
            // Over Ethernet the command is replaced by writing 0 to register 2. The value 215
            // below has no such replacement and is dropped there.
            Queue().QueueWriteRegister(FMotorAddress, 2, 0, 4);
        }
        return;
    }
    if (reg == 2 && message.LParam == 215) {
        if (!overEthernet && FComThread)
            FComThread->QueueCommand(FMotorAddress, ccSync);
        return;
    }
    const int width = wide ? 4 : 2;
    // A 2-byte value is cut to its low 16 bits without a sign, so -1 goes out as 65535.
    const int value = wide ? static_cast<int>(message.LParam) : static_cast<int>(message.LParam & 0xFFFF);
    Queue().QueueWriteRegister(FMotorAddress, reg, value, width);
    // Queued after the write, so the window shows the value the motor really kept.
    Queue().QueueReadRegister(FMotorAddress, reg, -1, false, width);
}

void TfrmVeltrix::WMWriteProgress(const TMessage& message)
{
    if (!FComThread)
        return;
    if (message.WParam == 0)
        FComThread->ResetWriteProgress();
    else
        FComThread->SetWriteProgressText(message.LParam ? reinterpret_cast<const char*>(message.LParam) : "");
}

// Modules 50 and 57 take their outputs in register 113, modules 52 to 56 in 4103. For every other
// type, 51 included, the message does nothing.
void TfrmVeltrix::WMModuleOutputs(const TMessage& message)
{
    if (FModuleType == 50 || FModuleType == 57)
        PostMessage(Window(), WM_VX_WRITEREG, 113, message.LParam);
    else if (FModuleType >= 52 && FModuleType <= 56)
        PostMessage(Window(), WM_VX_WRITEREG, 4103, message.LParam);
}

// A missing save function counts as a cancelled dialog.
void TfrmVeltrix::WMSaveAs(const TMessage&)
{
    // A cancelled save dialog changes nothing: the link to the motor goes on as it was, and no
    // reconnect asks about the unsaved setup of the motor still connected.
    if (!(FSaveSetupAs && FSaveSetupAs()))
        return;
    FSetupUnsaved = false;
    if (FComThread)
        FComThread->FReopen = true;
    Queue().SetModified(false);
}

// Yes saves and asks the thread to reopen. If that save fails or is cancelled, FSetupUnsaved stays
// set, as it does after No, so LinkLost can hand the mark back to the thread.
void TfrmVeltrix::WMAskSave(const TMessage& message)
{
    if (message.LParam != 1)
        return;
    const int answer = ShowMsgDial(*FMsgDial, MsgText(2131), MsgText(2033), 2, 0, "Yes", "", "No");
    if (answer == mdLeft) {
        if (FSaveSetupWithQuestion && FSaveSetupWithQuestion())
            FSetupUnsaved = false;
        if (FComThread)
            FComThread->FReopen = true;
    }
    // The thread's handshake ends in every case; the window keeps its own mark.
    Queue().SetModified(false);
    // Comes after the unsaved mark is cleared, so the thread does not go on connecting with the
    // question still open.
    if (FComThread)
        FComThread->FState = csConnect;
}

// The mark is cleared by tiProgressTimer, so a message that comes after the end of the progress
// does not change the page.
void TfrmVeltrix::WMShowProgramPage(const TMessage&)
{
    if (FShowProgramSheet && tsPlov)
        pcParams->setCurrentWidget(tsPlov);
}

void TfrmVeltrix::WMSelectBaud(const TMessage& message)
{
    if (message.LParam >= 0 && message.LParam < 8)
        BaudrateClick(static_cast<int>(message.LParam));
    // A combo box does not report a change when it already stands at the first entry, so the
    // handler is called directly.
    if (message.WParam != 0 && tbAddress) {
        tbAddress->setCurrentIndex(0);
        tbAddressChange();
    }
}

// Leaves offline work and lets the link go on. The question comes first, so that Cancel, or a save
// that wrote no file, returns before anything has changed; any other answer gives up the program
// in the editor.
void TfrmVeltrix::Button1Click()
{
    // A program whose rows were all removed is still unsaved.
    if (FPeers.ProgramEditor->ProgramModified()) {
        const TSaveAnswer answer = AskSaveFirst(2130);
        // Without a file written the window stays offline with its program; a save marks the
        // setup saved itself.
        if (answer == TSaveAnswer::Cancel || (answer == TSaveAnswer::Save && !(FSaveSetupAs && FSaveSetupAs())))
            return;
    }
    FPeers.ProgramEditor->ResetProgram();
    Button1->hide();
    FWorkingOffline = false;
    FOfflinePauseHeld = false;
    // Comes last, so the link finds the offline marks already cleared when it starts again.
    Queue().Resume(false);
}

// Does nothing when no test is running, so callers need not check.
void TfrmVeltrix::StopTestRun()
{
    if (!FTestRunning)
        return;
    btnStartStop->setText("Start");
    if (FTestThread)
        FTestThread->Stop();
    FTestRunning = false;
}

void TfrmVeltrix::ShowSplash(bool show)
{
    if (!FSplash)
        return;
    if (show) {
        FSplash->show();
        FSplash->LayoutLabels();
    } else {
        FSplash->hide();
    }
}

// The low 16 bits of LParam are the state. Pages are built before the busy test, so a connect
// during a recovery still completes the poll list although the rest of the message is ignored.
void TfrmVeltrix::WMConnectState(const TMessage& message)
{
    // Sent by the link, which polls once it returns: its poll list must be whole.
    if ((message.LParam & 0xFFFF) == cnConnected)
        EnsureAllPagesBuilt();
    if (BootStateBusy)
        return;
    switch (static_cast<int>(message.LParam & 0xFFFF)) {
    case cnConnected:
        if (FComThread)
            FComThread->FConnectFailures = 0;
        ShowSplash(false);
        FPeers.SelectionDialog->Close();
        break;
    case cnSearching:
        // Once cnHideSplash has set the mark, further searching no longer brings the splash back.
        if (FSplash && !FSplash->FSuppressed)
            ShowSplash(true);
        break;
    case cnTroubleshoot:
        ShowSplash(false);
        Connectiontroubleshooting1->trigger();
        // Counting starts over, so the troubleshooting does not come up again at the very next
        // failure.
        if (FComThread)
            FComThread->FConnectFailures = 0;
        break;
    case cnHideSplash:
        if (FSplash)
            FSplash->FSuppressed = true;
        ShowSplash(false);
        if (FComThread)
            FComThread->FConnectFailures = 0;
        break;
    case cnBootState: BootStateRecovery(static_cast<std::uint32_t>(message.WParam)); break;
    default: break;
    }
}

// No value for index 0 means that the caller keeps the family its dialog already has; the -1 in
// the table is never returned. Index 6 gives 54, and 16 or more gives 6.
std::optional<int> TfrmVeltrix::BootFamilyOfIndex(int index)
{
    static constexpr int Families[16] = {-1, 14, 22, 6, 38, 46, 54, 6, 70, 78, 86, 94, 102, 110, 118, 126};
    if (index == 0)
        return std::nullopt;
    if (index > 0 && index < 16)
        return Families[index];
    return 6;
}

std::string TfrmVeltrix::GetBootStateText(int state) const
{
    switch (state) {
    case 1: return MsgText(2134);
    case 2: return MsgText(2135);
    case 4: return MsgText(2136);
    case 5: return MsgText(2137);
    case 6: return MsgText(2138);
    default: return MsgText(2140);
    }
}

// Tells the user what state the motor is in and then runs the firmware dialog. Word 0x032003E8
// means serial number 1000, state 2 and index 6, thus family 54. An error ends the recovery
// quietly.
void TfrmVeltrix::BootStateRecovery(std::uint32_t word)
{
    try {
        if (FComThread)
            FComThread->FConnectFailures = 0;
        ShowSplash(false);
        BootStateBusy = true;
        // Holds the link for both dialogs and lets it go at the end of the try block, also after
        // an error.
        TLinkPause pause(Queue(), true, true);
        const int serial = static_cast<int>(word & 0xFFFFF);
        const int state = static_cast<int>((word >> 20) & 0xF);
        // Bits 24 to 27 of the word become bits 1 to 4 of the index and bit 30 becomes bit 0. With
        // bit 30 also set, the example above would give index 7 and family 6.
        const int index = static_cast<int>(((word >> 23) & 0x1E) | ((word >> 30) & 1));
        TfrmUpdate& dialog = FirmwareDialog();
        if (const auto family = BootFamilyOfIndex(index))
            dialog.FMotorFamily = *family;
        dialog.cbShowAll->setChecked(false);
        const std::string text = MsgText(2132) + "  " + std::to_string(state) + "\n" + GetBootStateText(state) +
                                 "\nMotor SerNo: " + std::to_string(serial) + "\n\n" + MsgText(2133);
        ShowMsgDial(*FMsgDial, text, MsgText(2033), 1, 0, "", MsgText(2189), "");
        // Everything the dialog needs is set before RunModal, which returns only when it is
        // closed.
        dialog.FAutoStart = true;
        dialog.FModuleType = FModuleType;
        dialog.SetPort(FComPortIndex, SelectedBaudRate());
        RunModal(dialog);
        // Set while the pause still holds, so the thread finds the mark when it resumes.
        if (FComThread)
            FComThread->FBootStateToldOnResume = true;
    } catch (...) {
    }
    // Outside the try block, so it is reached after an error too. If it stayed true,
    // WMConnectState would ignore every later state.
    BootStateBusy = false;
}

void TfrmVeltrix::WMAskUpload(TMessage& message)
{
    // The text comes with the programming editor's texts.
    const int answer = FPeers.Boxes->Show(FProgramUploadText, "Program upload", TBoxIcon::Question, TBoxButtons::OkCancel);
    // The answer goes back in the message itself: 1 for OK, and 2 for anything else, such as a
    // closed box.
    message.Result = answer == brOk ? 1 : 2;
}

} // namespace vx
