/*
 * Passes the window's calls on to one dialog object, created with the peer and used for each run.
 * The presets go in before Execute, which blocks until the dialog ends; the results are then read
 * from the dialog's own fields, so they are still there after it has closed.
 */
#include "mainwindow/SelectionDialogPeer.h"

#include "mainwindow/dialogs/MotorModuleSelection.h"
#include "ui/ModalRun.h"

#include <QComboBox>

namespace vx {

TSelectionDialogPeer::TSelectionDialogPeer(QWidget* parent) : FDialog(new TfrmMotorModuleSelection(parent)) {}

// The dialog belongs to its parent window.
TSelectionDialogPeer::~TSelectionDialogPeer() = default;

void TSelectionDialogPeer::SetMotorCode(int code)
{
    FDialog->SetMotorCode(code);
}

void TSelectionDialogPeer::SetModuleType(int type)
{
    FDialog->SetModuleType(type);
}

bool TSelectionDialogPeer::Execute()
{
    return RunModal(*FDialog) == QDialog::Accepted;
}

std::uint32_t TSelectionDialogPeer::SelectionResult() const
{
    return static_cast<std::uint32_t>(FDialog->FResult);
}

bool TSelectionDialogPeer::ModuleChanged() const
{
    return FDialog->FModuleChosen;
}

int TSelectionDialogPeer::LastModuleType() const
{
    return FDialog->FPresetModule;
}

std::string TSelectionDialogPeer::ModuleText() const
{
    return FDialog->ComboBox2->currentText().toStdString();
}

void TSelectionDialogPeer::Close()
{
    // Rejecting makes a running Execute return false; a hidden dialog is left alone.
    if (FDialog->isVisible())
        FDialog->reject();
}

} // namespace vx
