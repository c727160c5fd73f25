// The DeviceNet "Parameters..." and FS "Setup" buttons: the dialogs preset from the last
// status, their result sent to the module; and the FS dialog's fill from the status.
#include "modules/ModulePages.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/dialogs/DeviceNetParameters.h"
#include "modules/FSSetup.h"
#include "modules/ListSelection.h"
#include "ui/ModalRun.h"

#include <QComboBox>

namespace vx {

void TModulePages::btnDeviceNetSetupClick()
{
    TfrmDeviceNetParameters& dialog = *FDeviceNetDialog;
    dialog.cbNode->setCurrentIndex(FDeviceNetNode & 0x3F);
    // Code 3 has no item: no rate is selected then.
    dialog.cbBaudrate->setCurrentIndex((FDeviceNetBaud & 3) < dialog.cbBaudrate->count() ? FDeviceNetBaud & 3 : -1);
    // OK with an empty list would send -1: the dialog comes back until every list has a value.
    for (;;) {
        if (RunModal(dialog) != QDialog::Accepted)
            return;
        if (EveryListSelected(FBoxes, {dialog.cbBaudrate, dialog.cbNode}))
            break;
    }
    FWindow.ComQueue().QueueDeviceNetSetup(dialog.cbBaudrate->currentIndex(), dialog.cbNode->currentIndex());
}

void TModulePages::btnFSSetupClick()
{
    TfrmFSSetup& dialog = *frmFSSetup;
    auto preset = [](QComboBox* list, int index) { list->setCurrentIndex(index < list->count() ? index : -1); };
    preset(dialog.cbAddress, FFSStatus[5] - 1);
    preset(dialog.cbGroupID, FFSStatus[6]);
    // Codes 5 to 7 have no item: no rate is selected then.
    preset(dialog.cbBaudrate, FFSStatus[4] & 7);
    dialog.FormShow();
    int result = QDialog::Rejected;
    for (;;) {
        result = RunModal(dialog);
        if (result != QDialog::Accepted || EveryListSelected(FBoxes, {dialog.cbBaudrate, dialog.cbAddress, dialog.cbGroupID}))
            break;
    }
    dialog.FormClose();
    if (result != QDialog::Accepted)
        return;
    FWindow.ComQueue().QueueRawModuleWrite(dialog.SetupFrame());
}

void TModulePages::FillFSSetupFromStatus(const TStatusBlock& block)
{
    constexpr std::size_t SettingsAt = 8;
    if (!block.Holds(SettingsAt, SFSModuleSettings::Size))
        return;
    TfrmFSSetup& dialog = *frmFSSetup;
    if (dialog.FHeldByLoad)
        return;
    auto copySettings = [&] {
        std::copy_n(block.Data + SettingsAt, SFSModuleSettings::Size, dialog.FSettings.Bytes.begin());
    };
    const bool dmxReported = block.Data[SettingsAt] == SFSModuleSettings::DmxMode;
    if (dialog.FSettings.Bytes[SFSModuleSettings::ModeAt] == SFSModuleSettings::DmxMode && !dialog.FStatusTaken) {
        dialog.ShowStatusSettings(block);
        copySettings();
        dialog.FSettings.Bytes[SFSModuleSettings::ModeAt] = SFSModuleSettings::DmxMode;
        dialog.FStatusTaken = true;
    } else if (dmxReported && !dialog.FShowing) {
        dialog.ComboBox1->setCurrentIndex(SFSModuleSettings::DmxMode);
        if (!dialog.FDmxEnabled)
            dialog.EnableDmxControls(true);
        dialog.ShowStatusSettings(block);
        copySettings();
    } else if (!dmxReported && !dialog.FShowing) {
        dialog.ComboBox1->setCurrentIndex(0);
        dialog.ResetReadOuts();
    }
}

} // namespace vx
