#include "ui/SessionPeers.h"

#include <QMessageBox>
#include <QString>

#include <algorithm>

namespace vx {

void TSampleDividerList::SetItemIndexClamped(int index)
{
    // An empty list is handled apart because std::clamp needs a lower bound no greater than the
    // upper one. With two items, 5 becomes 1 and -3 becomes 0.
    const int count = static_cast<int>(Items.size());
    ItemIndex = count == 0 ? -1 : std::clamp(index, 0, count - 1);
}

int TQtMessageBoxes::Show(const std::string& text, const std::string& caption, TBoxIcon icon, TBoxButtons buttons)
{
    QMessageBox box;
    box.setText(QString::fromStdString(text));
    if (!caption.empty())
        box.setWindowTitle(QString::fromStdString(caption));
    switch (icon) {
    case TBoxIcon::Information: box.setIcon(QMessageBox::Information); break;
    case TBoxIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case TBoxIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case TBoxIcon::Question: box.setIcon(QMessageBox::Question); break;
    case TBoxIcon::None: break;
    }
    if (buttons == TBoxButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Whatever is not Yes counts as No, so a caller gets one of two values however the box was
        // closed.
        return box.exec() == QMessageBox::Yes ? brYes : brNo;
    }
    if (buttons == TBoxButtons::YesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        const int answer = box.exec();
        return answer == QMessageBox::Yes ? brYes : answer == QMessageBox::No ? brNo : brCancel;
    }
    if (buttons == TBoxButtons::OkCancel) {
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        return box.exec() == QMessageBox::Ok ? brOk : brCancel;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return brOk;
}

TSessionPeers TSessionPeers::WithDefaults() const
{
    static IScopeView scope;
    static IAnalogFilters analogFilters;
    static IProgramEditor programEditor;
    static IPasswordDialogs passwordDialogs;
    static IModulePages modulePages;
    static ISessionDisplay display;
    static TQtMessageBoxes boxes;
    static IModuleSelectionDialog selectionDialog;
    TSessionPeers peers = *this;
    if (!peers.Scope) peers.Scope = &scope;
    if (!peers.AnalogFilters) peers.AnalogFilters = &analogFilters;
    if (!peers.ProgramEditor) peers.ProgramEditor = &programEditor;
    if (!peers.PasswordDialogs) peers.PasswordDialogs = &passwordDialogs;
    if (!peers.ModulePages) peers.ModulePages = &modulePages;
    if (!peers.Display) peers.Display = &display;
    if (!peers.Boxes) peers.Boxes = &boxes;
    if (!peers.SelectionDialog) peers.SelectionDialog = &selectionDialog;
    return peers;
}

} // namespace vx
