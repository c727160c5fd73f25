// The motor's program password: the setup dialog and its hand-over to the link, and the
// password remembered for the motor it was given for.
#include "mainwindow/MainWindow.h"

#include "link/ComThread.h"
#include "mainwindow/dialogs/PasswordEntry.h"
#include "mainwindow/dialogs/PasswordSetup.h"
#include "platform/WindowMessages.h"
#include "ui/ModalRun.h"

#include "mainwindow/MotorFamilies.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>

namespace vx {

TForm4& TfrmVeltrix::PasswordSetupDialog()
{
    return MadeOnce(FPasswordSetup, &TfrmVeltrix::RegisterPasswordSetupTexts);
}

void TfrmVeltrix::miPasswZupClick()
{
    if (!FComThread)
        return;
    TForm4& dialog = PasswordSetupDialog();
    dialog.FFamily = FMotorFamily;
    dialog.CheckBox1->setChecked(FComThread->FPasswordAccepted);
    if (RunModal(dialog) != QDialog::Accepted)
        return;
    std::string password;
    password.swap(dialog.FPassword);
    dialog.MaskEdit1->clear();
    dialog.MaskEdit2->clear();
    bool set = false;
    {
        TLinkPause pause(Queue(), false);
        set = pause.Idle() && FComThread->SetPassword(password);
    }
    if (!set) {
        ForgetPassword();
        FPeers.Boxes->Show(PasswordNotSetText, MsgText(2033), TBoxIcon::Error, TBoxButtons::Ok);
        return;
    }
    // Kept in memory only, and only for this motor.
    FRememberedPassword = password;
    FPasswordSerial = FSerialNumber;
    // The new password lives in the motor's RAM until it is saved in flash.
    ShowSaveFlashBalloon(MsgText(2153));
}

TForm5& TfrmVeltrix::PasswordEntryDialog()
{
    return MadeOnce(FPasswordEntry, &TfrmVeltrix::RegisterPasswordEntryTexts);
}

bool TfrmVeltrix::SupportsEZek() const
{
    if (FFirmwareVersion >= 139 && FEZekCapable)
        return true;
    if (FMotorFamily == 6 || FMotorFamily == 94)
        return FHardwareVersion >= 24;
    if (IsBigServoFamily(FMotorFamily))
        return FHardwareVersion >= 18;
    return false;
}

bool TfrmVeltrix::PasswordUnlockWorks() const
{
    return (FMotorFamily == 1 && FFirmwareVersion > 50) || IsBigServoFamily(FMotorFamily);
}

bool TfrmVeltrix::ReadProgramProtection()
{
    const bool protectedNow = IsBigServoFamily(FMotorFamily) ? FComThread->IsProtectedServo()
                                                              : FComThread->IsProtectedStepper();
    FComThread->FProgramProtected = protectedNow;
    return protectedNow;
}

bool TfrmVeltrix::UnlockProtectedProgram()
{
    if (!FComThread)
        return false;
    ComThread& link = *FComThread;
    if (!PasswordUnlockWorks()) {
        if (miPasswZup)
            miPasswZup->setEnabled(false);
        return link.FProgramProtected;
    }
    if (link.FProgramProtected && !link.FUnlockCancelled) {
        TLinkPause pause(Queue(), false);
        const std::string remembered = pause.Idle() ? PasswordForConnectedMotor() : std::string();
        if (!pause.Idle()) {
            // The port never became ours: nothing was sent, the program stays protected.
        } else if (link.FPasswordAccepted && !remembered.empty()) {
            link.SendPassword(FMotorAddress, 1, remembered);
            if (ReadProgramProtection()) {
                FPeers.Boxes->Show(MsgText(2142), MsgText(2033), TBoxIcon::Error, TBoxButtons::Ok);
                link.FPasswordAccepted = false;
            }
        } else {
            AskUnlockPassword();
        }
    }
    // From the state after the unlock, so a program just unlocked can be uploaded at once.
    for (QAction* item : {miPasswZup, miUploadProgram})
        if (item)
            item->setEnabled(!link.FProgramProtected);
    return link.FProgramProtected;
}

void TfrmVeltrix::AskUnlockPassword()
{
    ComThread& link = *FComThread;
    TForm5& dialog = PasswordEntryDialog();
    dialog.FFamily = FMotorFamily;
    if (RunModal(dialog) != QDialog::Accepted) {
        link.FUnlockCancelled = true;
        return;
    }
    std::string password;
    password.swap(dialog.FPassword);
    dialog.Edit1->clear();
    link.SendPassword(FMotorAddress, 1, password);
    if (ReadProgramProtection()) {
        FPeers.Boxes->Show(MsgText(2141), MsgText(2033), TBoxIcon::Error, TBoxButtons::Ok);
        // Asked again only when the user asks again, not by the reconnect that follows.
        link.FUnlockCancelled = true;
        return;
    }
    link.FPasswordAccepted = true;
    FRememberedPassword = password;
    FPasswordSerial = FSerialNumber;
}

std::string TfrmVeltrix::RememberedPassword() const
{
    return FPasswordSerial >= 0 && FPasswordSerial == FSerialNumber ? FRememberedPassword : std::string();
}

// Right after a connect the serial number has not come back yet: the link is paused, so it is
// asked here and taken as if the motor had reported it, lest the password of the motor before go
// to this one, or this motor's serial number, arriving after the reconnect that ends the pause,
// count as another motor's and clear the user's cancel.
std::string TfrmVeltrix::PasswordForConnectedMotor()
{
    if (FSerialNumber < 0) {
        const int reg = SerialNumberRegister(FMotorFamily);
        if (const std::optional<int> serial = FComThread->ReadRegisterPaused(reg, true)) {
            TMessage reported;
            reported.Code = WM_VX_REGVALUE;
            reported.WParam = reg;
            reported.LParam = *serial;
            WMRegisterValue(reported);
        }
    }
    return RememberedPassword();
}

void TfrmVeltrix::ForgetPassword()
{
    FRememberedPassword.assign(FRememberedPassword.size(), '\0');
    FRememberedPassword.clear();
    FPasswordSerial = -1;
}

void TfrmVeltrix::SerialNumberIdentified(int serial)
{
    if (!FRememberedPassword.empty() && serial != FPasswordSerial) {
        ForgetPassword();
        if (FComThread)
            FComThread->FPasswordAccepted = false;
    }
}

} // namespace vx
