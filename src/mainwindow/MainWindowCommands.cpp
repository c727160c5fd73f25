// The motor commands of the main window: save in motor, reset position, clear errors, reset,
// stop, load defaults, filters and the debug report, composed per family and firmware.
#include "mainwindow/MainWindow.h"

#include "link/ComThread.h"
#include "mainwindow/MotorFamilies.h"
#include "platform/Clock.h"
#include "platform/WindowMessages.h"

#include <QCoreApplication>
#include <QLabel>

#include <cstdlib>

namespace vx {

namespace {

// Carries out the motor commands as sequences of queued register writes and commands, picked by
// motor family, firmware version and module type. The values they start from come from the
// window's controls and from the status members, and questions to the user are put before the
// steps that depend on the answer. Order is the main rule: a program is stopped before a save,
// registers are zeroed before the save command, and the safe mode command goes ahead of loading
// defaults. Ethernet modules branch off to their own save and reset requests.
constexpr int Ignore = 5;
constexpr int Abort = 3;
constexpr int Close = 1;

// Counts the warnings that do not justify the list on their own. With warnings 0 and 7 set and a
// warning count of 2, 2 > 2 fails and the save goes on unasked; a third, different warning makes
// it 3 > 2 and the list opens.
int SaveNoteWarnings(const std::array<bool, 12>& warnings)
{
    return int(warnings[0]) + int(warnings[7]) + int(warnings[9]);
}

} // namespace

bool TfrmVeltrix::MotorCountsAsMoving() const
{
    // A shaft turning backwards moves as much as one turning forwards; the control holds the
    // register's bytes, so a narrow register's negative velocity is sign-extended first.
    if (const CParamControl* velocity = FindControlByCaption("Actual velocity")) {
        // The 64-bit type lets the magnitude of the lowest 32-bit value be taken without overflow.
        // For a 16-bit mask 0xFFF6 becomes -10 and is not yet moving, while 0xFFF5 becomes -11 and
        // is.
        std::int64_t v = velocity->GetValue();
        if (velocity->Mask() == 0xFFFF)
            v = static_cast<std::int16_t>(v);
        else if (velocity->Mask() == 0xFF)
            v = static_cast<std::int8_t>(v);
        if (std::llabs(v) > 10)
            return true;
    }
    // Reached with a slow shaft as well as without a velocity control: a mode above zero then
    // counts as moving even at standstill.
    return GetValueByCaption("Actual mode") > 0;
}

void TfrmVeltrix::Saveinmotor1Click()
{
    // Stays at this value when no list is shown, which lets the save run through to the end.
    int answer = Ignore;
    if (FWarningCount > SaveNoteWarnings(FWarnings) && FSaveWarningList)
        answer = FSaveWarningList();
    if (answer == Abort)
        return;
    // The question appears only for a program that is neither empty nor transferred. Any answer
    // but yes goes on with the save and leaves the program untransferred.
    if (!FPeers.ProgramEditor->ProgramTransferred() && !FPeers.ProgramEditor->ProgramIsEmpty() &&
        FPeers.Boxes->Show(MsgText(2021), MsgText(2022), TBoxIcon::Warning, TBoxButtons::YesNo) == brYes)
        FPeers.ProgramEditor->TransferAndStart();
    for (int i = 0; i < 2; ++i)
        SendMessage(Window(), WM_VX_STOPPROGRAM, 0, 0);
    for (int i = 0; i < 2; ++i)
        Queue().QueueWriteRegister(FMotorAddress, 2, 0, 2);
    // The module program stops at its next pass; the wait ends with the link or the bound.
    const std::uint32_t waitStart = FTicks();
    // Events must be processed here, or the window would freeze and posted messages would wait.
    // The unsigned difference holds when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it gives
    // 32.
    while (FPeers.FilterSelector->ProgramState() == 1 && FOnline &&
           FTicks() - waitStart < static_cast<std::uint32_t>(ProgramStopWaitMs))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Any answer other than these two ends here, after the program has been stopped but before
    // anything is saved. Abort has already returned above, with nothing stopped.
    if (answer != Ignore && answer != Close)
        return;
    if (IsEthernetModule(FModuleType)) {
        const std::uint32_t start = FTicks();
        PostMessage(Window(), WM_VX_LINK, lkBusySaving, 0);
        while (MotorCountsAsMoving() && FTicks() - start <= static_cast<std::uint32_t>(SaveMovingWaitMs))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // The loop ends on standstill or on timeout, so the motion is tested again to tell which.
        // Giving up posts the cursor message to undo the busy state posted before the wait.
        if (MotorCountsAsMoving()) {
            FPeers.Boxes->Show(MsgText(2023), "", TBoxIcon::None, TBoxButtons::Ok);
            PostMessage(Window(), WM_VX_LINK, lkRestoreCursor, 0);
            return;
        }
        Queue().QueueEthernetSaveInFlash();
        if (FEthernetApplyAndSave)
            FEthernetApplyAndSave();
        return;
    }
    if (IsStepperFamily(FMotorFamily)) {
        Queue().QueueWriteRegister(FMotorAddress, 3, 0, 0);
        Queue().QueueWriteRegister(FMotorAddress, 10, 0, 0);
    } else {
        Queue().QueueWriteRegister(FMotorAddress, 3, 0, 4);
    }
    Queue().QueueCommand(FMotorAddress, ccSaveInFlash);
}

void TfrmVeltrix::tbSaveFlashClick()
{
    FUnsavedInMotor = false;
    Saveinmotor1Click();
}

void TfrmVeltrix::Resetposition1Click()
{
    int width = 0;
    // Reads what the window holds and leaves the changed flags alone. The width it reports goes
    // unused, since each write below names its own.
    const auto value = [&](int reg) { return GetRegisterValue(reg, width); };
    const auto write = [&](int reg, int v, int n) { Queue().QueueWriteRegister(FMotorAddress, reg, v, n); };
    // The command bits of register 36 are the motor's to clear: what the window keeps of the
    // register must come from the motor again, or the next write of 36 would reset once more.
    const auto commandBits = [&](int bits, int n) {
        // The other bits of register 36 are kept: 0x0003 with 0x1400 is written as 0x1403.
        write(36, value(36) | bits, n);
        ReadOnce(36, ReadWidthOf(36));
    };
    const int fw = FFirmwareVersion;
    const int family = FMotorFamily;
    if (family == 0) {
        // The firmware limits are tested from the newest down, so version 100 takes the second
        // branch. In the first, a position of 5000 in register 10 is written to register 163 as
        // -5000.
        if (fw >= 112) {
            write(163, -value(10), 4);
            commandBits(0x1400, 2);
            write(3, 0, 4);
        } else if (fw >= 95) {
            write(10, 0, 4);
            write(3, 0, 4);
            commandBits(0x400, 4);
        } else {
            write(10, 0, 4);
            write(8, 0, 4);
            write(3, 0, 4);
        }
    } else if ((family == 6 || family == 94) && fw < 72) {
        write(10, 0, 4);
        write(3, 0, 4);
        commandBits(0x40, 4);
    } else if (IsBigServoFamily(family)) {
        if (Queue().AbsEncoder() && !FPositionBackup) {
            // The question is put only when the gauge is red; any answer but OK leaves before a
            // read or write is queued.
            if (CGauge1.Colour() == TEncoderGauge::Red &&
                FPeers.Boxes->Show(MsgText(2024), "", TBoxIcon::Warning, TBoxButtons::OkCancel) != brOk)
                return;
            Queue().QueueReadRegister(FMotorAddress, 226, 0, false, 4);
            const CParamControl* offset = FindControlByRegister(226);
            const int v = offset ? offset->GetValue() : 0;
            const CParamControl* direction = FindControlByRegister(39);
            // Bit 7 of register 39 chooses the sign: an offset of 1200 is written as 1200 when it
            // is set and as -1200 when it is clear. Without that control the direction counts as
            // not reversed.
            const bool reversed = direction && (direction->GetValue() & 0x80) != 0;
            write(225, reversed ? v : -v, 4);
            FPeers.Boxes->Show(MsgText(2025), "", TBoxIcon::Information, TBoxButtons::Ok);
        } else {
            write(4, -value(10), 4);
            commandBits(0x140, 4);
            write(3, 0, 4);
        }
    } else if (family == 1) {
        write(144, 0, 4);
        write(24, 119, 2);
    } else if (family == 17) {
        write(144, 0, 4);
        write(24, 119, 4);
        // This encoder type gets a second write to register 24, queued behind the first, and the
        // user is told about it.
        if (FEncoderType == 2) {
            write(24, 316, 4);
            FPeers.Boxes->Show(MsgText(2026), "", TBoxIcon::Information, TBoxButtons::Ok);
        }
    }
}

void TfrmVeltrix::Clearerrors1Click()
{
    // Family 0 passes on bits 9 and 10 of the error status, other families start from 0. A status
    // of 0x680 gives 0x600, and 0x4600 after a yes; the added bit lies outside the mask, so the
    // sum cannot carry.
    int v = FMotorFamily == 0 ? (FErrorStatus & 0x600) : 0;
    if (!IsStepperFamily(FMotorFamily) && (FErrorStatus & 0x80) != 0 &&
        FPeers.Boxes->Show(MsgText(2027), MsgText(2028), TBoxIcon::Question, TBoxButtons::YesNo) == brYes)
        v += 0x4000;
    Queue().QueueWriteRegister(FMotorAddress, 35, v, IsBigServoFamily(FMotorFamily) ? 4 : 2);
    if (FMotorFamily == 17)
        Queue().QueueWriteRegister(FMotorAddress, 36, 0, 4);
    else if (FMotorFamily == 1)
        Queue().QueueWriteRegister(FMotorAddress, 36, 0, 2);
}

void TfrmVeltrix::Resetmotor1Click()
{
    PostMessage(Window(), WM_VX_LINK, lkBusyReconnect, 0);
    if (IsEthernetModule(FModuleType)) {
        Queue().QueueEthernetReset();
        return;
    }
    // Only family 0 below version 80 gets the sync command in place of safe mode. Either one is
    // queued ahead of the reset.
    const bool safeMode = FFirmwareVersion >= 80 || FMotorFamily != 0;
    Queue().QueueCommand(FMotorAddress, safeMode ? ccEnterSafeMode : ccSync);
    Queue().QueueCommand(FMotorAddress, ccResetMotor);
}

void TfrmVeltrix::tbStopClick()
{
    // SendMessage returns after the handler has run, so the zero for register 2 is queued behind
    // whatever the handler itself queues.
    SendMessage(Window(), WM_VX_STOPPROGRAM, 0, 0);
    Queue().QueueWriteRegister(FMotorAddress, 2, 0, 2);
    LayoutControls(static_cast<int>(GetVisibilityMask(FStartMode)));
}

void TfrmVeltrix::Loaddefault1Click()
{
    IProgramEditor& editor = *FPeers.ProgramEditor;
    // Affects only the wording of the question. Module type 4 always gets the text about erasing,
    // whatever the editor holds.
    const bool noProgram = FModuleType != 4 && editor.BinaryEmpty() && editor.ProgramIsEmpty();
    if (FMotorFamily == 0 && FFirmwareVersion <= 79) {
        FPeers.Boxes->Show("This features requires firmware version 5.0 or higher", "Error", TBoxIcon::Warning,
                           TBoxButtons::Ok);
        return;
    }
    const std::string text = noProgram ? "The factory default values will be restored in the motor.\n"
                                       : "The factory default values will be restored in the motor.\n"
                                         "Any internal Zek program will be erased";
    if (FPeers.Boxes->Show(text, "Warning", TBoxIcon::Warning, TBoxButtons::OkCancel) != brOk)
        return;
    // Cleared only after the user has agreed, so a cancelled question leaves the editor as it was.
    if ((FModuleType != 4 && IsBigServoFamily(FMotorFamily)) || IsStepperFamily(FMotorFamily)) {
        editor.ClearModified();
        editor.ClearModuleProgram();
    }
    Queue().QueueCommand(FMotorAddress, ccEnterSafeMode);
    Queue().QueueCommand(FMotorAddress, ccLoadDefaults);
}

void TfrmVeltrix::FilterselectorClick()
{
    // The refusal applies only while online; offline the same firmware goes on to the selector.
    if (FMotorFamily == 6 && FFirmwareVersion >= 64 && FFirmwareVersion <= 71 && FOnline) {
        FPeers.Boxes->Show("The filter selector requieres firmware version 1.8 or higher\n"
                           "Please update the firmware in the motor",
                           "Incorrect firmware", TBoxIcon::None, TBoxButtons::Ok);
        return;
    }
    if (IsStepperFamily(FMotorFamily)) {
        if (FShowAnalogFilters)
            FShowAnalogFilters();
        return;
    }
    // The model is selected before the selector opens, so that the selection is in place when it
    // shows.
    SelectMotorModel(FModelCode);
    if (FShowFilterSelector)
        FShowFilterSelector();
}

void TfrmVeltrix::Generatedebuginfo1Click()
{
    TDebugReportTexts texts;
    if (Label1)
        texts.ProgramVersion = Label1->text().toStdString();
    // Without the colour letter, as the panel shows it.
    const std::string status = StatusPanelText();
    // The test for empty text protects the look at the first character. "RError" becomes "Error",
    // while a text starting with another letter stays whole.
    texts.StatusBarText = !status.empty() && std::string("GRBO").find(status[0]) != std::string::npos ? status.substr(1) : status;
    texts.MotorInfoText = MotorInfoHint();
    if (FDebugReportEthernet)
        FDebugReportEthernet(texts);
    Queue().RequestDebugReport(texts);
}

} // namespace vx
