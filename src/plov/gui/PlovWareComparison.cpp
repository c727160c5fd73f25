/*
 * Edits the two registers and the operator of a comparison held by a command object that belongs
 * to the caller. ShowCommand carries the command into the controls, and ReadControls carries the
 * controls back after every change. FFilling keeps the two apart: while it is set, signals from
 * the controls do not write to the command. SetParmList supplies the register items, and until it
 * has run no register can be chosen and OK is refused. SaveCells is the way the edited command
 * gets into an element's cells.
 */
#include "plov/gui/PlovWareComparison.h"

#include "platform/Numbers.h"
#include "plov/CompCmd.h"
#include "plov/ExpressionText.h"
#include "plov/PlovOperator.h"
#include "plov/PlovParmListEx.h"
#include "plov/PlovPrompt.h"
#include "plov/gui/PlovComboItems.h"

#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace vx {
namespace {

// Pairs a line of the operator list with the operator code it stands for.
struct SComparison {
    const char* Item;
    int Operator;
};

// The position in this table is also the index in the operator combo. IndexOfOperator and
// OperatorOfIndex both rely on that, so a reordering here needs no other change, but the combo
// must be filled in this order.
constexpr std::array<SComparison, TPlovWareComparison::OperatorCount> Comparisons = {{
    {"= (Equal)", opEqual},
    {"< (Less than)", opLess},
    {"> (Greater than)", opGreater},
    {"<= (Less or equal)", opLessOrEqual},
    {">= (Greater or equal)", opGreaterOrEqual},
    {"<> (Not equal)", opNotEqual},
}};

constexpr int ComboWidth = 220;
// Wide enough for the longest operator, ">= (Greater or equal)".
constexpr int OpWidth = 146;

} // namespace

