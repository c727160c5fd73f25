// The ways into the firmware update dialog: the Updates menu, the motor picture's popup item,
// and the dialog's creation and texts.
#include "mainwindow/MainWindow.h"

#include "mainwindow/ConnectingSplash.h"
#include "platform/WindowMessages.h"
#include "ui/LanguageTargets.h"
#include "ui/ModalRun.h"
#include "update/gui/FirmwareUpdate.h"
#include "web/UpdateSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace vx {

TfrmUpdate& TfrmVeltrix::FirmwareDialog()
{
    if (!FFirmwareDialog) {
        FFirmwareDialog = new TfrmUpdate(this);
        FFirmwareDialog->FUpdateSettings = [this] {
            return FRegistry ? ReadUpdateSettings(*FRegistry) : SUpdateSettings{};
        };
        FFirmwareDialog->FSettings = FRegistry.get();
        TakeLanguageTexts(&TfrmVeltrix::RegisterFirmwareTexts);
    }
    return *FFirmwareDialog;
}

void TfrmVeltrix::miUpdateFirmwareClick()
{
    if (FPeers.Boxes->Show(MsgText(2032), MsgText(2033), TBoxIcon::Warning, TBoxButtons::YesNo) != brYes)
        return;
    TfrmUpdate& dialog = FirmwareDialog();
    dialog.FMotorFamily = FMotorFamily;
    dialog.FHardwareMask = 0;
    if (FMotorFamily == 1) {
        dialog.FModuleType = 0;
        if (FOnline) {
            dialog.FHardwareMask = FMotorOptions & 0xFF;
            dialog.FEncoderOption = FEncoderType;
        }
    } else {
        dialog.FEncoderOption = FEncoderType;
        dialog.FModuleType = FModuleType;
    }
    // The dialog takes the line: the search for a motor is over until it ends.
    SendMessage(Window(), WM_VX_CONNECTSTATE, 0, cnHideSplash);
    TLinkPause pause(Queue(), true, true);
    try {
        dialog.FProgramEmpty = FPeers.ProgramEditor->ProgramIsEmpty() || FPeers.ProgramEditor->BinaryEmpty();
        dialog.SetPort(FComPortIndex, SelectedBaudRate());
        RunModal(dialog);
        Queue().SetModuleResetPending(dialog.FResetModule);
        FClearProgramPending = dialog.FClearProgram;
    } catch (...) {
        // The motor is taken back below whatever happened.
    }
    if (dialog.FUpdated)
        PostMessage(Window(), WM_VX_SELECTBAUD, 1, 1);
    pause.Resume();
    if (FSplash)
        FSplash->FSuppressed = false;
}

void TfrmVeltrix::Firmwareupdate1Click()
{
    if (UpdateFirmware1)
        UpdateFirmware1->trigger();
}

} // namespace vx
