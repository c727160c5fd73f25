/*
 * Keeps a list of calculator operations, converts it to and from element cells, and emits code for
 * it. The cells hold the count, the precision and then one value cell per operation, whose flag
 * byte is the operation type. Compile first replaces the object's list through Load and then emits
 * the operations in order, so the list of the last compiled element can be read back afterwards.
 * The catalogue supplies the operand sizes and stays set between calls.
 */
#include "plov/CalcCmd.h"

#include "plov/CellNumber.h"
#include "plov/PlovCode.h"
#include "plov/PlovParmListEx.h"
#include "plov/ValueCell.h"

namespace vx {

void CCalcCmd::Reset()
{
    FPrecision = 3;
    FOperations.fill({});
    FCount = 0;
}

void CCalcCmd::AddOperation(CalcOperationType type, double value)
{
    if (FCount >= MaxOperations)
        return;
    FOperations[FCount] = {type, value};
    ++FCount;
}

void CCalcCmd::SetOperation(int row, CalcOperationType type, double value, bool last)
{
    if (row < 0 || row >= MaxOperations)
        return;
    FOperations[static_cast<std::size_t>(row)] = {type, value};
    if (last)
        FCount = static_cast<std::uint8_t>(row + 1);
}

bool CCalcCmd::Save(TElementCells& cells) const
{
    cells[0] = FCount;
    cells[1] = static_cast<std::uint8_t>(FPrecision & 3);
    std::size_t cursor = 2;
    for (std::uint8_t i = 0; i < FCount; ++i) {
        const SCalcOperation& operation = FOperations[i];
        if (!WriteValueCell(cells, cursor, static_cast<std::uint8_t>(operation.Type), operation.Value)) {
            // Cell 0 already holds the full count; it drops to the i operations that fitted, so
            // that a later Load stops after them.
            cells[0] = i;
            return false;
        }
    }
    return true;
}

bool CCalcCmd::Load(const TElementCells& cells)
{
    Reset();
    const int wanted = cells[0] < MaxOperations ? cells[0] : MaxOperations;
    FPrecision = cells[1] & 3;
    std::size_t cursor = 2;
    for (int i = 0; i < wanted; ++i) {
        std::uint8_t flag = 0;
        double value = 0.0;
        if (!ReadValueCell(cells, cursor, flag, value))
            return false;
        FOperations[FCount] = {flag, value};
        ++FCount;
    }
    return true;
}

void CCalcCmd::CompileOperation(TPlovCode& code, std::int16_t record, const SCalcOperation& operation) const
{
    const std::int32_t v = TruncateToInt32(operation.Value);
    // The low byte selects the register or variable: 300 is 0x12C, which gives 44.
    const auto number = static_cast<std::uint8_t>(v & 0xFF);
    switch (operation.Type) {
    case cotLoadImm:
        code.EmitLoadImmediate(record, v, FPrecision);
        return;
    case cotOperator:
        code.EmitMathOp(record, static_cast<std::uint8_t>(v), AutoType, AutoType);
        return;
    case cotLoadReg:
    case cotStoreReg:
    case cotLoadVar:
    case cotStoreVar:
        break;
    default:
        return;
    }
    const bool variable = operation.Type == cotLoadVar || operation.Type == cotStoreVar;
    const bool store = operation.Type == cotStoreReg || operation.Type == cotStoreVar;
    const int size = FCatalogue->GetSizeClass(static_cast<std::uint16_t>(FCatalogue->GetRegisterNumber(number, variable)));
    // The calculation runs at size class FPrecision, so a store converts before it and a load
    // converts after it. With precision 3 and an operand of class 1, a load is followed by a
    // conversion from 1 to 3, and a store is preceded by one from 3 to 1.
    if (store) {
        if (size != FPrecision)
            code.EmitMathOp(record, opConvertSize, FPrecision, size);
        code.EmitLoadStore(record, true, variable, number, size);
    } else {
        code.EmitLoadStore(record, false, variable, number, size);
        if (size != FPrecision)
            code.EmitMathOp(record, opConvertSize, size, FPrecision);
    }
}

bool CCalcCmd::Compile(TPlovCode* code, std::uint16_t recordNumber, const TElementCells& cells,
                       CPlovParmListEx* catalogue)
{
    if (code == nullptr || recordNumber == 0)
        return false;
    // Runs before the catalogue check, so a Compile that fails from here on has still replaced the
    // operations and the precision.
    const bool loaded = Load(cells);
    if (catalogue != nullptr)
        FCatalogue = catalogue;
    if (!loaded || FCatalogue == nullptr)
        return false;
    for (std::uint8_t i = 0; i < FCount; ++i)
        CompileOperation(*code, static_cast<std::int16_t>(recordNumber), FOperations[i]);
    return true;
}

} // namespace vx
