/*
 * Edits an input condition and packs it into one, two or four cells. SetInputCount comes first,
 * then Layout, which builds the signal list and the rows for that count, and then SetCells,
 * because list positions are translated to signal codes with the current count. The single view
 * and the multiple view lie in the same place, and InputStyleClick shows one of them. SetCells
 * picks the view from the cells, and GetCells writes the form that belongs to the view.
 * SignalRefusal guards both ways out: GetCells writes nothing and done keeps the dialog open while
 * it has a text.
 */
#include "plov/gui/PlovWareInput.h"

#include "plov/PlovPrompt.h"
#include "plov/gui/PlovLevelRow.h"
#include "plov/gui/PlovRadioGroup.h"
#include "plov/gui/RegisterChoice.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace vx {
namespace {

constexpr int ListTop = 78;
constexpr int ListWidth = 150;
constexpr int GroupWidth = 306;
constexpr int ConditionHeight = 100;
constexpr int RowLeft = 8;
constexpr int RowTop = 18;
constexpr int Margin = 8;

// Shares its cell with the four highest care bits, which take bits 0 to 3.
constexpr std::uint8_t MultipleOr = 0x80;

} // namespace

TPlovWareInput::TPlovWareInput(IPlovPrompt& prompt, QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , FPrompt(prompt)
{
    setObjectName("PlovWareInput");
    setWindowTitle("Input");
    FInputStyle = new TPlovRadioGroup("Input type", {"Single", "Multiple"}, this);
    FInputStyle->setGeometry(Margin, Margin, 130, 62);
    FInputStyle->SetItemIndex(Single);
    connect(FInputStyle, &TPlovRadioGroup::Clicked, this, [this] { InputStyleClick(); });
    FAndOr = new TPlovRadioGroup("Operand", {"And", "Or"}, this);
    FAndOr->setGeometry(146, Margin, 80, 62);
    FAndOr->SetItemIndex(1);
    FAndOr->hide();
    FOKButton = new QPushButton("OK", this);
    FOKButton->setGeometry(Margin + GroupWidth - 75, 12, 75, 25);
    FOKButton->setDefault(true);
    connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
    FCancelButton = new QPushButton("Cancel", this);
    FCancelButton->setGeometry(Margin + GroupWidth - 75, 43, 75, 25);
    connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);

    FInput = new TPlovRadioGroup("Input", {}, this);
    FCondition = new TPlovRadioGroup("Input condition", {"Low", "High", "Falling Edge", "Rising Edge"}, this);
    FCondition->setGeometry(Margin + ListWidth + 8, ListTop, GroupWidth - ListWidth - 8, ConditionHeight);
    FCondition->SetItemIndex(0);
    FMultipleInputs = new QGroupBox("Inputs", this);
    // Every row is created up front, whatever the input count, because LayoutRows and the cell
    // functions go through all ten of them.
    for (int i = 0; i < MaxInputs + 2; ++i) {
        const QString caption = i < MaxInputs ? QString("Input %1").arg(i + 1)
                                : i == MaxInputs ? QString("Motor error")
                                                 : QString("In position");
        auto* row = new TPlovLevelRow(caption, FMultipleInputs);
        row->setObjectName(QString("Input%1").arg(i + 1));
        FRows[static_cast<std::size_t>(i)] = row;
    }
    FMultipleInputs->hide();
    Layout(false, 0, 0);
    // The list is empty until Layout has filled it, so the first choice is made afterwards.
    FInput->SetItemIndex(0);
}

void TPlovWareInput::SetInputCount(int count)
{
    FInputCount = std::clamp(count, 0, MaxInputs);
}

void TPlovWareInput::CheckDontCare()
{
    for (TPlovLevelRow* row : FRows)
        row->SetChoice(TPlovLevelRow::DontCare);
}

