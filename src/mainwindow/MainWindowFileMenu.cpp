// The window's part of the File menu: the recent-file menus, the question whether to save the
// setup first, and Ctrl+R's reload of the file last chosen in the Open dialog.
#include "mainwindow/MainWindow.h"

#include "ui/MsgDial.h"

#include <QAction>
#include <QFile>
#include <QMenu>

namespace vx {

namespace {

// The path as it is: an ampersand would otherwise mark a hot key.
QString RecentItemCaption(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path)).replace('&', "&&");
}

void FillRecentMenu(QMenu& menu, const std::vector<std::string>& files)
{
    // Deleted later: the item clicked may still be in its signal.
    for (QAction* item : menu.actions()) {
        menu.removeAction(item);
        item->deleteLater();
    }
    for (const std::string& file : files)
        menu.addAction(RecentItemCaption(file));
}

} // namespace

void TfrmVeltrix::RebuildReopenMenu()
{
    for (QMenu* menu : {N1, pupOpenMenu})
        if (menu)
            FillRecentMenu(*menu, FRecentFiles);
}

bool TfrmVeltrix::SetupOrProgramUnsaved() const
{
    return FSetupUnsaved || FPeers.ProgramEditor->ProgramModified();
}

TfrmVeltrix::TSaveAnswer TfrmVeltrix::AskSaveFirst(int textId)
{
    if (!FMsgDial) {
        const int answer = FPeers.Boxes->Show(MsgText(textId), MsgText(2033), TBoxIcon::Question, TBoxButtons::YesNo);
        return answer == brYes ? TSaveAnswer::Save : answer == brNo ? TSaveAnswer::DontSave : TSaveAnswer::Cancel;
    }
    switch (ShowMsgDial(*FMsgDial, MsgText(textId), MsgText(2033), 2, 0, MsgText(2110), "", MsgText(2111))) {
    case mdLeft: return TSaveAnswer::Save;
    case mdRight: return TSaveAnswer::DontSave;
    default: return TSaveAnswer::Cancel;
    }
}

void TfrmVeltrix::ReloadOpenedFile()
{
    if (SetupOrProgramUnsaved()) {
        const TSaveAnswer answer = AskSaveFirst(2130);
        if (answer == TSaveAnswer::Cancel)
            return;
        // Saved before the reload replaces it; without a file written nothing is reloaded.
        if (answer == TSaveAnswer::Save && !(FSaveSetupAs && FSaveSetupAs()))
            return;
    }
    if (!FOpenDialogFile.empty() && FLoadSetupFile)
        FLoadSetupFile(FOpenDialogFile);
}

} // namespace vx
