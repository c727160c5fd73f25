// Adding and editing one row: the palette, the command's dialog and the target choice of a jump.
#include "plov/gui/PlovWare.h"

#include "platform/Windows1252.h"
#include "plov/PlovPrompt.h"
#include "plov/gui/PlovWareComment.h"
#include "plov/gui/PlovWareSelectCommand.h"
#include "plov/gui/PlovWareVarTable.h"
#include "ui/ModalRun.h"

#include <QLineEdit>

namespace vx {

namespace {

// The plain jump has no settings of its own, so adding or editing it skips the dialogs and goes
// straight to the choice of a target.
constexpr std::uint8_t PlainJumpId = 1;

std::string NotImplemented(const char* what, std::uint8_t commandId)
{
    return std::string(what) + " has not been implemented for CommandID: " + std::to_string(commandId);
}

} // namespace

void TPlovWare::SetCommandDialog(std::uint8_t commandId, TCommandDialog dialog)
{
    // An id beyond the table is dropped without notice, and HasCommandDialog then answers false
    // for it.
    if (commandId < FCommandDialogs.size())
        FCommandDialogs[commandId] = std::move(dialog);
}

void TPlovWare::SetRemarkDialog(TPlovWareComment* dialog)
{
    FRemarkDialog = dialog;
}

void TPlovWare::SetUserRegisterDialog(TPlovWareVarTable* dialog)
{
    FUserRegisterDialog = dialog;
}

TElementCells TPlovWare::NewCells(std::uint8_t)
{
    return TElementCells{};
}

bool TPlovWare::HasCommandDialog(std::uint8_t commandId) const
{
    // The remark's dialog is kept outside the table because it edits a text instead of cells, so
    // the table is not consulted for this id.
    if (commandId == RemarkCommandId)
        return !FRemarkDialog.isNull();
    return commandId < FCommandDialogs.size() && !FCommandDialogs[commandId].Dialog.isNull();
}

// HasCommandDialog must have been true for the id, since the table is indexed and the dialog
// dereferenced here without a check. Prepare runs for adding and editing alike, and before Load,
// while Load runs only when there are stored cells to show.
bool TPlovWare::RunCommandDialog(std::uint8_t commandId, TElementCells& cells, bool editing)
{
    const TCommandDialog& entry = FCommandDialogs[commandId];
    if (entry.Prepare)
        entry.Prepare();
    if (editing && entry.Load)
        entry.Load(cells);
    // The pointer is tested again because the dialog can be destroyed while its modal loop runs,
    // and Save must not run after that.
    if (RunModal(*entry.Dialog) != QDialog::Accepted || !entry.Dialog)
        return false;
    // Read into a copy: a dialog that throws on its input leaves the cells as they were.
    TElementCells saved = cells;
    if (entry.Save)
        entry.Save(saved);
    cells = saved;
    return true;
}

bool TPlovWare::RunRemarkDialog(std::string& remark, bool editing)
{
    // The stored remark holds Windows-1252 bytes, so it is decoded before Qt reads it as UTF-8.
    if (editing)
        FRemarkDialog->Comment()->setText(QString::fromStdString(DecodeWindows1252(remark)));
    if (RunModal(*FRemarkDialog) != QDialog::Accepted || !FRemarkDialog)
        return false;
    remark = FRemarkDialog->Remark();
    return true;
}

void TPlovWare::AddElement(int index)
{
    if (!IsRowIndex(index))
        return;
    const int result = RunModal(FPalette);
    // A rejected dialog returns 0, and the palette's results lie one above the command ids: 2
    // selects command 1, the plain jump.
    if (result < 1 || result > CommandCount)
        return;
    const auto command = static_cast<std::uint8_t>(result - 1);
    const auto at = static_cast<std::uint16_t>(index);
    TElementCells cells = NewCells(command);
    if (command == RemarkCommandId && HasCommandDialog(command)) {
        std::string remark;
        if (!RunRemarkDialog(remark, false))
            return;
        Program().SetRemark(at, remark);
        Redraw();
        MarkChanged();
        return;
    }
    // A command without a dialog is still stored, with its blank cells, and the message comes
    // afterwards. EditElement differs here: it shows the message and changes nothing. A remark
    // whose dialog is not set also ends up in this branch.
    if (command != PlainJumpId && !HasCommandDialog(command)) {
        Program().SetElement(at, command, cells);
        Redraw();
        MarkChanged();
        FState->Prompt().ShowMessage(NotImplemented("Add", command));
        return;
    }
    if (command != PlainJumpId && !RunCommandDialog(command, cells, false))
        return;
    if (GetHasJump(command)) {
        // The new jump points at itself until its target is clicked.
        StartJumpTargetChoice(index, command);
        WriteJumpTarget(cells, at);
    }
    Program().SetElement(at, command, cells);
    Redraw();
    MarkChanged();
}

void TPlovWare::EditElement(int index)
{
    std::uint8_t command = 0;
    // A row that holds no element yet is treated as an addition, so callers need not tell the two
    // cases apart.
    if (!ElementAt(index, command)) {
        AddElement(index);
        return;
    }
    if (command == 0)
        return;
    const auto at = static_cast<std::uint16_t>(index);
    if (command == PlainJumpId) {
        StartJumpTargetChoice(index, command);
    } else if (!HasCommandDialog(command)) {
        FState->Prompt().ShowMessage(NotImplemented("Edit", command));
        return;
    } else if (command == RemarkCommandId) {
        std::string remark = Program().GetRemark(at);
        if (!RunRemarkDialog(remark, true))
            return;
        Program().SetRemark(at, remark);
    } else {
        TElementCells cells{};
        // The dialog starts from the stored cells, so a cell that its Save does not write goes
        // back unchanged.
        Program().CopyElementCells(at, command, cells);
        if (!RunCommandDialog(command, cells, true))
            return;
        Program().SetElement(at, command, cells);
    }
    ShowRowOfIndex(index);
    MarkChanged();
}

void TPlovWare::ShowRowOfIndex(int index)
{
    // Rows outside the view are skipped: with FTopIndex 20 and FRowCount 10, index 25 is drawn as
    // row 5 and index 30 not at all.
    const int row = index - FTopIndex;
    if (row >= 0 && row < FRowCount)
        ShowRow(row, index);
}

} // namespace vx