void TPlovWareInput::Layout(bool docked, int left, int top)
{
    const int n = FInputCount;
    // The list is rebuilt only when the number of signals has changed. The two extra entries are
    // the motor error and the in-position signal, which follow the inputs.
    if (FInput->ItemCount() != n + 2) {
        const int previous = FInput->ItemIndex();
        QStringList items;
        for (int i = 1; i <= n; ++i)
            items << "Input " + QString::number(i);
        items << "Motor error " << "In position ";
        FInput->SetItems(items);
        FInput->SetItemIndex(previous);
    }
    // Each input adds 25 pixels, and the list never gets lower than the condition group beside it:
    // 8 inputs give 250, while 2 or fewer give 100.
    const int listHeight = std::max(n * 25 + 50, ConditionHeight);
    FInput->setGeometry(Margin, ListTop, ListWidth, listHeight);
    FMultipleInputs->setGeometry(Margin, ListTop, GroupWidth, listHeight + 25);
    LayoutRows();
    // A docked dialog is only moved; its parent, size and visibility are left to the caller.
    if (docked) {
        move(left, top);
        return;
    }
    hide();
    if (parentWidget())
        setParent(nullptr, windowFlags() | Qt::Tool);
    setFixedSize(FMultipleInputs->geometry().right() + 1 + Margin, FMultipleInputs->geometry().bottom() + 1 + Margin);
    FOKButton->show();
    FCancelButton->show();
    CentreOnScreen(*this);
}

void TPlovWareInput::LayoutRows()
{
    int top = RowTop;
    for (int i = 0; i < MaxInputs + 2; ++i) {
        TPlovLevelRow* row = Row(i);
        // Inputs beyond the count are hidden without taking up space, so the last two rows close
        // up. With 3 inputs, the motor error row stands directly below input 3.
        const bool shown = i >= MaxInputs || i < FInputCount;
        row->setVisible(shown);
        if (shown) {
            row->move(RowLeft, top);
            top += TPlovLevelRow::Height;
        }
    }
}

// The two fixed signals move with the input count but keep their codes. With 4 inputs, position 4
// gives code 8, position 5 gives code 9, and position 6 gives -1.
int TPlovWareInput::CodeOfPosition(int position) const
{
    if (position >= 0 && position < FInputCount)
        return position;
    if (position == FInputCount)
        return MotorErrorCode;
    if (position == FInputCount + 1)
        return InPositionCode;
    return -1;
}

int TPlovWareInput::PositionOfCode(int code) const
{
    if (code >= 0 && code < FInputCount)
        return code;
    if (code == MotorErrorCode)
        return FInputCount;
    if (code == InPositionCode)
        return FInputCount + 1;
    // A code stored for an input beyond the current count ends here, so the list shows no choice
    // and SignalRefusal asks for one.
    return -1;
}

void TPlovWareInput::SetStyle(EStyle style)
{
    FInputStyle->SetItemIndex(style);
    InputStyleClick();
}

void TPlovWareInput::InputStyleClick()
{
    const bool multiple = FInputStyle->ItemIndex() == Multiple;
    FInput->setVisible(!multiple);
    FCondition->setVisible(!multiple);
    FMultipleInputs->setVisible(multiple);
    FAndOr->setVisible(multiple);
}

void TPlovWareInput::ReadSingle(std::uint8_t cell)
{
    FCondition->SetItemIndex(cell & 3);
    FInput->SetItemIndex(PositionOfCode((cell >> 2) & 0x0F));
}

// The condition takes the two lowest bits and the signal code the bits above: motor error with a
// rising edge gives 8 * 4 + 3 = 35. Callers must first rule out a missing signal, whose code is
// -1.
std::uint8_t TPlovWareInput::SingleCell() const
{
    const int condition = std::max(FCondition->ItemIndex(), 0);
    return static_cast<std::uint8_t>(CodeOfPosition(FInput->ItemIndex()) * 4 + condition);
}

