/*
 * Keeps a program as a list of elements sorted by row index, in which empty rows have no entry.
 * Find does a binary search, so changes to the list must keep the indices sorted and unique.
 * Inserting or deleting a row shifts the later elements and the jump targets stored in their cells
 * together. Edits mark the jump lanes dirty, and GetJumpInfo rebuilds them when next asked. A
 * binary program is held apart from the elements.
 */
#include "plov/GraphicProgram.h"

#include "plov/CommandTable.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace vx {

namespace {

constexpr std::uint16_t LastRow = std::numeric_limits<std::uint16_t>::max();

bool HasJump(const ProgramElement& element)
{
    return GetHasJump(element.CommandId) == 1;
}

} // namespace

ProgramElement* CGraphicProgram::Find(std::uint16_t index)
{
    // Shares the const search; the cast is valid because this object is not const here.
    return const_cast<ProgramElement*>(std::as_const(*this).Find(index));
}

const ProgramElement* CGraphicProgram::Find(std::uint16_t index) const
{
    const auto it = std::lower_bound(FElements.begin(), FElements.end(), index,
                                     [](const ProgramElement& e, std::uint16_t i) { return e.Index < i; });
    // lower_bound gives the first element at or after the index, so an empty row yields a later
    // element and needs the equality test. The pointer lasts until an element is inserted or
    // erased.
    return it != FElements.end() && it->Index == index ? &*it : nullptr;
}

void CGraphicProgram::SetElement(std::uint16_t index, std::uint8_t commandId, std::span<const std::uint8_t> cells)
{
    FLanesDirty = 1;
    // The caller passed the element's own cells, which already hold the data; only the command
    // changes and the remark stays.
    if (ProgramElement* element = Find(index); element && cells.data() == element->Cells.data()) {
        element->CommandId = commandId;
        return;
    }
    // Copied first: the cells may belong to another element, which the insertion moves.
    TElementCells copy{};
    // A shorter input leaves the remaining cells 0, and a longer one is cut at ElementCellCount.
    std::copy_n(cells.begin(), std::min(cells.size(), ElementCellCount), copy.begin());
    auto it = std::lower_bound(FElements.begin(), FElements.end(), index,
                               [](const ProgramElement& e, std::uint16_t i) { return e.Index < i; });
    if (it == FElements.end() || it->Index != index) {
        // Inserting at the lower bound keeps the list sorted.
        it = FElements.insert(it, ProgramElement{});
        it->Index = index;
    }
    it->CommandId = commandId;
    it->Cells = copy;
    it->Remark.clear();
}

void CGraphicProgram::SetRemark(std::uint16_t index, std::string_view text)
{
    SetElement(index, RemarkCommandId);
    // Set after SetElement, which creates the element if needed and clears its remark.
    Find(index)->Remark = text;
}

bool CGraphicProgram::RemoveElement(std::uint16_t index)
{
    const ProgramElement* element = Find(index);
    if (!element)
        return false;
    FElements.erase(FElements.begin() + (element - FElements.data()));
    FLanesDirty = 1;
    return true;
}

// The span points into the stored element, so it must not be used after the list changes. A remark
// returns true with an empty span.
bool CGraphicProgram::GetElement(std::uint16_t index, std::uint8_t& commandId,
                                 std::span<const std::uint8_t>& cells) const
{
    const ProgramElement* element = Find(index);
    commandId = element ? element->CommandId : 0;
    cells = {};
    if (!element)
        return false;
    if (element->CommandId != RemarkCommandId)
        cells = std::span<const std::uint8_t>(element->Cells.data(), GetCellCount(element->CommandId));
    return true;
}

std::string CGraphicProgram::GetRemark(std::uint16_t index) const
{
    const ProgramElement* element = Find(index);
    return element && element->CommandId == RemarkCommandId ? element->Remark : std::string();
}

// Copies the whole cell array, so the result stays valid after edits. On false the cells are
// untouched, but commandId still tells a remark from an empty row, for which it is 0.
bool CGraphicProgram::CopyElementCells(std::uint16_t index, std::uint8_t& commandId, TElementCells& cells) const
{
    const ProgramElement* element = Find(index);
    commandId = element ? element->CommandId : 0;
    if (!element || element->CommandId == RemarkCommandId || GetCellCount(element->CommandId) == 0)
        return false;
    cells = element->Cells;
    return true;
}

