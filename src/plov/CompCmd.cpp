/*
 * Stores, loads and compiles a jump that depends on comparing two operands. The cells hold the
 * target in 0 and 1, then operand A, the operator and operand B, and Save and Load walk them with
 * one cursor in that order. Compile loads the cells into the object's fields and then emits code
 * from them, so it replaces the settings made before it.
 */
#include "plov/CompCmd.h"

#include "plov/CellNumber.h"
#include "plov/PlovCode.h"
#include "plov/PlovParmListEx.h"
#include "plov/ValueCell.h"

#include <algorithm>

namespace vx {

void CCompCmd::Reset()
{
    FPrecision = 3;
    FOperator = opEqual;
    FRegisterA = 3;
    FRegisterB = 3;
    FJumpTarget = 1;
}

bool CCompCmd::IsVariable(std::uint16_t reg) const
{
    return FCatalogue != nullptr ? FCatalogue->IsVariable(reg) : reg >= 256;
}

std::uint8_t CCompCmd::AddressOf(std::uint16_t reg) const
{
    // Without a catalogue the address is the low byte: variable 260 has address 4.
    return FCatalogue != nullptr ? FCatalogue->IndexToAddress(reg) : static_cast<std::uint8_t>(reg & 0xFF);
}

bool CCompCmd::SaveOperand(TElementCells& cells, std::size_t& cursor, std::uint16_t reg) const
{
    // The unit field of the value cell serves as the variable flag here, which LoadOperand reads
    // back.
    return WriteValueCell(cells, cursor, IsVariable(reg) ? 1 : 0, AddressOf(reg));
}

bool CCompCmd::Save(TElementCells& cells) const
{
    cells[0] = static_cast<std::uint8_t>(FJumpTarget >> 8);
    cells[1] = static_cast<std::uint8_t>(FJumpTarget & 0xFF);
    std::size_t cursor = 2;
    // The operator needs a cell of its own, so the cursor is checked before the write. On failure
    // the cells written so far stay changed.
    if (!SaveOperand(cells, cursor, FRegisterA) || cursor >= cells.size())
        return false;
    cells[cursor++] = static_cast<std::uint8_t>(FOperator);
    return SaveOperand(cells, cursor, FRegisterB);
}

bool CCompCmd::LoadOperand(const TElementCells& cells, std::size_t& cursor, std::uint16_t& reg) const
{
    std::uint8_t flag = 0;
    double value = 0.0;
    if (!ReadValueCell(cells, cursor, flag, value))
        return false;
    const auto number = static_cast<std::uint8_t>(TruncateToInt32(value) & 0xFF);
    const bool variable = flag != 0;
    // Reverses SaveOperand: flag 1 with number 4 gives 260 without a catalogue. The clamp keeps
    // the result within 16 bits. A value that cannot be read leaves reg as it was.
    const int reg32 = FCatalogue != nullptr ? FCatalogue->GetRegisterNumber(number, variable)
                                            : (variable ? 256 + number : number);
    reg = static_cast<std::uint16_t>(std::clamp(reg32, 0, 0xFFFF));
    return true;
}

bool CCompCmd::Load(const TElementCells& cells)
{
    // Fields that a failed load does not reach hold their defaults, not those of an earlier row.
    Reset();
    FJumpTarget = static_cast<std::uint16_t>(cells[0] * 256 + cells[1]);
    std::size_t cursor = 2;
    if (!LoadOperand(cells, cursor, FRegisterA) || cursor >= cells.size())
        return false;
    FOperator = cells[cursor++];
    return LoadOperand(cells, cursor, FRegisterB);
}

// Needs a catalogue, which Compile checks first. An operand of another size is converted to
// FPrecision, so both sides are compared in one size.
void CCompCmd::CompileOperand(TPlovCode& code, std::int16_t record, std::uint16_t reg) const
{
    const int size = FCatalogue->GetSizeClass(reg);
    const bool variable = IsVariable(reg);
    code.EmitLoadStore(record, false, variable, variable ? AddressOf(reg) : static_cast<std::uint8_t>(reg & 0xFF),
                       size);
    if (size != FPrecision)
        code.EmitMathOp(record, opConvertSize, size, FPrecision);
}

bool CCompCmd::Compile(TPlovCode* code, std::uint16_t recordNumber, const TElementCells& cells,
                       CPlovParmListEx* catalogue)
{
    Reset();
    // Set before Load, which resolves register numbers through it. A null argument keeps the
    // catalogue set earlier.
    if (catalogue != nullptr)
        FCatalogue = catalogue;
    const bool loaded = Load(cells);
    if (code == nullptr || recordNumber == 0 || !loaded || FCatalogue == nullptr)
        return false;
    const auto record = static_cast<std::int16_t>(recordNumber);
    CompileOperand(*code, record, FRegisterA);
    CompileOperand(*code, record, FRegisterB);
    code->EmitMathOp(record, static_cast<std::uint8_t>(FOperator), AutoType, AutoType);
    // The emitted target counts from 1, so stored 4 becomes 5, and it is capped at the largest
    // value the 16-bit signed parameter holds.
    const int target = std::min(FJumpTarget + 1, 0x7FFF);
    code->EmitJump(record, jkIfTrue, static_cast<std::int16_t>(target), 0);
    return true;
}

} // namespace vx
