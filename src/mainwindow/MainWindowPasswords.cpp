// The motor's program password: the setup dialog and its hand-over to the link, and the
// password remembered for the motor it was given for.
#include "mainwindow/MainWindow.h"

#include "link/ComThread.h"
#include "mainwindow/ModalRun.h"
#include "mainwindow/dialogs/PasswordEntry.h"
#include "mainwindow/dialogs/PasswordSetup.h"

#include <QCheckBox>

namespace vx {

TForm4& TfrmVeltrix::PasswordSetupDialog()
{
    if (!FPasswordSetup)
        FPasswordSetup = new TForm4(this);
    return *FPasswordSetup;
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
    const std::string password = dialog.FPassword;
    Queue().Pause(false);
    const bool set = FComThread->SetPassword(password);
    Queue().Resume(false);
    if (!set) {
        ForgetPassword();
        FPeers.Boxes->Show(PasswordNotSetText, MsgText(2033), TBoxIcon::Error, TBoxButtons::Ok);
        return;
    }
    // Kept in memory only, and only for this motor.
    FRememberedPassword = password;
    FPasswordSerial = FSerialNumber;
}

std::string TfrmVeltrix::RememberedPassword() const
{
    return FPasswordSerial >= 0 && FPasswordSerial == FSerialNumber ? FRememberedPassword : std::string();
}

void TfrmVeltrix::ForgetPassword()
{
    FRememberedPassword.assign(FRememberedPassword.size(), '\0');
    FRememberedPassword.clear();
    FPasswordSerial = -1;
}

void TfrmVeltrix::SerialNumberIdentified(int serial)
{
    if (!FRememberedPassword.empty() && serial != FPasswordSerial)
        ForgetPassword();
}

} // namespace vx
