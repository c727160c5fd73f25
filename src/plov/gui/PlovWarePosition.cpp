/*
 * Edits the cells of one program element in one of two layouts. With the flag from SetKind set,
 * cell 0 tells a register from a typed number and a value cell follows from index 1; with it
 * clear, cell 0 is just the chosen item's index. SetKind therefore has to run before LoadCells and
 * SaveCells, which both branch on that flag.
 */
#include "plov/gui/PlovWarePosition.h"

#include "plov/ValueCell.h"
#include "plov/gui/RegisterChoice.h"
#include "plov/gui/RegisterOrNumber.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace vx {

TPlovWarePosition::TPlovWarePosition(QWidget* parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName("PlovWarePosition");
    setWindowTitle("Set position");
    auto* label = new QLabel("Position", this);
    label->setGeometry(8, 12, 60, 22);
    FPosition = CreateRegisterOrNumberCombo(this);
    FPosition->setGeometry(70, 12, 120, 22);
    label->setBuddy(FPosition);
    FCountLabel = new QLabel("Counts", this);
    FCountLabel->setGeometry(196, 12, 50, 22);
    FOKButton = new QPushButton("OK", this);
    FOKButton->setGeometry(88, 46, 75, 25);
    FOKButton->setDefault(true);
    connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
    FCancelButton = new QPushButton("Cancel", this);
    FCancelButton->setGeometry(169, 46, 75, 25);
    connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(252, 79);
}

void TPlovWarePosition::SetKind(bool setPosition)
{
    FSetPosition = setPosition;
    setWindowTitle(setPosition ? "Set position" : "Save position");
    if (setPosition) {
        FPosition->setEditable(true);
        FPosition->setInsertPolicy(QComboBox::NoInsert);
        // The completer belongs to the line edit that setEditable(true) creates, so it is removed
        // after that call; otherwise typed digits could be completed to an item's text.
        FPosition->setCompleter(nullptr);
    } else {
        // A typed position is no register: "Register 1" stands in for it.
        const int item = ItemOfText(*FPosition);
        // The item is looked up before this call, because the typed text goes away with the line
        // edit.
        FPosition->setEditable(false);
        FPosition->setCurrentIndex(item < 0 ? 0 : item);
    }
    FCountLabel->setVisible(setPosition);
}

void TPlovWarePosition::LoadCells(const TElementCells& cells)
{
    if (!FSetPosition) {
        // A Save position element always names a register.
        FPosition->setCurrentIndex(cells[0] < FPosition->count() ? cells[0] : 0);
        return;
    }
    std::size_t cursor = 1;
    std::uint8_t unit = 0;
    double value = 0.0;
    ReadValueCell(cells, cursor, unit, value);
    // Only bit 0 of cell 0 is tested, so 1 means a register and 0 a number. The unit that was read
    // is not used, and SaveCells writes 0 for it.
    ShowRegisterOrNumber(*FPosition, (cells[0] & 1) != 0, value);
}

void TPlovWarePosition::SaveCells(TElementCells& cells) const
{
    if (!FSetPosition) {
        // With no current item the index is -1, which would be stored as 255; max turns it into 0.
        cells[0] = static_cast<std::uint8_t>(std::max(FPosition->currentIndex(), 0));
        return;
    }
    const SRegisterOrNumber position = ReadRegisterOrNumber(*FPosition);
    // The new cells are built in a copy and assigned last, so an exception on the way leaves the
    // caller's element unchanged.
    TElementCells written = cells;
    written[0] = position.Register ? 1 : 0;
    std::size_t cursor = 1;
    WriteValueCell(written, cursor, 0, position.Value);
    cells = written;
}

void TPlovWarePosition::FormShow()
{
    FPosition->setFocus();
}

void TPlovWarePosition::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

} // namespace vx
