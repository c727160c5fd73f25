// The calculator's hidden debug page: the command's raw operations, each editable in the
// operation dialog.
#include "plov/gui/PlovWareCalculator.h"

#include "plov/CalcCmd.h"
#include "plov/CellNumber.h"
#include "plov/HexText.h"
#include "plov/gui/PlovWareCalculatorOpDlg.h"
#include "ui/ModalRun.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QTabWidget>

namespace vx {
namespace {

// Any value outside the six listed types gets the default text, so a raw operation with an odd
// type still shows a row.
const char* OperationMeaning(int type)
{
    switch (type) {
    case cotLoadImm: return "load immediate onto stack";
    case cotOperator: return "perform mathematical operation";
    case cotLoadReg: return "load motor register onto stack";
    case cotStoreReg: return "store top of stack in motor register";
    case cotLoadVar: return "load nano-PLC variable onto stack";
    case cotStoreVar: return "store top of stack in nano-PLC variable";
    default: return "undefined calculator opcode";
    }
}

// An immediate is shown as a signed decimal, a type from cotOperator to cotStoreVar by its low 16
// bits in hex, and an unknown type by all 32 bits.
std::string OperationValue(const SCalcOperation& operation)
{
    // Kept unsigned for masking and hex; the immediate branch casts the same bits back, so
    // 0xFFFFFFFF is shown as -1.
    const auto value = static_cast<std::uint32_t>(TruncateToInt32(operation.Value));
    if (operation.Type == cotLoadImm)
        return std::to_string(static_cast<std::int32_t>(value));
    if (operation.Type >= cotOperator && operation.Type <= cotStoreVar)
        return "0x" + Hex(value & 0xFFFF, 2);
    return "0x" + Hex(value, 8);
}

// The grid answers the space bar as a double click.
class TOpDebugGrid : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    std::function<void()> OnActivate;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Returning here keeps the space bar from the table's own key handling; without a handler
        // set, the key falls through to it.
        if (event->key() == Qt::Key_Space && OnActivate) {
            OnActivate();
            return;
        }
        QTableWidget::keyPressEvent(event);
    }
};

} // namespace

void TPlovWareCalculator::CreateDebugTab()
{
    FDebugTab = new QWidget;
    FPages->addTab(FDebugTab, "Debug");
    auto* grid = new TOpDebugGrid(DebugRows, 3, FDebugTab);
    grid->setGeometry(4, 4, 472, 190);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->setColumnWidth(0, 23);
    grid->setColumnWidth(1, 68);
    grid->setColumnWidth(2, 289);
    // The type column is narrow: its text is cut, never replaced by an ellipsis.
    grid->setTextElideMode(Qt::ElideNone);
    grid->setStyleSheet("QTableWidget::item { padding: 0px; }");
    // Without this, a double click could open a cell editor on top of the operation dialog.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->OnActivate = [this] { OpDebugListDblClick(); };
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { OpDebugListDblClick(); });
    FOpDebugList = grid;
}

// The grid holds text copies of the operations, so each showing refills it to catch up with the
// command.
void TPlovWareCalculator::DebugTabShow()
{
    FillDebugList();
}

// Writes all DebugRows rows, not just the used ones. After a command shrinks from 5 operations to
// 3, rows 3 and 4 are overwritten with empty texts.
void TPlovWareCalculator::FillDebugList()
{
    for (int row = 0; row < DebugRows; ++row) {
        QStringList texts = {"", "", ""};
        if (row < FCommand.GetCount()) {
            const SCalcOperation& operation = FCommand.GetOperation(row);
            texts[0] = QString::fromStdString("0x" + Hex(static_cast<unsigned>(operation.Type), 1));
            texts[1] = QString::fromStdString(OperationValue(operation));
            texts[2] = OperationMeaning(operation.Type);
        }
        // The table takes ownership of each new item and deletes the one it replaces, so refilling
        // does not pile up items.
        for (int column = 0; column < 3; ++column)
            FOpDebugList->setItem(row, column, new QTableWidgetItem(texts[column]));
    }
}

void TPlovWareCalculator::OpDebugListDblClick()
{
    const int row = FOpDebugList->currentRow();
    // currentRow is -1 while no cell is current, which the space bar can meet.
    if (row < 0 || row >= DebugRows)
        return;
    // The dialog borrows the command for this one run. The pointer is cleared before the result is
    // looked at, so the early return does not leave it set.
    FOperationDialog.SetOperation(&FCommand, static_cast<std::uint8_t>(row));
    const int result = RunModal(FOperationDialog);
    FOperationDialog.SetOperation(nullptr, 0);
    if (result != QDialog::Accepted)
        return;
    // On OK the dialog has already stored the operation in FCommand, so only the displays remain
    // to be brought up to date.
    FillDebugList();
    ShowCommand();
}

} // namespace vx
