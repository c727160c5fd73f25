/*
 * Edits a calculation as a target and a chain of operands, and keeps a command object in step with
 * the controls. ShowCommand copies the command into the combos and BuildCommand rebuilds it from
 * them; FFilling stops the first from setting off the second. The command is a postfix list: the
 * first load, then a load and an operator for each used row, then a store. Loading cells changes
 * only the command, and the controls follow when the dialog or its Basic tab is shown. OK closes
 * only after the controls and the size of the saved command have been checked.
 */
#include "plov/gui/PlovWareCalculator.h"

#include "platform/Numbers.h"
#include "platform/Windows1252.h"
#include "plov/CalcCmd.h"
#include "plov/CellNumber.h"
#include "plov/ExpressionText.h"
#include "plov/PlovParmListEx.h"
#include "plov/PlovPrompt.h"
#include "plov/RealText.h"
#include "plov/gui/PlovComboItems.h"
#include "plov/gui/PlovRadioGroup.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

namespace vx {
namespace {

constexpr int ComboWidth = 200;
constexpr int ComboHeight = 22;
constexpr int RowPitch = 30;
constexpr int OperandLeft = 256;
// Gives 210: the target combo ends at 208, and the 40 wide operator combo ends at 250, just before
// the operands at 256.
constexpr int OperatorLeft = OperandLeft - 46;
// The position carries meaning: index 0 is "no operator", and any other index is the operator's
// code plus one. Reordering the items changes what the rows compute.
const QStringList OperatorItems = {"", "+", "-", "*", "/"};

} // namespace

TPlovWareCalculator::TPlovWareCalculator(CCalcCmd& command, TPlovWareCalculatorOpDlg& operationDialog,
                                         IPlovPrompt& prompt, QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , FCommand(command)
    , FOperationDialog(operationDialog)
    , FPrompt(prompt)
{
    setObjectName("PlovWareCalculator");
    setWindowTitle("Calculator");
    setFixedSize(494, 270);
    FPages = new QTabWidget(this);
    FPages->setGeometry(4, 4, 486, 226);
    CreateBasicTab();
    CreateOptionsTab();
    CreateDebugTab();
    // Connected only after the pages exist. Adding the first page already changes the current
    // index, and PageChanged would then call BuildCommand on combos that are not yet created.
    connect(FPages, &QTabWidget::currentChanged, this, &TPlovWareCalculator::PageChanged);

    FOKBtn = new QPushButton("OK", this);
    FOKBtn->setGeometry(326, 238, 75, 25);
    FOKBtn->setDefault(true);
    connect(FOKBtn, &QPushButton::clicked, this, &QDialog::accept);
    FCancelBtn = new QPushButton("Cancel", this);
    FCancelBtn->setGeometry(410, 238, 75, 25);
    connect(FCancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TPlovWareCalculator::CreateBasicTab()
{
    // Created without a parent, because addTab hands the page over to the tab widget.
    FBasicTab = new QWidget;
    FPages->addTab(FBasicTab, "Basic");
    FTargetCombo = new QComboBox(FBasicTab);
    FTargetCombo->setGeometry(8, 12, ComboWidth, ComboHeight);
    FEqualsLabel = new QLabel("  =  ", FBasicTab);
    // The first row has no operator: the sign takes the room up to the first operand.
    FEqualsLabel->setGeometry(ComboWidth + 8, 14, OperandLeft - ComboWidth - 8, 18);
    FEqualsLabel->setAlignment(Qt::AlignCenter);
    QList<QComboBox*> all{FTargetCombo};
    for (int n = 0; n < OperandCount; ++n) {
        auto* arg = new QComboBox(FBasicTab);
        arg->setEditable(true);
        // A typed number is a constant: the text must stay as typed.
        arg->setCompleter(nullptr);
        arg->setInsertPolicy(QComboBox::NoInsert);
        arg->setGeometry(OperandLeft, 12 + n * RowPitch, ComboWidth, ComboHeight);
        FArgCombos[static_cast<std::size_t>(n)] = arg;
        all.append(arg);
        if (n == 0)
            continue;
        auto* op = new QComboBox(FBasicTab);
        op->setEditable(true);
        op->setCompleter(nullptr);
        op->setInsertPolicy(QComboBox::NoInsert);
        op->addItems(OperatorItems);
        op->setCurrentIndex(-1);
        op->setStyleSheet("QComboBox, QLineEdit { color: blue; }");
        op->setGeometry(OperatorLeft, 12 + n * RowPitch, 40, ComboHeight);
        // Row 0 has no operator, so the operator of row n is kept at n - 1; OpCombo(n) applies the
        // same shift.
        FOpCombos[static_cast<std::size_t>(n - 1)] = op;
        all.append(op);
    }
    // The connections come last, so that filling the operator lists above does not rebuild the
    // command.
    for (QComboBox* combo : all) {
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { TargetComboChange(); });
        if (combo->isEditable())
            connect(combo, &QComboBox::editTextChanged, this, [this] { TargetComboChange(); });
        combo->installEventFilter(this);
    }
}

void TPlovWareCalculator::CreateOptionsTab()
{
    FOptionsTab = new QWidget;
    FPages->addTab(FOptionsTab, "Options");
    FPrecisionGroup = new TPlovRadioGroup("Calculation precision", {"32-bit signed", "16-bit unsigned", "8-bit unsigned"},
                                          FOptionsTab);
    FPrecisionGroup->setGeometry(8, 8, 220, 90);
    FPrecisionGroup->SetItemIndex(0);
    connect(FPrecisionGroup, &TPlovRadioGroup::Clicked, this, [this] { PrecisionGroupClick(); });
    FNamingGroup = new TPlovRadioGroup("Register listing and naming",
                                       {"Numbered list with long Veltrix names", "Simple list with short firmware names"},
                                       FOptionsTab);
    FNamingGroup->setGeometry(8, 106, 300, 70);
    FNamingGroup->SetItemIndex(0);
    connect(FNamingGroup, &TPlovRadioGroup::Clicked, this, [this] { NamingGroupClick(); });
}

void TPlovWareCalculator::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

bool TPlovWareCalculator::eventFilter(QObject* watched, QEvent* event)
{
    // A key release in a watched combo also rebuilds the command; the event is not consumed here
    // but passed to the base class.
    if (event->type() == QEvent::KeyRelease && qobject_cast<QComboBox*>(watched))
        TargetComboChange();
    return QDialog::eventFilter(watched, event);
}

void TPlovWareCalculator::done(int result)
{
    // Only OK is checked. Cancel, Escape and the title bar close at once.
    if (result == QDialog::Accepted && !CheckBeforeClose())
        return;
    QDialog::done(result);
}

void TPlovWareCalculator::SetParmList(CPlovParmListEx* catalogue)
{
    FCatalogue = catalogue;
    FCommand.SetParmList(catalogue);
    FillRegisterLists();
}

bool TPlovWareCalculator::LoadFromCells(const TElementCells& cells)
{
    return FCommand.Load(cells);
}

bool TPlovWareCalculator::SaveToCells(TElementCells& cells) const
{
    return FCommand.Save(cells);
}

bool TPlovWareCalculator::CompileCells(TPlovCode* code, std::uint16_t recordNumber, const TElementCells& cells)
{
    return FCommand.Compile(code, recordNumber, cells, FCatalogue);
}

std::string TPlovWareCalculator::DescribeCells(const TElementCells& cells) const
{
    return DescribeCalculatorCells(cells, FCatalogue);
}

void TPlovWareCalculator::FormShow()
{
    const bool debug = FHiddenPagesShown && FHiddenPagesShown();
    FPages->setTabVisible(FPages->indexOf(FDebugTab), debug);
    if (debug)
        FillDebugList();
    FPages->setTabVisible(FPages->indexOf(FOptionsTab), true);
    FPrecisionGroup->setEnabled(false);
    const int precision = FCommand.GetPrecision();
    // The inverse of the table in PrecisionGroupClick: precision 3 selects item 0, 0 selects item
    // 2, and any other value selects item 1.
    FPrecisionGroup->SetItemIndex(precision == 0 ? 2 : precision == 3 ? 0 : 1);
    FNamingGroup->setEnabled(true);
    FPages->setTabVisible(FPages->indexOf(FBasicTab), true);
    // Keeps PageChanged from showing the command during the switch, since BasicTabShow does it
    // once below.
    FFilling = true;
    FPages->setCurrentWidget(FBasicTab);
    FFilling = false;
    // Needed when the Basic tab was already current: no change is signalled then, and PageChanged
    // does not record the page.
    FPageShown = FPages->currentIndex();
    BasicTabShow();
}

void TPlovWareCalculator::BasicTabShow()
{
    ShowCommand();
}

void TPlovWareCalculator::PageChanged(int index)
{
    // The signal names only the new page, so the page being left comes from FPageShown. It is
    // updated even while FFilling is set, or the next change would start from the wrong page.
    const int left = FPageShown;
    FPageShown = index;
    if (FFilling)
        return;
    // Leaving the Basic tab rebuilds the command first, so the next page works on what the
    // controls say now.
    if (FPages->widget(left) == FBasicTab)
        TargetComboChange();
    if (FPages->widget(index) == FBasicTab)
        BasicTabShow();
    else if (FPages->widget(index) == FDebugTab)
        DebugTabShow();
}

void TPlovWareCalculator::TargetComboChange()
{
    if (!FFilling)
        BuildCommand();
}

void TPlovWareCalculator::PrecisionGroupClick()
{
    static constexpr int Precisions[] = {3, 1, 0};
    const int item = FPrecisionGroup->ItemIndex();
    if (item >= 0 && item < 3)
        FCommand.SetPrecision(Precisions[item]);
}

void TPlovWareCalculator::NamingGroupClick()
{
    // The lists must follow the naming at once, because ParseRegister and ItemOfRegister read item
    // texts in the style selected now. The refill runs under FFilling and leaves the command
    // alone; the combos show it again when the Basic tab is entered.
    FillRegisterLists();
    UpdateCaption();
}

bool TPlovWareCalculator::ShortNames() const
{
    return FNamingGroup->ItemIndex() == 1;
}

void TPlovWareCalculator::FillRegisterLists()
{
    // Without a catalogue the lists keep what they hold.
    if (FCatalogue == nullptr)
        return;
    const bool shortNames = ShortNames();
    FFilling = true;
    TStringList list;
    FCatalogue->FillList(false, shortNames, !shortNames, list);
    SetComboItems(*FTargetCombo, list);
    list.clear();
    FCatalogue->FillList(true, shortNames, !shortNames, list);
    for (QComboBox* combo : FArgCombos)
        SetComboItems(*combo, list);
    FFilling = false;
}

std::uint16_t TPlovWareCalculator::ParseRegister(const QComboBox& combo) const
{
    // Callers cannot tell this 0 from register 0, so CheckBeforeClose tests the chosen item
    // itself.
    if (ChosenItem(combo) < 0)
        return 0;
    // The catalogue is searched with Windows-1252 names, while the combo holds Unicode text.
    const std::string text = EncodeWindows1252Lossy(combo.currentText().toStdString());
    if (ShortNames())
        return FCatalogue ? FCatalogue->FindByName(text) : 0;
    // Long items start with the number: "258 - Speed" yields 258. Without a dash the whole text is
    // parsed, and anything that is no number from 0 to 65535 yields 0.
    const std::size_t dash = text.find(" - ");
    const std::optional<long long> number = ParseInt(std::string_view(text).substr(0, dash));
    return number && *number >= 0 && *number <= 0xFFFF ? static_cast<std::uint16_t>(*number) : 0;
}

void TPlovWareCalculator::AddArgument(const QComboBox& combo)
{
    // Text that is no list item is a constant. Text that is no number, an empty field included,
    // loads 0.
    if (ChosenItem(combo) < 0) {
        const std::optional<double> value = ParseDouble(combo.currentText().toStdString());
        FCommand.AddOperation(cotLoadImm, value.value_or(0.0));
        return;
    }
    const std::uint16_t reg = ParseRegister(combo);
    const bool variable = FCatalogue && FCatalogue->IsVariable(reg);
    // The catalogue translates the list number into the address to load. Without one the operand
    // is loaded as a register with the low byte of its number, so 258 becomes 2.
    FCommand.AddOperation(variable ? cotLoadVar : cotLoadReg, FCatalogue ? FCatalogue->IndexToAddress(reg) : reg & 0xFF);
}

// Rebuilds the command from nothing in postfix order. The rows 2, + 3, * 4 become load 2, load 3,
// add, load 4, multiply, store, which works strictly left to right: (2 + 3) * 4 = 20.
void TPlovWareCalculator::BuildCommand()
{
    FCommand.Reset();
    // Holds back change signals from the matching below, which would otherwise start BuildCommand
    // again inside itself. The matching has to come before the first AddArgument, which takes a
    // combo without a chosen item for a constant.
    FFilling = true;
    SelectMatchingItem(*FArgCombos[0]);
    for (int n = 1; n < OperandCount; ++n) {
        SelectMatchingItem(*OpCombo(n));
        SelectMatchingItem(*ArgCombo(n));
    }
    SelectMatchingItem(*FTargetCombo);
    FFilling = false;
    AddArgument(*FArgCombos[0]);
    for (int n = 1; n < OperandCount; ++n) {
        // Index 0 is the blank operator, so such a row is skipped together with its operand, while
        // later rows still count. ShowCommand fills rows from the top, so the gap is gone when the
        // command is next shown.
        if (ChosenItem(*OpCombo(n)) >= 1) {
            AddArgument(*ArgCombo(n));
            FCommand.AddOperation(cotOperator, OperatorOfText(OpCombo(n)->currentText()));
        }
    }
    const std::uint16_t target = ParseRegister(*FTargetCombo);
    // Numbers from 256 up are variables and are stored by their offset: 258 stores to variable 2.
    // With no target chosen this adds a store to register 0, and CheckBeforeClose then refuses OK.
    if (target >= 256)
        FCommand.AddOperation(cotStoreVar, target - 256);
    else
        FCommand.AddOperation(cotStoreReg, target);
    UpdateCaption();
}

int TPlovWareCalculator::ItemOfRegister(const QComboBox& combo, std::uint16_t reg) const
{
    if (ShortNames()) {
        if (FCatalogue == nullptr)
            return -1;
        const QString name = QString::fromStdString(DecodeWindows1252(FCatalogue->GetName(reg, true)));
        return combo.findText(name, Qt::MatchExactly);
    }
    // The separator belongs to the prefix, so that register 1 does not match "12 - ...".
    const QString prefix = QString::number(reg) + " - ";
    for (int i = combo.count() - 1; i >= 0; --i)
        if (combo.itemText(i).startsWith(prefix))
            return i;
    return -1;
}

void TPlovWareCalculator::SelectRegister(QComboBox& combo, std::uint16_t reg)
{
    const int item = ItemOfRegister(combo, reg);
    if (item >= 0)
        combo.setCurrentIndex(item);
}

void TPlovWareCalculator::ShowCommand()
{
    // Without this flag, the first emptied combo would make BuildCommand reset the very command
    // the loop below reads.
    FFilling = true;
    EmptyCombo(*FTargetCombo);
    for (QComboBox* combo : FArgCombos)
        EmptyCombo(*combo);
    for (QComboBox* combo : FOpCombos)
        EmptyCombo(*combo);
    std::size_t operand = 0;
    std::size_t op = 0;
    for (int i = 0; i < FCommand.GetCount(); ++i) {
        const SCalcOperation& operation = FCommand.GetOperation(i);
        const int value = TruncateToInt32(operation.Value);
        const bool variable = operation.Type == cotLoadVar || operation.Type == cotStoreVar;
        // Turns the stored low byte back into a list number: variable 2 becomes 258 in the long
        // list, while the short list asks the catalogue. Only the load and store branches use the
        // result.
        const auto reg = static_cast<std::uint16_t>(ShortNames() && FCatalogue
                                                        ? FCatalogue->GetRegisterNumber(value & 0xFF, variable)
                                                        : (value & 0xFF) + (variable ? 256 : 0));
        if (operation.Type == cotLoadImm) {
            FArgCombos[operand]->setEditText(QString::fromStdString(FormatReal(operation.Value)));
            // The index stops at the last row. A command with more loads than rows overwrites that
            // row instead of running past the array; the operator index stops in the same way.
            operand = std::min<std::size_t>(operand + 1, OperandCount - 1);
        } else if (operation.Type == cotOperator) {
            FOpCombos[op]->setEditText(TextOfOperator(value));
            // BuildCommand counts an operator by its chosen item, so the text alone would not be
            // enough.
            SelectMatchingItem(*FOpCombos[op]);
            op = std::min<std::size_t>(op + 1, OperandCount - 2);
        } else if (operation.Type == cotLoadReg || operation.Type == cotLoadVar) {
            SelectRegister(*FArgCombos[operand], reg);
            operand = std::min<std::size_t>(operand + 1, OperandCount - 1);
        } else if (operation.Type == cotStoreReg || operation.Type == cotStoreVar) {
            SelectRegister(*FTargetCombo, reg);
            // The store ends the calculation as shown; operations after it do not reach the
            // controls.
            break;
        }
    }
    FFilling = false;
    UpdateCaption();
}

void TPlovWareCalculator::UpdateCaption()
{
    // Built from the command and not from the combos, so the title shows what would be saved.
    setWindowTitle(QString::fromStdString(DecodeWindows1252(BuildExpressionText(FCommand, ShortNames()))));
}

// The Basic controls are checked as they stand; the command already follows them, or the
// operation dialog's edits, which OK keeps.
void TPlovWareCalculator::FocusOn(QComboBox& combo)
{
    // The page must be in front before its combo can take the focus.
    FPages->setCurrentWidget(FBasicTab);
    combo.setFocus();
}

bool TPlovWareCalculator::CheckBeforeClose()
{
    if (ChosenItem(*FTargetCombo) < 0) {
        FPrompt.ShowMessage("Choose the register or variable that receives the result.");
        FocusOn(*FTargetCombo);
        return false;
    }
    for (int n = 0; n < OperandCount; ++n) {
        QComboBox& arg = *ArgCombo(n);
        // The same rule as in BuildCommand: the first operand counts in any case, the others only
        // with an operator other than the blank one.
        const bool used = n == 0 || ChosenItem(*OpCombo(n)) >= 1;
        const QString text = arg.currentText();
        // A used operand may be a list item, a number or blank, which loads 0. With "+" in its
        // row, "12.5" passes and "abc" is refused.
        if (!used || ChosenItem(arg) >= 0 || text.trimmed().isEmpty() || ParseDouble(text.toStdString()))
            continue;
        FPrompt.ShowMessage("\"" + text.toStdString() + "\" is neither a register of the list nor a number.");
        FocusOn(arg);
        return false;
    }
    // A trial save into scratch cells shows whether the command fits, without touching the element
    // being edited.
    TElementCells cells{};
    if (!FCommand.Save(cells)) {
        FPrompt.ShowMessage("The calculation does not fit into one program row. Use fewer or simpler constants.");
        return false;
    }
    return true;
}

int TPlovWareCalculator::OperatorOfText(const QString& text)
{
    const int index = static_cast<int>(OperatorItems.indexOf(text));
    // Drops the blank item from the count: "*" is at index 3 and gives operator 2. Blank or
    // unknown text falls back to addition.
    return index >= 1 ? index - 1 : opAdd;
}

QString TPlovWareCalculator::TextOfOperator(int op)
{
    // The reverse shift: operator 2 reads item 3, "*". The range check keeps unknown codes from
    // indexing outside the list.
    return op >= opAdd && op <= opDivide ? OperatorItems[op + 1] : QString();
}

} // namespace vx
