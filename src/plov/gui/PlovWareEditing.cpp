// The editor's editing handlers and their binding to the rows, the rows' popup menu and the
// new-program panel.
#include "plov/gui/PlovWare.h"

#include "plov/CommandTable.h"
#include "plov/gui/PlovWareVarTable.h"
#include "ui/ModalRun.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace vx {

// One menu serves all rows. Its handlers take no row; they read FPopupIndex, which PopupMenuPopup
// sets before the menu opens.
void TPlovWare::CreatePopupMenu()
{
    FPopupMenu = new QMenu(this);
    auto add = [this](const char* caption, void (TPlovWare::*handler)()) {
        QAction* item = FPopupMenu->addAction(caption);
        connect(item, &QAction::triggered, this, handler);
        return item;
    };
    FInsertItem = add("&Insert", &TPlovWare::InsertClick);
    // Connected apart from the others because EditClick wants its sender: the action is not a
    // label, so the menu's row is edited.
    FEditItem = FPopupMenu->addAction("&Edit");
    connect(FEditItem, &QAction::triggered, this, [this] { EditClick(FEditItem); });
    FReplaceItem = add("&Replace", &TPlovWare::ReplaceClick);
    FClearItem = add("&Clear", &TPlovWare::ClearClick);
    FRemoveItem = add("Re&move", &TPlovWare::RemoveClick);
    FEditJumpItem = add("Edit &Jump", &TPlovWare::EditJumpClick);
    FPopupMenu->addSeparator();
    FCutItem = add("C&ut", &TPlovWare::CutClick);
    FCopyItem = add("C&opy", &TPlovWare::CopyClick);
    FPasteItem = add("&Paste", &TPlovWare::PasteClick);
}

void TPlovWare::BindRowButton(QPushButton* button)
{
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    button->installEventFilter(this);
    connect(button, &QPushButton::clicked, this, [this, button] { RowButtonClick(button); });
    connect(button, &QWidget::customContextMenuRequested, this, [this, button](const QPoint& point) {
        // Has to come first: it fixes the row and enables the items, and popup returns at once
        // while the chosen handler runs later.
        PopupMenuPopup(button);
        FPopupMenu->popup(button->mapToGlobal(point));
    });
}

void TPlovWare::BindRowLabel(QLabel* label)
{
    label->setContextMenuPolicy(Qt::CustomContextMenu);
    label->installEventFilter(this);
    connect(label, &QWidget::customContextMenuRequested, this, [this, label] { LabelContextPopup(label); });
}

// The handlers run in addition to the normal processing: nothing is swallowed, so buttons and
// labels still receive their events. A double click on a label has already run NumberLabelClick
// through its first press.
bool TPlovWare::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (RowOfLabel(watched) >= 0)
            NumberLabelClick();
        break;
    case QEvent::MouseButtonDblClick:
        if (RowOfLabel(watched) >= 0)
            EditClick(watched);
        break;
    case QEvent::KeyPress:
        if (RowOfButton(watched) >= 0)
            RowKeyDown(watched, static_cast<QKeyEvent*>(event));
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

int TPlovWare::RowOfLabel(const QObject* control) const
{
    for (int row = 0; row < FRowCount; ++row) {
        const auto at = static_cast<std::size_t>(row);
        // The null test keeps a missing control from matching a label pointer that is null.
        if (control && (FRowDescLabels[at] == control || FRowNumberLabels[at] == control))
            return row;
    }
    return -1;
}

// Besides the lookup, this guards the 16-bit cast. A visible row can lie past the last index: top
// row 65530 plus row 10 is 65540, which the cast would turn into row 4.
bool TPlovWare::ElementAt(int index, std::uint8_t& commandId) const
{
    std::span<const std::uint8_t> cells;
    return index >= 0 && index <= 0xFFFF &&
           FState->Program().GetElement(static_cast<std::uint16_t>(index), commandId, cells);
}

