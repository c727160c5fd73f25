/*
 * Asks for a file name in a modal Qt dialog. Both choosers pass their name, mode and filters to
 * one helper, which returns the confirmed path or an empty string.
 */
#include "setupfile/FileChoosers.h"

#include "ui/ModalRun.h"

#include <QFileDialog>

namespace vx {

namespace {

// The dialog run; the file confirmed in the file system's encoding, empty when cancelled.
std::string ChosenFile(QWidget* parent, const char* name, QFileDialog::AcceptMode accept, QFileDialog::FileMode mode,
                       const QStringList& filters)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(name);
    dialog.setAcceptMode(accept);
    dialog.setFileMode(mode);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix("vox");
    if (RunModal(dialog) != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    // encodeName gives the bytes for the local file system; toStdString on the QString itself
    // would give UTF-8, which can differ for names outside ASCII.
    return files.isEmpty() ? std::string() : QFile::encodeName(files.front()).toStdString();
}

} // namespace

std::string TQtSaveFileChooser::ChooseSaveFile()
{
    return ChosenFile(FParent, "SaveDialog", QFileDialog::AcceptSave, QFileDialog::AnyFile,
                      {"Veltrix file ('.vox) (*.vox)", "All Files (*)"});
}

std::string TQtOpenFileChooser::ChooseOpenFile()
{
    return ChosenFile(FParent, "OpenDialog", QFileDialog::AcceptOpen, QFileDialog::ExistingFile,
                      {"Veltrix file (*.vox)", "All Files (*)"});
}

} // namespace vx
