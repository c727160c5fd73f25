/*
 * Edits a program element that writes a value into a register. LoadCells decodes the element's
 * cells into the register box, the value field and the unit box, and SaveCells encodes them back.
 * Cell 0 holds the low byte of the number, the value cell is read and written from cell 1 on, and
 * cells 10 to 12 carry the marked high byte. SetParmList belongs before LoadCells, because it
 * fills the items LoadCells selects from and supplies the catalogue for the units.
 */
#include "plov/gui/PlovWareSetReg.h"

#include "platform/Numbers.h"
#include "plov/PlovParmList2.h"
#include "plov/ValueCell.h"
#include "plov/gui/RegisterChoice.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

namespace vx {
namespace {

constexpr std::size_t MarkerCell = 10;
constexpr std::size_t HighByteCell = 12;
constexpr std::uint8_t NoUnit = 15;
// Stored as a low byte and a marked high byte: -1 would become register 255.
constexpr long long HighestRegister = 511;

} // namespace

TPlovWareSetReg::TPlovWareSetReg(IPlovPrompt& prompt, QWidget* parent)
    : TRegisterValueDialog(prompt, HighestRegister, parent, {})
{
    setWindowTitle("Set register");
    auto* regLabel = new QLabel("Reg. No.:", this);
    regLabel->setGeometry(7, 7, 60, 23);
    FRegNo = new QComboBox(this);
    FRegNo->setEditable(true);
    FRegNo->setInsertPolicy(QComboBox::NoInsert);
    FRegNo->setMaxVisibleItems(20);
    FRegNo->setGeometry(72, 7, 300, 23);
    auto* valueLabel = new QLabel("Value:", this);
    valueLabel->setGeometry(7, 37, 60, 23);
    FValue = new QLineEdit("0", this);
    FValue->setGeometry(72, 37, 140, 23);
    FUnit = new QComboBox(this);
    FUnit->setMaxVisibleItems(20);
    FUnit->setGeometry(218, 37, 154, 23);
    FOKButton = new QPushButton("OK", this);
    FOKButton->setDefault(true);
    FOKButton->setGeometry(216, 72, 75, 25);
    FCancelButton = new QPushButton("Cancel", this);
    FCancelButton->setGeometry(297, 72, 75, 25);
    setFixedSize(379, 104);
    ConnectWidgets();
}

void TPlovWareSetReg::SetParmList(CPlovParmList2* catalogue)
{
    const QScopedValueRollback loading(FLoading, true);
    FParmList = catalogue;
    FRegister = 0xFFFF;
    TStringList items;
    if (catalogue)
        catalogue->FillList(false, false, true, items);
    SetRegisterItems(*FRegNo, items);
}

std::uint16_t TPlovWareSetReg::StoredRegister(const TElementCells& cells)
{
    // The marker counts when the two cells are complements, as 0x44 ^ 0xBB = 0xFF. With cell 12 =
    // 1 and cell 0 = 44 the register is 1 * 256 + 44 = 300; without the marker it is 44.
    if ((cells[MarkerCell] ^ cells[MarkerCell + 1]) == 0xFF)
        return static_cast<std::uint16_t>(cells[HighByteCell] * 256 + cells[0]);
    return cells[0];
}

void TPlovWareSetReg::LoadCells(const TElementCells& cells)
{
    const QScopedValueRollback loading(FLoading, true);
    FRegister = StoredRegister(cells);
    const QString number = QString::number(static_cast<std::int16_t>(FRegister));
    ShowUnchosenText(*FRegNo, number);
    // The " - " belongs to the search, so that 12 does not select the item of 120. Without a match
    // the bare number stays in the box.
    const int item = FirstItemStartingWith(*FRegNo, number + " - ");
    if (item >= 0)
        FRegNo->setCurrentIndex(item);
    std::size_t cursor = 1;
    std::uint8_t unit = NoUnit;
    double value = 0.0;
    ReadValueCell(cells, cursor, unit, value);
    FValue->setText(QString::fromStdString(FormatDouble(value)));
    FillUnits(*FUnit, FParmList, FRegister, unit);
}

void TPlovWareSetReg::SaveCells(TElementCells& cells)
{
    const auto number = static_cast<std::uint16_t>(ChosenRegister().value_or(0));
    cells[0] = static_cast<std::uint8_t>(number);
    if (number > 255) {
        cells[MarkerCell] = MarkerLow;
        cells[MarkerCell + 1] = MarkerHigh;
        cells[HighByteCell] = static_cast<std::uint8_t>(number >> 8);
    } else {
        // 0 ^ 0 is not 0xFF, so StoredRegister then ignores cell 12, which is not cleared here.
        // Leaving an old marker would turn register 44 back into 300.
        cells[MarkerCell] = 0;
        cells[MarkerCell + 1] = 0;
    }
    const int unit = FUnit->currentIndex();
    if (FParmList)
        FParmList->SetSelectedUnit(number, static_cast<std::uint8_t>(unit));
    std::size_t cursor = 1;
    // With no unit selected NoUnit is stored, and a text that is no number is stored as 0.
    WriteValueCell(cells, cursor, unit < 0 ? NoUnit : static_cast<std::uint8_t>(unit),
                   DecimalNumber(FValue->text()).value_or(0.0));
}

const CPlovParmList* TPlovWareSetReg::Catalogue() const
{
    return FParmList;
}

// A typed text is completed to the first item that begins with it before it is checked.
std::string TPlovWareSetReg::RegisterRefusal()
{
    // A text that is already an item is left alone. If no item begins with it either, it stays as
    // typed and the range check judges it.
    if (ItemOfText(*FRegNo) < 0) {
        const int item = FirstItemStartingWith(*FRegNo, FRegNo->currentText());
        if (item >= 0)
            FRegNo->setCurrentIndex(item);
    }
    return RangeRefusal(ChosenRegister(), FRegNo->currentText());
}

} // namespace vx