TPlovWareComparison::TPlovWareComparison(CCompCmd& command, IPlovPrompt& prompt, QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , FCommand(command)
    , FPrompt(prompt)
{
    setObjectName("PlovWareComparison");
    setWindowTitle("Jump condition");
    // Three controls and four gaps of 8: 220 + 146 + 220 + 32 = 618.
    setFixedSize(2 * ComboWidth + OpWidth + 32, 100);
    FRegLabel1 = new QLabel("Reg. No.", this);
    FRegLabel1->setGeometry(8, 8, 100, 16);
    FRegCombo1 = CreateRegisterCombo(8);
    FOpLabel = new QLabel("Operator", this);
    FOpLabel->setGeometry(ComboWidth + 16, 8, 100, 16);
    FOpCombo = new QComboBox(this);
    FOpCombo->setGeometry(ComboWidth + 16, 26, OpWidth, 22);
    for (const SComparison& comparison : Comparisons)
        FOpCombo->addItem(comparison.Item);
    FOpCombo->setCurrentIndex(0);
    FRegLabel2 = new QLabel("Reg. No.", this);
    FRegLabel2->setGeometry(ComboWidth + OpWidth + 24, 8, 100, 16);
    FRegCombo2 = CreateRegisterCombo(ComboWidth + OpWidth + 24);
    // Connected only now, when all three combos exist and the operator list is filled. Adding the
    // first operator changes the current index, and ReadControls would then use a second register
    // combo not yet created.
    for (QComboBox* combo : {FRegCombo1, FOpCombo, FRegCombo2}) {
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { ReadControls(); });
        combo->installEventFilter(this);
    }
    FOKBtn = new QPushButton("OK", this);
    FOKBtn->setGeometry(width() - 166, 66, 75, 25);
    FOKBtn->setDefault(true);
    connect(FOKBtn, &QPushButton::clicked, this, &QDialog::accept);
    FCancelBtn = new QPushButton("Cancel", this);
    FCancelBtn->setGeometry(width() - 83, 66, 75, 25);
    connect(FCancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

QComboBox* TPlovWareComparison::CreateRegisterCombo(int left)
{
    auto* combo = new QComboBox(this);
    combo->setEditable(true);
    // Typed text is never added to the list; it only serves to find an existing item.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Typed text is completed from the items.
    combo->completer()->setCompletionMode(QCompleter::InlineCompletion);
    combo->setGeometry(left, 26, ComboWidth, 22);
    connect(combo, &QComboBox::editTextChanged, this, [this] { ReadControls(); });
    return combo;
}

void TPlovWareComparison::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

bool TPlovWareComparison::eventFilter(QObject* watched, QEvent* event)
{
    // The controls are read once more after a key, and the event still goes on to the combo.
    if (event->type() == QEvent::KeyRelease && qobject_cast<QComboBox*>(watched))
        ReadControls();
    return QDialog::eventFilter(watched, event);
}

void TPlovWareComparison::done(int result)
{
    if (result == QDialog::Accepted) {
        // Brings the command level with the controls before they are judged.
        ReadControls();
        // Only the register combos accept free text. Text that matches no item would be stored as
        // register 0, so OK stops at the first such combo and puts the focus there.
        for (QComboBox* combo : {FRegCombo1, FRegCombo2}) {
            if (ChosenItem(*combo) < 0) {
                FPrompt.ShowMessage("Choose a register or variable from the list.");
                combo->setFocus();
                return;
            }
        }
    }
    QDialog::done(result);
}

void TPlovWareComparison::FormShow()
{
    ShowCommand();
}

// A null catalogue empties both register lists.
void TPlovWareComparison::SetParmList(CPlovParmListEx* catalogue)
{
    FParmList = catalogue;
    FCommand.SetParmList(catalogue);
    TStringList items;
    if (catalogue)
        catalogue->FillList(true, false, true, items);
    // Replacing the items changes index and text. Without the guard, those signals would write the
    // half-filled controls over the command's registers; ShowCommand then selects the command's
    // registers in the new lists.
    FFilling = true;
    SetComboItems(*FRegCombo1, items);
    SetComboItems(*FRegCombo2, items);
    FFilling = false;
    ShowCommand();
}

bool TPlovWareComparison::LoadCells(const TElementCells& cells)
{
    // The controls are refreshed whether or not loading succeeded, so they show what the command
    // holds now.
    const bool loaded = FCommand.Load(cells);
    ShowCommand();
    return loaded;
}

bool TPlovWareComparison::SaveCells(TElementCells& cells) const
{
    return FCommand.Save(cells);
}

bool TPlovWareComparison::Compile(TPlovCode* code, std::uint16_t recordNumber, const TElementCells& cells)
{
    return FCommand.Compile(code, recordNumber, cells, FParmList);
}

std::string TPlovWareComparison::GetDescription(const TElementCells& cells) const
{
    // Works from the given cells alone, so describing an element does not disturb the command
    // being edited.
    return DescribeComparisonCells(cells, FParmList);
}

void TPlovWareComparison::ChooseRegister(QComboBox& combo, std::uint16_t reg)
{
    // The separator belongs to the prefix so that register 1 does not match an item such as "12 -
    // ...".
    const QString prefix = QString::number(reg) + " - ";
    for (int i = combo.count() - 1; i >= 0; --i) {
        if (combo.itemText(i).startsWith(prefix)) {
            combo.setCurrentIndex(i);
            // An editable combo shows the item even when its text was typed over.
            combo.setEditText(combo.itemText(i));
            return;
        }
    }
}

void TPlovWareComparison::ShowCommand()
{
    // Held over all three steps: setting the first register would otherwise read the old operator
    // and second register back into the command.
    FFilling = true;
    ChooseRegister(*FRegCombo1, FCommand.GetRegisterA());
    // An operator missing from the list shows the first entry; the command keeps its own until the
    // controls are next read.
    FOpCombo->setCurrentIndex(IndexOfOperator(FCommand.GetOperator()));
    ChooseRegister(*FRegCombo2, FCommand.GetRegisterB());
    FFilling = false;
}

std::uint16_t TPlovWareComparison::RegisterOf(const QComboBox& combo) const
{
    // Text that is not an item counts as register 0.
    if (ChosenItem(combo) < 0)
        return 0;
    const std::string text = combo.currentText().toStdString();
    // The number is what stands before the separator: "12 - Speed" gives 12. A text without a
    // separator is parsed whole, and a result outside 0 to 65535 becomes 0.
    const std::optional<long long> number = ParseInt(std::string_view(text).substr(0, text.find(" - ")));
    return number && *number >= 0 && *number <= 0xFFFF ? static_cast<std::uint16_t>(*number) : 0;
}

void TPlovWareComparison::ReadControls()
{
    if (FFilling)
        return;
    // Text typed or completed up to a whole item chooses that item.
    FFilling = true;
    SelectMatchingItem(*FRegCombo1);
    SelectMatchingItem(*FRegCombo2);
    FFilling = false;
    FCommand.SetRegisterA(RegisterOf(*FRegCombo1));
    FCommand.SetOperator(OperatorOfIndex(FOpCombo->currentIndex()));
    FCommand.SetRegisterB(RegisterOf(*FRegCombo2));
}

int TPlovWareComparison::IndexOfOperator(int op)
{
    for (std::size_t i = 0; i < Comparisons.size(); ++i)
        if (Comparisons[i].Operator == op)
            return static_cast<int>(i);
    // The first entry, opEqual, which is also what OperatorOfIndex falls back to.
    return 0;
}

int TPlovWareComparison::OperatorOfIndex(int index)
{
    // Covers -1, the index of a combo with nothing selected.
    return index >= 0 && index < OperatorCount ? Comparisons[static_cast<std::size_t>(index)].Operator : opEqual;
}

} // namespace vx
