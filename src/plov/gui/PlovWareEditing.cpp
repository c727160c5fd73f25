// The editor's editing handlers and their binding to the rows, the rows' popup menu and the
// new-program panel.
#include "plov/gui/PlovWare.h"

#include "plov/CommandTable.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace vx {

void TPlovWare::CreatePopupMenu()
{
    FPopupMenu = new QMenu(this);
    auto add = [this](const char* caption, void (TPlovWare::*handler)()) {
        QAction* item = FPopupMenu->addAction(caption);
        connect(item, &QAction::triggered, this, handler);
        return item;
    };
    FInsertItem = add("&Insert", &TPlovWare::InsertClick);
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
        if (control && (FRowDescLabels[at] == control || FRowNumberLabels[at] == control))
            return row;
    }
    return -1;
}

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
    const bool holdsCommand = exists && command != 0;
    FInsertItem->setEnabled(true);
    FRemoveItem->setEnabled(true);
    FEditItem->setEnabled(holdsCommand);
    FCutItem->setEnabled(holdsCommand);
    FCopyItem->setEnabled(holdsCommand);
    FReplaceItem->setEnabled(exists);
    FClearItem->setEnabled(exists);
    FEditJumpItem->setEnabled(exists && GetHasJump(command) != 0);
}

void TPlovWare::EditJumpClick()
{
    std::uint8_t command = 0;
    if (!ElementAt(FPopupIndex, command))
        return;
    FJumpSource = FPopupIndex;
    FJumpCommand = command;
    SetJumpCursor(true);
}

// What these handlers do to the program comes with the editing of rows; until then they are
// the places the controls reach.
void TPlovWare::RowButtonClick(QObject*) {}
void TPlovWare::RowKeyDown(QObject*, QKeyEvent*) {}
void TPlovWare::EditClick(QObject*) {}
void TPlovWare::InsertClick() {}
void TPlovWare::RemoveClick() {}
void TPlovWare::ClearClick() {}
void TPlovWare::ReplaceClick() {}
void TPlovWare::CutClick() {}
void TPlovWare::CopyClick() {}
void TPlovWare::PasteClick() {}
void TPlovWare::RelAbsBtnClick() {}
void TPlovWare::EndlessRelBtnClick() {}
void TPlovWare::UploadBtnClick() {}

} // namespace vx