std::uint16_t CGraphicProgram::GetLastIndex() const
{
    // 0 stands both for an empty program and for one whose last element is in row 0.
    return FElements.empty() ? 0 : FElements.back().Index;
}

void CGraphicProgram::DeleteElementAt(std::uint16_t index)
{
    FLanesDirty = 1;
    // The row may be empty; the later rows move up regardless.
    RemoveElement(index);
    for (ProgramElement& element : FElements) {
        if (element.Index > index)
            --element.Index;
        if (HasJump(element)) {
            const std::uint16_t target = ReadJumpTarget(element.Cells);
            // Deleting row 5 turns target 8 into 7. Target 5 stays and then means the row that
            // moved up into its place.
            if (target > index)
                WriteJumpTarget(element.Cells, target - 1);
        }
    }
}

bool CGraphicProgram::InsertElementAt(std::uint16_t index)
{
    // Row 65535 has no row after it: moving it would wrap to row 0.
    for (const ProgramElement& element : FElements) {
        // The whole list is checked before the first change, so a refused insertion leaves the
        // program as it was.
        if (element.Index == LastRow)
            return false;
        if (HasJump(element) && ReadJumpTarget(element.Cells) == LastRow)
            return false;
    }
    FLanesDirty = 1;
    for (ProgramElement& element : FElements) {
        if (element.Index >= index)
            ++element.Index;
        if (HasJump(element)) {
            const std::uint16_t target = ReadJumpTarget(element.Cells);
            // A jump to the insertion row follows its old destination: inserting at 5 turns target
            // 5 into 6 and leaves 4 alone.
            if (target >= index)
                WriteJumpTarget(element.Cells, target + 1);
        }
    }
    return true;
}

void CGraphicProgram::RebuildJumpLanes()
{
    // A jump may point beyond the last element, so the row count covers the targets too. The
    // indices start at 0, hence rows + 1 below.
    int rows = GetLastIndex();
    for (const ProgramElement& element : FElements) {
        if (HasJump(element))
            rows = std::max<int>(rows, ReadJumpTarget(element.Cells));
    }
    FJumpLines.Reset(rows + 1);
    for (const ProgramElement& element : FElements) {
        if (HasJump(element))
            FJumpLines.SetJump(element.Index, ReadJumpTarget(element.Cells));
    }
    // Runs after the loop, so the layout sees the jumps together.
    FJumpLines.LayoutJumpLanes();
    FLanesDirty = 0;
}

bool CGraphicProgram::GetJumpInfo(std::uint16_t index, std::uint16_t& target, std::uint16_t& lane)
{
    // The lanes are laid out here on demand, so a series of edits costs one rebuild. Target and
    // lane stay unchanged when the row has no jump.
    if (FLanesDirty)
        RebuildJumpLanes();
    const ProgramElement* element = Find(index);
    if (!element || !HasJump(*element))
        return false;
    target = ReadJumpTarget(element->Cells);
    lane = static_cast<std::uint16_t>(FJumpLines.GetLane(index));
    return true;
}

void CGraphicProgram::SetProgramMode(ProgramMode mode)
{
    // Drops the binary program whichever mode is set, so calling this after SetBinaryProgram loses
    // the bytes.
    FBinaryProgram.reset();
    FMode = mode;
}

void CGraphicProgram::SetBinaryProgram(const std::uint8_t* bytes, std::uint16_t length, std::uint16_t info)
{
    FBinaryInfo = info;
    // A null pointer counts as length 0 and stores an empty program, which still differs from
    // having none.
    FBinaryProgram.emplace(std::vector<std::uint8_t>(bytes, bytes + (bytes ? length : 0)));
    FMode = pmBinaryOnly;
}

std::string CGraphicProgram::GetRegisterName(int reg) const
{
    const auto number = static_cast<std::uint16_t>(reg);
    return reg < 255 ? FCatalogue.GetRegisterName(number) : FCatalogue.GetName(number, false);
}

} // namespace vx
