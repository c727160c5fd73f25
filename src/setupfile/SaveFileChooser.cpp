/*
 * Runs a modal save dialog and returns the confirmed path in the file system's encoding, or an
 * empty string when the user cancels.
 */
#include "setupfile/SaveFileChooser.h"

#include "ui/ModalRun.h"

#include <QFileDialog>

namespace vx {

std::string TQtSaveFileChooser::ChooseSaveFile()
{
    QFileDialog dialog(FParent);
    dialog.setObjectName("SaveDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({"Veltrix file ('.vox) (*.vox)", "All Files (*)"});
    // Added by Qt when the typed name has no suffix.
    dialog.setDefaultSuffix("vox");
    if (RunModal(dialog) != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? std::string() : QFile::encodeName(files.front()).toStdString();
}

} // namespace vx
