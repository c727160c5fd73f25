#include "setupfile/FileChoosers.h"

#include "ui/ModalRun.h"

#include <QFileDialog>

namespace vx {

namespace {

// The dialog run; the file confirmed in the file system's encoding, empty when cancelled.
std::string ChosenFile(QFileDialog& dialog)
{
    dialog.setDefaultSuffix("vox");
    if (RunModal(dialog) != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? std::string() : QFile::encodeName(files.front()).toStdString();
}

} // namespace

std::string TQtSaveFileChooser::ChooseSaveFile()
{
    QFileDialog dialog(FParent);
    dialog.setObjectName("SaveDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({"Veltrix file ('.vox) (*.vox)", "All Files (*)"});
    return ChosenFile(dialog);
}

std::string TQtOpenFileChooser::ChooseOpenFile()
{
    QFileDialog dialog(FParent);
    dialog.setObjectName("OpenDialog");
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({"Veltrix file (*.vox)", "All Files (*)"});
    return ChosenFile(dialog);
}

} // namespace vx
