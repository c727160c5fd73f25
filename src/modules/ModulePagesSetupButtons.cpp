// The DeviceNet "Parameters..." button: the dialog preset from the last status, its result
// sent to the module.
#include "modules/ModulePages.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/dialogs/DeviceNetParameters.h"
#include "ui/ModalRun.h"

#include <QComboBox>

namespace vx {

namespace {

bool EverySelected(std::initializer_list<const QComboBox*> lists)
{
    for (const QComboBox* list : lists)
        if (list->currentIndex() < 0)
            return false;
    return true;
}

} // namespace

void TModulePages::btnDeviceNetSetupClick()
{
    TfrmDeviceNetParameters& dialog = *FDeviceNetDialog;
    dialog.cbNode->setCurrentIndex(FDeviceNetNode & 0x3F);
    // Code 3 has no item: no rate is selected then.
    dialog.cbBaudrate->setCurrentIndex((FDeviceNetBaud & 3) < dialog.cbBaudrate->count() ? FDeviceNetBaud & 3 : -1);
    // OK with an empty list would send -1: the dialog stays until every list has a value.
    for (;;) {
        if (RunModal(dialog) != QDialog::Accepted)
            return;
        if (EverySelected({dialog.cbBaudrate, dialog.cbNode}))
            break;
        FBoxes.Show(SelectEveryListText, "", TBoxIcon::Warning, TBoxButtons::Ok);
    }
    FWindow.ComQueue().QueueDeviceNetSetup(dialog.cbBaudrate->currentIndex(), dialog.cbNode->currentIndex());
}

} // namespace vx