// A right click on a row's text opens no menu: on a jump it starts the choice of a new target.
void TPlovWare::LabelContextPopup(QObject* label)
{
    const int row = RowOfLabel(label);
    if (row < 0)
        return;
    // EditJumpClick takes its row from here, just as it does when chosen in the menu.
    FPopupIndex = FTopIndex + row;
    std::uint8_t command = 0;
    if (ElementAt(FPopupIndex, command) && GetHasJump(command))
        EditJumpClick();
}

void TPlovWare::PopupMenuPopup(QObject* button)
{
    FPopupIndex = FTopIndex + RowOfButton(button);
    std::uint8_t command = 0;
    const bool exists = ElementAt(FPopupIndex, command);
    // Command 0 is an empty row. It can be replaced or cleared, but there is nothing in it to
    // edit, cut or copy.
    const bool holdsCommand = exists && command != 0;
    FInsertItem->setEnabled(true);
    FRemoveItem->setEnabled(true);
    FEditItem->setEnabled(holdsCommand);
    FCutItem->setEnabled(holdsCommand);
    FCopyItem->setEnabled(holdsCommand);
    FReplaceItem->setEnabled(exists);
    FClearItem->setEnabled(exists);
    FEditJumpItem->setEnabled(exists && GetHasJump(command) != 0);
    FPasteItem->setEnabled(FClipCommand != 0);
}

// Only starts the choice: the click on the target row is the change.
void TPlovWare::EditJumpClick()
{
    std::uint8_t command = 0;
    // Whether the element has a jump is left to the menu's enabling and to LabelContextPopup;
    // RowButtonClick tests it again before writing a target.
    if (ElementAt(FPopupIndex, command))
        StartJumpTargetChoice(FPopupIndex, command);
}

// From here until the choice ends, a click on a row button means a target and not a new element.
// Code that inserts or deletes rows must keep FJumpSource pointing at the same element.
void TPlovWare::StartJumpTargetChoice(int index, std::uint8_t commandId)
{
    FJumpSource = index;
    FJumpCommand = commandId;
    SetJumpCursor(true);
}

// Keeps a pending choice on its element. With source 7, deleting row 3 makes it 6, deleting row 7
// ends the choice, and deleting row 9 changes nothing.
void TPlovWare::FollowDeleteWithChoice(int index)
{
    if (FJumpSource == -1)
        return;
    if (FJumpSource == index)
        EndJumpTargetChoice();
    else if (index < FJumpSource)
        --FJumpSource;
}

void TPlovWare::MarkChanged()
{
    FState->MarkChanged();
}

// The button has two roles: while a jump target is being chosen it supplies the target, otherwise
// it adds an element to an empty row. On a row that holds a command the second role does nothing.
void TPlovWare::RowButtonClick(QObject* button)
{
    const int row = RowOfButton(button);
    if (row < 0 || !IsRowIndex(FTopIndex + row))
        return;
    const int index = FTopIndex + row;
    if (FJumpSource != -1) {
        // The source is copied out before the choice ends, and the choice ends before the checks,
        // so a failed check does not leave it pending.
        const int source = FJumpSource;
        EndJumpTargetChoice();
        std::uint8_t command = 0;
        TElementCells cells{};
        // The pending element may have gone, or become a row without a target, meanwhile.
        if (!IsRowIndex(source) || !Program().CopyElementCells(static_cast<std::uint16_t>(source), command, cells) ||
            !GetHasJump(command))
            return;
        // Only the target in the copied cells changes; the element is then stored again under the
        // same command.
        WriteJumpTarget(cells, static_cast<std::uint16_t>(index));
        Program().SetElement(static_cast<std::uint16_t>(source), command, cells);
        MarkChanged();
        Redraw();
        return;
    }
    std::uint8_t command = 0;
    if (!ElementAt(index, command) || command == 0) {
        AddElement(index);
        Redraw();
    }
}

