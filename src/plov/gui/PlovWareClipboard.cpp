// The keys of the row buttons and the editor's clipboard of one element. The clipboard lives in
// the editor only; a jump on it keeps its target in step with rows the keys insert and delete.
#include "plov/gui/PlovWare.h"

#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

namespace vx {

// Leaves target untouched and returns false when the clipboard is empty or its command has no
// jump.
bool TPlovWare::ClipTarget(std::uint16_t& target) const
{
    if (FClipCommand == 0 || !GetHasJump(FClipCommand))
        return false;
    target = ReadJumpTarget(FClipCells);
    return true;
}

// Writes into the cells unchecked, so call it only after ClipTarget has returned true.
void TPlovWare::SetClipTarget(std::uint16_t target)
{
    WriteJumpTarget(FClipCells, target);
}

void TPlovWare::CopyToClip(int index)
{
    // Emptied before the index is checked: copying from an invalid row leaves an empty clipboard,
    // not the former element. Command 0 is the mark of an empty one.
    FClipCommand = 0;
    FClipCells = {};
    FClipRemark.clear();
    if (!IsRowIndex(index))
        return;
    const auto at = static_cast<std::uint16_t>(index);
    Program().CopyElementCells(at, FClipCommand, FClipCells);
    // A remark's text is fetched apart from the cells, and PasteFromClip puts it back the same
    // way.
    if (FClipCommand == RemarkCommandId)
        FClipRemark = Program().GetRemark(at);
}

void TPlovWare::CutToClip(int index)
{
    // Checked before CopyToClip, which would otherwise empty the clipboard for an invalid row.
    if (!IsRowIndex(index))
        return;
    // Has to precede the deletion, after which the index stands for another row.
    CopyToClip(index);
    FollowDeleteWithChoice(index);
    Program().DeleteElementAt(static_cast<std::uint16_t>(index));
    MarkChanged();
    Redraw();
}

void TPlovWare::PasteFromClip(int index)
{
    if (FClipCommand == 0 || !IsRowIndex(index))
        return;
    const auto at = static_cast<std::uint16_t>(index);
    // A program whose last row is taken keeps everything, the clipboard included.
    if (!Program().InsertElementAt(at))
        return;
    // A pending jump at or below the new row has moved down with its row: source 4 becomes 5 after
    // a paste at 2. Without a pending choice the value is -1, and the test fails for any index
    // from 0 up.
    if (FJumpSource >= index)
        ++FJumpSource;
    if (FClipCommand == RemarkCommandId) {
        Program().SetRemark(at, FClipRemark);
    } else {
        // The insertion moved the row the copied jump points to, so the target moves before the
        // element is stored: target 10 pasted at row 7 becomes 11. The clipboard keeps the moved
        // target for the next paste. The upper limit stops 0xFFFF from wrapping to 0.
        std::uint16_t target = 0;
        if (ClipTarget(target) && target >= at && target < 0xFFFF)
            SetClipTarget(static_cast<std::uint16_t>(target + 1));
        Program().SetElement(at, FClipCommand, FClipCells);
    }
    MarkChanged();
    Redraw();
}

void TPlovWare::InsertEmptyRow(int index)
{
    // The row is inserted first; if the program refuses, neither the clipboard's target nor the
    // pending choice moves.
    if (!IsRowIndex(index) || !Program().InsertElementAt(static_cast<std::uint16_t>(index)))
        return;
    std::uint16_t target = 0;
    if (ClipTarget(target) && target >= index && target < 0xFFFF)
        SetClipTarget(static_cast<std::uint16_t>(target + 1));
    if (FJumpSource >= index)
        ++FJumpSource;
    MarkChanged();
    Redraw();
}

// As the program moves targets: only those after the row, so none goes below 0.
void TPlovWare::DeleteRow(int index)
{
    if (!IsRowIndex(index))
        return;
    std::uint16_t target = 0;
    // After deleting row 3, target 7 becomes 6, while target 3 stays and now means the row that
    // moved up.
    if (ClipTarget(target) && target > index)
        SetClipTarget(static_cast<std::uint16_t>(target - 1));
    FollowDeleteWithChoice(index);
    MarkChanged();
    Program().DeleteElementAt(static_cast<std::uint16_t>(index));
    Redraw();
}

// Acts on the row whose button received the key. The scrolling keys only work out a position,
// applied at the end; the editing keys do their work inside the switch.
void TPlovWare::RowKeyDown(QObject* button, QKeyEvent* key)
{
    const int row = RowOfButton(button);
    if (row < 0)
        return;
    const int index = FTopIndex + row;
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    int scrollTo = -1;
    switch (key->key()) {
    case Qt::Key_PageUp:
        // Pages by the number of visible rows and stops at the end of the scroll bar's range.
        scrollTo = std::max(FScrollBar->minimum(), FScrollBar->value() - FRowCount);
        break;
    case Qt::Key_PageDown:
        scrollTo = std::min(FScrollBar->maximum(), FScrollBar->value() + FRowCount);
        break;
    case Qt::Key_Home:
        scrollTo = FScrollBar->minimum();
        break;
    case Qt::Key_End:
        scrollTo = FScrollBar->maximum();
        break;
    case Qt::Key_Insert:
        // Shift is tested first, so it wins when Ctrl is held too.
        if (shift)
            PasteFromClip(index);
        else if (ctrl)
            CopyToClip(index);
        else
            InsertEmptyRow(index);
        break;
    case Qt::Key_Delete:
        // Ctrl makes no difference here: Ctrl+Delete deletes the row like the bare key.
        if (shift)
            CutToClip(index);
        else
            DeleteRow(index);
        break;
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_X:
        if (!ctrl)
            break;
        if (key->key() == Qt::Key_C)
            CopyToClip(index);
        else if (key->key() == Qt::Key_V)
            PasteFromClip(index);
        else
            CutToClip(index);
        break;
    default:
        break;
    }
    // Still -1 for every key that does not scroll.
    if (scrollTo < 0)
        return;
    FScrollBar->setValue(scrollTo);
    // Read back from the scroll bar, so the top row agrees with the position it accepted.
    FTopIndex = static_cast<std::uint16_t>(FScrollBar->value());
    Redraw();
}

} // namespace vx
