// The setup-file commands that open: Open from the dialog or from the recent files, New, and
// the file named on the command line.
#include "setupfile/SetupFiles.h"

#include "mainwindow/MainWindow.h"
#include "platform/WindowMessages.h"
#include "plov/PlovEvent.h"

#include <QAction>
#include <QMenu>

#include <optional>

namespace vx {

namespace {

// The Open button and the File menu's Open put a new path first; the list holds at most 8
// entries when it started with at most 8. An older entry of the same path stays where it is.
// True when the list changed.
bool AddRecentFile(std::vector<std::string>& files, const std::string& path, bool fromOpenItem)
{
    if (files.empty()) {
        files.push_back(path);
        return true;
    }
    if (!fromOpenItem || files.front() == path)
        return false;
    if (files.size() > 7)
        files.erase(files.begin() + 7);
    files.insert(files.begin(), path);
    return true;
}

// The entry of a recent-file item, by its place in its menu.
std::optional<std::size_t> RecentEntryOf(const TfrmVeltrix& window, QObject* sender)
{
    auto* item = qobject_cast<QAction*>(sender);
    if (!item)
        return std::nullopt;
    for (const QMenu* menu : {window.N1, window.pupOpenMenu}) {
        const qsizetype at = menu ? menu->actions().indexOf(item) : -1;
        if (at >= 0 && static_cast<std::size_t>(at) < window.FRecentFiles.size())
            return static_cast<std::size_t>(at);
    }
    return std::nullopt;
}

} // namespace

bool TSetupFiles::GoOnWithoutSaving()
{
    if (!FWindow.SetupOrProgramUnsaved())
        return true;
    switch (FWindow.AskSaveFirst(2016)) {
    case TfrmVeltrix::TSaveAnswer::DontSave: return true;
    case TfrmVeltrix::TSaveAnswer::Save:
        // The user gives the command again once the setup is saved.
        PostMessage(FWindow.Window(), WM_VX_SAVEAS, 0, 0);
        return false;
    case TfrmVeltrix::TSaveAnswer::Cancel: return false;
    }
    return false;
}

void TSetupFiles::btnOpenClick(QObject* sender)
{
    PostMessage(FWindow.Window(), WM_VX_CONNECTSTATE, 0, cnHideSplash);
    if (!GoOnWithoutSaving())
        return;
    try {
        if (const std::optional<std::size_t> entry = RecentEntryOf(FWindow, sender)) {
            const std::string file = FWindow.FRecentFiles[*entry];
            FWindow.FShowProgramSheet = true;
            LoadSetupFile(file);
            return;
        }
        const std::string file = FOpenChooser->ChooseOpenFile();
        if (file.empty())
            return;
        FWindow.FOpenDialogFile = file;
        FWindow.FShowProgramSheet = true;
        LoadSetupFile(file);
        if (AddRecentFile(FWindow.FRecentFiles, file, sender == FWindow.tbOpen || sender == FWindow.Open1))
            FWindow.RebuildReopenMenu();
    } catch (...) {
        FWindow.Peers().Boxes->Show(FWindow.MsgText(2018), "", TBoxIcon::None, TBoxButtons::Ok);
    }
}

void TSetupFiles::Open1Click()
{
    btnOpenClick(FWindow.Open1);
}

void TSetupFiles::tbOpenClick()
{
    btnOpenClick(FWindow.tbOpen);
}

void TSetupFiles::New1Click()
{
    if (!GoOnWithoutSaving())
        return;
    PostMessage(FWindow.Window(), WM_VX_CONNECTSTATE, 0, cnHideSplash);
    // A cancelled selection leaves the program as it was.
    if (FWindow.Selectfileconfiguration1Click() && FWindow.FModuleConfigured)
        FWindow.Peers().ProgramEditor->DoProgramCommand(pcClear);
}

void TSetupFiles::WMOpenFileAtom(const TMessage& message)
{
    const std::string* path = message.PayloadAs<std::string>();
    if (!path || path->empty())
        return;
    const std::string file = *path;
    if (FWindow.FOnline && FWindow.Peers().Boxes->Show(FWindow.MsgText(2094), FWindow.MsgText(2095),
                                                       TBoxIcon::Question, TBoxButtons::YesNo) != brYes)
        return;
    LoadSetupFile(file);
}

} // namespace vx
