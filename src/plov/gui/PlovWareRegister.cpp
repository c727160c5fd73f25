/*
 * Edits a register condition held in consecutive cells from a caller-given index: register,
 * operator, then a value cell with its unit. SetParmList supplies the register items and the
 * catalogue the units come from, so it goes before LoadCells, which selects among them. SaveCells
 * writes the same layout back, and FRegister follows the register last loaded or saved. FLoading
 * is raised while code rather than the user fills the widgets.
 */
#include "plov/gui/PlovWareRegister.h"

#include "plov/PlovParmList.h"
#include "plov/PlovPrompt.h"
#include "plov/RealText.h"
#include "plov/ValueCell.h"
#include "plov/gui/RegisterChoice.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

namespace vx {
namespace {

// Only the low byte is stored: 300 would test register 44.
constexpr long long HighestRegister = 255;

// The position in this list is the stored operator code: "> (Greater than)" is saved as 2.
// Reordering the items would change the meaning of saved conditions.
constexpr const char* OperatorItems[] = {
    "= (Equal)",          "< (Less than)",         "> (Greater than)",
    "<= (Less or equal)", ">= (Greater or equal)", "<> (Not equal)",
};

QLabel* AddLabel(QWidget* form, const char* text, int left, int top)
{
    auto* label = new QLabel(text, form);
    label->setGeometry(left, top, 60, 21);
    return label;
}

} // namespace

TPlovWareRegister::TPlovWareRegister(IPlovPrompt& prompt, QWidget* parent)
    : TRegisterValueDialog(prompt, HighestRegister, parent, Qt::Tool)
{
    setWindowTitle("Register condition");
    AddLabel(this, "Reg. No.:", 7, 7);
    FRegNo = new QComboBox(this);
    FRegNo->setEditable(true);
    FRegNo->setCompleter(nullptr);
    FRegNo->setInsertPolicy(QComboBox::NoInsert);
    FRegNo->setMaxVisibleItems(20);
    FRegNo->setGeometry(72, 7, 280, 23);
    AddLabel(this, "Operator", 7, 37);
    FOperator = new QComboBox(this);
    for (const char* item : OperatorItems)
        FOperator->addItem(item);
    FOperator->setCurrentIndex(0);
    FOperator->setGeometry(72, 37, 160, 23);
    AddLabel(this, "Value:", 7, 67);
    FValue = new QLineEdit("0", this);
    FValue->setGeometry(72, 67, 120, 23);
    FUnit = new QComboBox(this);
    FUnit->setMaxVisibleItems(20);
    FUnit->setGeometry(198, 67, 154, 23);
    FOKButton = new QPushButton("OK", this);
    FOKButton->setDefault(true);
    FOKButton->setGeometry(196, 102, 75, 25);
    FCancelButton = new QPushButton("Cancel", this);
    FCancelButton->setGeometry(277, 102, 75, 25);
    setFixedSize(359, 134);
    ConnectWidgets();
}

void TPlovWareRegister::SetParmList(CPlovParmList* catalogue)
{
    // The rollback puts the former FLoading value back on leaving the scope, also when an
    // exception ends it.
    const QScopedValueRollback loading(FLoading, true);
    FParmList = catalogue;
    // A cell holds at most 255, so this value matches no register that could have been loaded.
    FRegister = 0xFFFF;
    SetRegisterItems(*FRegNo, catalogue ? catalogue->GetRegisterList(true) : TStringList{});
}

void TPlovWareRegister::LoadCells(const TElementCells& cells, std::size_t first)
{
    const QScopedValueRollback loading(FLoading, true);
    FOperator->setCurrentIndex(cells[first + 1]);
    const QString number = QString::number(cells[first]);
    // The bare number goes in first, so a register without an item still shows. A matching item
    // then replaces it; the " - " in the prefix keeps register 1 from matching an item that starts
    // with "10 - ".
    ShowUnchosenText(*FRegNo, number);
    FRegister = cells[first];
    const int item = FirstItemStartingWith(*FRegNo, number + " - ");
    if (item >= 0)
        FRegNo->setCurrentIndex(item);
    std::size_t cursor = first + 2;
    std::uint8_t unit = 0;
    double value = 0.0;
    ReadValueCell(cells, cursor, unit, value);
    // The units depend on the register, so FRegister has to be set before this call.
    FillUnits(*FUnit, FParmList, FRegister, unit);
    FValue->setText(QString::fromStdString(FormatReal(value)));
}

void TPlovWareRegister::SaveCells(TElementCells& cells, std::size_t first)
{
    long long reg = 0;
    // If the text yields no register, the message is shown and saving goes on with register 0.
    if (const auto chosen = ChosenRegister())
        reg = *chosen;
    else
        FPrompt.ShowMessage(NotWholeNumberText(FRegNo->currentText()));
    cells[first] = static_cast<std::uint8_t>(reg);
    // Taken back from the cell, so that it equals the stored low byte and the unit below is filed
    // under that register.
    FRegister = cells[first];
    cells[first + 1] = static_cast<std::uint8_t>(FOperator->currentIndex());
    const auto unit = static_cast<std::uint8_t>(FUnit->currentIndex());
    if (FParmList)
        FParmList->SetSelectedUnit(FRegister, unit);
    std::size_t cursor = first + 2;
    // A value text that does not convert is stored as 0.0.
    WriteValueCell(cells, cursor, unit, DecimalNumber(FValue->text()).value_or(0.0));
}

// A chosen item needs no check; only a typed number must convert and be in range.
std::string TPlovWareRegister::RegisterRefusal()
{
    if (ItemOfText(*FRegNo) >= 0)
        return {};
    return RangeRefusal(ChosenRegister(), FRegNo->currentText());
}

} // namespace vx