void TPlovWare::EditClick(QObject* sender)
{
    // A double-clicked label names its own row, while the menu item uses the row the menu was
    // opened on.
    if (qobject_cast<QLabel*>(sender)) {
        const int row = RowOfLabel(sender);
        if (row >= 0)
            EditElement(FTopIndex + row);
        return;
    }
    EditElement(FPopupIndex);
}

void TPlovWare::InsertClick()
{
    if (!IsRowIndex(FPopupIndex) || !Program().InsertElementAt(static_cast<std::uint16_t>(FPopupIndex)))
        return;
    // The pending source moves with its row. Unlike InsertEmptyRow, this leaves the target of a
    // jump on the clipboard as it is.
    if (FJumpSource >= FPopupIndex)
        ++FJumpSource;
    MarkChanged();
    Redraw();
}

void TPlovWare::RemoveClick()
{
    if (!IsRowIndex(FPopupIndex))
        return;
    MarkChanged();
    // Compares row numbers as they were before the deletion, as does the call below.
    FollowDeleteWithChoice(FPopupIndex);
    Program().DeleteElementAt(static_cast<std::uint16_t>(FPopupIndex));
    Redraw();
}

void TPlovWare::ClearClick()
{
    if (!IsRowIndex(FPopupIndex))
        return;
    MarkChanged();
    Program().RemoveElement(static_cast<std::uint16_t>(FPopupIndex));
    Redraw();
    // Only a choice pending on this very row ends. Unlike in RemoveClick, no row number is
    // shifted.
    if (FJumpSource == FPopupIndex)
        EndJumpTargetChoice();
}

void TPlovWare::ReplaceClick()
{
    if (!IsRowIndex(FPopupIndex))
        return;
    // The element whose target was being chosen is about to be replaced, so its choice ends first.
    if (FJumpSource == FPopupIndex)
        EndJumpTargetChoice();
    AddElement(FPopupIndex);
    Redraw();
}

void TPlovWare::CutClick()
{
    CutToClip(FPopupIndex);
}

void TPlovWare::CopyClick()
{
    CopyToClip(FPopupIndex);
}

void TPlovWare::PasteClick()
{
    PasteFromClip(FPopupIndex);
}

// Choosing the type of a new, empty program changes nothing that could be lost.
void TPlovWare::ChooseProgramType(ProgramMode mode)
{
    if (!FMotorConnected)
        FState->Raise(peShowProgramSheet, 0, 0);
    // Set before peProgramChanged is raised, so whoever handles that event finds the new mode.
    Program().SetProgramMode(mode);
    FState->Raise(peProgramChanged, 1, 0);
    FormResize();
}

void TPlovWare::RelAbsBtnClick()
{
    ChooseProgramType(pmRelativeAbsolute);
}

void TPlovWare::EndlessRelBtnClick()
{
    ChooseProgramType(pmEndlessRelative);
}

void TPlovWare::UploadBtnClick()
{
    FState->Raise(peUpload, 0, 0);
}

void TPlovWare::TransferButtonClick()
{
    // Generated first, so that the transfer starts from code made for the program as it stands.
    FState->GenerateCode();
    FState->Raise(peTransfer, 0, 0);
}

void TPlovWare::UserRegisterButtonClick()
{
    if (!FUserRegisterDialog)
        return;
    // The dialog gets the program's own table, not a copy. The changed flag is cleared next, so
    // that edits from an earlier showing are not counted again.
    FUserRegisterDialog->SetTable(&Program().VarTable());
    FUserRegisterDialog->SetChanged(false);
    RunModal(*FUserRegisterDialog);
    // The pointer is tested again because the dialog may have gone while the modal loop ran.
    if (!FUserRegisterDialog || !FUserRegisterDialog->Changed())
        return;
    MarkChanged();
    SetMotorType(FMotorFamily);
}

} // namespace vx
