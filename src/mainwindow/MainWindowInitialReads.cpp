// The sweep after a connect (and after a stepper lost its session token): the register image,
// a read of every register that has controls, the identity registers, the session token, and
// the program upload.
#include "mainwindow/MainWindow.h"

#include "link/MotorKinds.h"
#include "mainwindow/MotorFamilies.h"

#include <QCoreApplication>
#include <QTabWidget>

namespace vx {

bool TfrmVeltrix::NeedsWideAccess(const CParamControl& control)
{
    return (control.Mask() & 0xFFFF0000u) != 0 && control.ControlCode() != ccCheckBoxBit;
}

int TfrmVeltrix::ReadWidthOf(int reg) const
{
    if (FMotorFamily == 17)
        return 4;
    for (const CParamControl* control : FRegisterControls[static_cast<std::size_t>(reg)])
        if (NeedsWideAccess(*control))
            return 4;
    return 2;
}

void TfrmVeltrix::QueueSessionToken(int width)
{
    FSessionToken = static_cast<int>(FRandom() % 65534u) + 1;
    Queue().QueueWriteRegister(FMotorAddress, 160, FSessionToken, width);
    Queue().QueueReadRegister(FMotorAddress, 160, -1, true, width);
}

void TfrmVeltrix::QueueInitialReads()
{
    // The binds that the controls just built have posted are handled first.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    const int family = FMotorFamily;
    const bool bigServo = IsBigServoFamily(family);
    FProgramChoicePending = false;
    if (family == 0) {
        Queue().QueueReadRegisterImage(3, 2);
    } else if (bigServo) {
        ReadOnce(237, 4);
        ReadOnce(205, 4);
        Queue().QueueReadRegisterImage(7, 4);
    } else if (family == 1) {
        Queue().QueueReadRegisterImage(3, 2);
        ReadOnce(154, 4);
        for (const int reg : {156, 157, 165, 99, 159})
            ReadOnce(reg, 2);
        QueueSessionToken(2);
    } else if (family == 17) {
        Queue().QueueReadRegisterImage(8, 4);
        for (const int reg : {154, 156, 157, 165, 99, 159})
            ReadOnce(reg, 4);
        QueueSessionToken(4);
    }

    ReadOnce(17, 2);
    ReadOnce(19, 2);
    if (family == 6 || family == 94)
        ReadOnce(155, 4);
    else if (family == 0 || (bigServo && family != 6 && family != 94))
        ReadOnce(165, 4);

    for (int reg = 0; reg < 256; ++reg)
        if (!FRegisterControls[static_cast<std::size_t>(reg)].empty())
            ReadOnce(reg, ReadWidthOf(reg));
    Queue().QueueEndRegisterImage();
    FPeers.Display->UpdateWarnings();

    // Registers beyond the image come from the motor itself.
    if (bigServo)
        for (int reg = 225; reg < 256; ++reg)
            if (!FRegisterControls[static_cast<std::size_t>(reg)].empty())
                ReadOnce(reg, ReadWidthOf(reg));

    FPeers.ProgramEditor->ResetProgram();

    if (family == 1 || family == 17) {
        if (family == 17)
            pcParams->setCurrentIndex(0);
        if (FPeers.Display->UnlockProtectedProgram())
            ShowProgramProtected();
        else if (FUploadProgramOnConnect)
            Queue().QueueZekUpload();
    } else if (IsProgramModuleType(FModuleType)) {
        pcParams->setCurrentIndex(0);
        // A protected program is not uploaded without its unlock (the big servos' module 4).
        if (FModuleType == 4 && FPeers.Display->UnlockProtectedProgram())
            ShowProgramProtected();
        else
            Queue().QueueZekUpload();
    } else if (bigServo && ServoVariant(family) != TServoVariant::None) {
        // What the motor takes programs by is in registers 237 and 205, read first above: until
        // they arrive the window only knows the last motor's.
        FProgramChoicePending = true;
    } else if (bigServo) {
        // The Vox4500's registers reach none of the value rules.
        ChooseProgramAfterConnect();
    }
}

void TfrmVeltrix::ChooseProgramAfterConnect()
{
    FProgramChoicePending = false;
    if (!FOnline || !FPeers.Display->SupportsEZek())
        return;
    pcParams->setCurrentIndex(0);
    if (FPeers.Display->UnlockProtectedProgram())
        ShowProgramProtected();
    else if (FUploadProgramOnConnect)
        Queue().QueueEZekUpload();
}

} // namespace vx