void TPlovWareInput::SetCells(const TElementCells& cells, std::size_t start)
{
    // A cell past the end of the array reads as 0, so a start near the end cannot read out of
    // bounds.
    auto cell = [&](std::size_t offset) { return start + offset < cells.size() ? cells[start + offset] : 0; };
    SetStyle(Single);
    if (FSingleOnly) {
        ReadSingle(cell(0));
        return;
    }
    // Only the lowest bit of the first cell tells the forms apart; the single view is already set
    // at this point.
    if ((cell(0) & 1) == 0) {
        ReadSingle(cell(1));
        return;
    }
    SetStyle(Multiple);
    // Ten level bits and ten care bits are spread over three cells. The levels fill cell 1 and the
    // two lowest bits of cell 2; the care bits fill the rest of cell 2 and the four lowest bits of
    // cell 3. Hidden rows are set as well, so GetCells returns their bits.
    const unsigned levels = cell(1) | (cell(2) & 3U) << 8;
    const unsigned care = cell(2) >> 2 | (cell(3) & 0x0FU) << 6;
    for (int i = 0; i < MaxInputs + 2; ++i)
        Row(i)->SetBits((levels >> i) & 1, (care >> i) & 1);
    FAndOr->SetItemIndex((cell(3) & MultipleOr) ? 1 : 0);
}

void TPlovWareInput::GetCells(TElementCells& cells, std::size_t start) const
{
    if (!SignalRefusal().empty())
        return;
    const std::size_t size = FSingleOnly ? 1 : FInputStyle->ItemIndex() == Multiple ? 4 : 2;
    // The form is written whole or not at all, so cells too short for it stay unchanged.
    if (start + size > cells.size())
        return;
    if (FSingleOnly) {
        cells[start] = SingleCell();
        return;
    }
    if (size == 2) {
        cells[start] = Single;
        cells[start + 1] = SingleCell();
        return;
    }
    unsigned levels = 0;
    unsigned care = 0;
    for (int i = 0; i < MaxInputs + 2; ++i) {
        levels |= static_cast<unsigned>(Row(i)->LevelBit()) << i;
        care |= static_cast<unsigned>(Row(i)->CareBit()) << i;
    }
    cells[start] = Multiple;
    cells[start + 1] = static_cast<std::uint8_t>(levels);
    // This mirrors the split in SetCells. If only row 8 has its level and care bits set, cell 2
    // becomes 1 and cell 3 becomes 4, or 0x84 with "Or".
    cells[start + 2] = static_cast<std::uint8_t>((levels >> 8 & 3) | (care & 0x3F) << 2);
    cells[start + 3] = static_cast<std::uint8_t>((care >> 6 & 0x0F) | (FAndOr->ItemIndex() == 1 ? MultipleOr : 0));
}

std::string TPlovWareInput::SignalRefusal() const
{
    const bool single = FSingleOnly || FInputStyle->ItemIndex() != Multiple;
    if (single && CodeOfPosition(FInput->ItemIndex()) < 0)
        return "Choose an input signal.";
    return {};
}

void TPlovWareInput::FormShow()
{
    // The style is forced before the focus is set, because the button for the multiple form is
    // disabled next and could not take the focus.
    if (FSingleOnly)
        SetStyle(Single);
    FInputStyle->Button(Multiple)->setEnabled(!FSingleOnly);
    const int style = FInputStyle->ItemIndex();
    if (style >= 0)
        FInputStyle->Button(style)->setFocus();
}

void TPlovWareInput::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

// QDialog::accept ends up here, so the check covers OK. Returning without calling the base keeps
// the dialog open, while Cancel passes unchecked.
void TPlovWareInput::done(int result)
{
    if (result == QDialog::Accepted) {
        const std::string refusal = SignalRefusal();
        if (!refusal.empty()) {
            FPrompt.ShowMessage(refusal);
            FInput->setFocus();
            return;
        }
    }
    QDialog::done(result);
}

} // namespace vx
