/*
 * Turns the cells of one graphic program element into calls on the code emitter. Generate picks a
 * handler by command ID; the handler walks the cells with a cursor through Scaled, Truncated,
 * Rounded and Byte, which set the shared FDamaged flag when the cells run out. Handlers read their
 * values in stored order and test the flag before emitting, so one test covers several reads.
 * Calculator and comparison elements go to their own command objects, whose loaded state is then
 * checked against the program's variable table.
 */
#include "plov/CodeGenerator.h"

#include "plov/CalcCmd.h"
#include "plov/CellNumber.h"
#include "plov/CompCmd.h"
#include "plov/PlovCode.h"
#include "plov/ValueCell.h"

#include "platform/Numbers.h"

#include <algorithm>
#include <array>

namespace vx {

namespace {

// The registers whose units the move values are entered in.
constexpr std::uint16_t DistanceScaleRegister = 3;
constexpr std::uint16_t VelocityScaleRegister = 5;
constexpr std::uint16_t AccelerationScaleRegister = 6;
// The largest element number that the 16-bit signed parameters of the emitter calls can carry.
constexpr std::int16_t MaxElement = 0x7FFF;

bool IsStepperFamily(int family)
{
    return family == 1 || family == 17;
}

} // namespace

TCodeGenerator::TCodeGenerator(TPlovCode& code, CGraphicProgram& program, CCalcCmd& calculator,
                               CCompCmd& comparison, int motorFamily)
    : FCode(code), FProgram(program), FCalculator(calculator), FComparison(comparison), FMotorFamily(motorFamily)
{
}

// The target is stored as a zero-based index, high byte first, while code uses numbers from 1:
// cells 1 and 4 give 256 + 4 + 1 = 261. The largest stored index would give 65536, so the result
// is capped before the cast. Both at and at + 1 have to be valid cells, as nothing is checked
// here.
std::int16_t TCodeGenerator::TargetElement(const TElementCells& cells, std::size_t at)
{
    const int target = cells[at] * 256 + cells[at + 1] + 1;
    return static_cast<std::int16_t>(std::min<int>(target, MaxElement));
}

int TCodeGenerator::ComparisonOperator(std::uint8_t index)
{
    static constexpr std::array<int, 6> Operators = {opEqual, opLess, opGreater, opLessOrEqual, opGreaterOrEqual,
                                                     opNotEqual};
    return index < Operators.size() ? Operators[index] : -1;
}

int TCodeGenerator::ModeOfIndex(std::uint8_t index, int motorFamily)
{
    // Gear is mode 3 on the stepper families; index 7 is the analogue torque (direct) mode.
    static constexpr std::array<int, 8> Modes = {0, 1, 2, 5, 16, 17, 21, 4};
    if (index >= Modes.size())
        return -1;
    // Index 3 is the one entry that depends on the family: 5 from the table, 3 here.
    if (index == 3 && IsStepperFamily(motorFamily))
        return 3;
    return Modes[index];
}

// A value of 10 with a scale of 0.5 gives 20. The unit byte stored beside the value selects the
// scale, so the same number in another unit can yield another result.
std::int32_t TCodeGenerator::Scaled(const TElementCells& cells, std::size_t& cursor, std::uint16_t reg)
{
    std::uint8_t unit = 0;
    double value = 0.0;
    if (!ReadValueCell(cells, cursor, unit, value)) {
        FDamaged = true;
        return 0;
    }
    const double scale = FProgram.Catalogue().GetScale(reg, static_cast<short>(unit));
    // The unsigned casts keep the low 32 bits of the 64-bit result, so -1 stays -1 and a larger
    // number wraps.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(RoundToInt64(value / scale))));
}

// The unit byte is read to keep the cursor in step but has no effect on the result.
std::int32_t TCodeGenerator::Truncated(const TElementCells& cells, std::size_t& cursor)
{
    std::uint8_t unit = 0;
    double value = 0.0;
    if (!ReadValueCell(cells, cursor, unit, value)) {
        FDamaged = true;
        return 0;
    }
    return TruncateToInt32(value);
}

std::int32_t TCodeGenerator::Rounded(const TElementCells& cells, std::size_t& cursor)
{
    std::uint8_t unit = 0;
    double value = 0.0;
    if (!ReadValueCell(cells, cursor, unit, value)) {
        FDamaged = true;
        return 0;
    }
    return RoundHalfAway(value);
}

// The cursor moves on success only. A zero returned here can be real data, so callers have to look
// at FDamaged.
std::uint8_t TCodeGenerator::Byte(const TElementCells& cells, std::size_t& cursor)
{
    if (cursor >= cells.size()) {
        FDamaged = true;
        return 0;
    }
    return cells[cursor++];
}

void TCodeGenerator::GenerateInputJump(std::int16_t e, const TElementCells& cells)
{
    const std::int16_t target = TargetElement(cells);
    // Bit 0 of cell 2 chooses between several inputs and one. For several, ten level bits and ten
    // mask bits are packed back to back from cell 3 on. Cells 0x01, 0x07, 0x82 give levels 1 + 256
    // * 3 = 769, mask 1 + 64 * 2 = 129 and, from the top bit, a true flag.
    if (cells[2] & 1) {
        const auto levels = static_cast<std::uint16_t>(cells[3] + 256 * (cells[4] & 3));
        const auto mask = static_cast<std::uint16_t>((cells[4] >> 2) + 64 * (cells[5] & 0x0F));
        FCode.EmitInputsJump(e, target, (cells[5] & 0x80) != 0, levels, mask);
    } else {
        // A cell 3 of 0x0D splits into 3 from bits 2 to 5 and 1 from bits 0 and 1.
        FCode.EmitInputJump(e, target, static_cast<std::uint8_t>((cells[3] >> 2) & 0x0F),
                            static_cast<std::uint8_t>(cells[3] & 3));
    }
}

// Uses the packing of GenerateInputJump two cells earlier, since a wait stores no jump target. A
// change to the bit layout has to be made in both.
void TCodeGenerator::GenerateWaitInputs(std::int16_t e, const TElementCells& cells)
{
    if (cells[0] & 1) {
        const auto levels = static_cast<std::uint16_t>(cells[1] + 256 * (cells[2] & 3));
        const auto mask = static_cast<std::uint16_t>((cells[2] >> 2) + 64 * (cells[3] & 0x0F));
        FCode.EmitWaitInputs(e, (cells[3] & 0x80) != 0, levels, mask);
    } else {
        FCode.EmitWaitInput(e, static_cast<std::uint8_t>((cells[1] >> 2) & 0x0F), static_cast<std::uint8_t>(cells[1] & 3));
    }
}

// Serves set-output elements and also the tail of a move of kind 2, which passes the cursor left
// after its own values.
void TCodeGenerator::GenerateSetOutput(std::int16_t e, const TElementCells& cells, std::size_t start)
{
    std::size_t cursor = start;
    const std::uint8_t several = Byte(cells, cursor);
    const std::uint8_t setting = Byte(cells, cursor);
    if (FDamaged)
        return;
    if (several != 0) {
        const std::uint8_t mask = Byte(cells, cursor);
        if (FDamaged)
            return;
        // The mask says which outputs change and the setting gives their new state. Setting 0x05
        // with mask 0x07 sets outputs 0 and 2 to 1 and output 1 to 0, and leaves outputs 3 to 7
        // alone.
        for (std::uint8_t n = 0; n < 8; ++n)
            if (mask & (1U << n))
                FCode.EmitSetOutput(e, n, (setting >> n) & 1, 0);
        return;
    }
    // Bits 0 to 2 are the output and bits 3 and 4 the kind: 0x13 is output 3 with kind 2. Kinds 0
    // and 1 are complete here; kinds 2 and 3 have a length in the next value cell.
    const auto output = static_cast<std::uint8_t>(setting & 7);
    const int kind = (setting >> 3) & 3;
    if (kind < 2) {
        FCode.EmitSetOutput(e, output, kind, 0);
        return;
    }
    const std::int32_t length = Truncated(cells, cursor);
    if (!FDamaged)
        FCode.EmitSetOutput(e, output, kind, length);
}

// Cell 0 packs the kind in bits 0 to 2 and three flags above it: 0x28 is kind 0 with the distance
// taken from a register and a wait at the end. Acceleration, velocity and distance follow in that
// order for each kind, so they are read before the switch. The emitter takes them in a different
// order, with the distance first in most calls.
void TCodeGenerator::GenerateMove(std::int16_t e, const TElementCells& cells)
{
    const std::uint8_t header = cells[0];
    const int kind = header & 7;
    const bool fromRegister = (header & 0x08) != 0;
    const bool secondFromRegister = (header & 0x10) != 0;
    const bool wait = (header & 0x20) != 0;
    std::size_t cursor = 1;
    const std::int32_t acceleration = Scaled(cells, cursor, AccelerationScaleRegister);
    const std::int32_t velocity = Scaled(cells, cursor, VelocityScaleRegister);
    // A register index names a variable and is taken as it stands.
    const std::int32_t distance = fromRegister ? Truncated(cells, cursor) : Scaled(cells, cursor, DistanceScaleRegister);
    const bool endless = FProgram.GetProgramMode() == pmEndlessRelative;
    switch (kind) {
    case 0:
    case 2:
        if (FDamaged)
            return;
        FCode.EmitMoveRelative(e, distance, acceleration, velocity, fromRegister);
        // Kind 2 waits even without the wait flag, so that the output is set after the move has
        // ended.
        if (wait || kind == 2) {
            if (endless)
                FCode.EmitWaitInPositionEndless(e);
            else
                FCode.EmitWaitInPosition(e);
        }
        // The output cells are read after the move is emitted, so damage found there leaves the
        // move and its wait in the code.
        if (kind == 2)
            GenerateSetOutput(e, cells, cursor);
        return;
    // The second distance and velocity follow the first three values. The wait is emitted whatever
    // the wait flag says.
    case 1: {
        const std::int32_t change =
            secondFromRegister ? Truncated(cells, cursor) : Scaled(cells, cursor, DistanceScaleRegister);
        const std::int32_t newVelocity = Scaled(cells, cursor, VelocityScaleRegister);
        if (FDamaged)
            return;
        FCode.EmitMoveChangeVelocity(e, distance, acceleration, velocity, fromRegister, change, newVelocity,
                                     secondFromRegister);
        FCode.EmitWaitInPosition(e);
        return;
    }
    case 3:
        if (FDamaged)
            return;
        FCode.EmitMoveAbsolute(e, distance, acceleration, velocity, fromRegister);
        if (wait)
            FCode.EmitWaitInPosition(e);
        return;
    // The wait flag has no effect for this kind. The sensor byte is split like the single input of
    // GenerateInputJump.
    case 4: {
        const std::int32_t safety =
            secondFromRegister ? Truncated(cells, cursor) : Scaled(cells, cursor, DistanceScaleRegister);
        const std::uint8_t sensor = Byte(cells, cursor);
        if (FDamaged)
            return;
        FCode.EmitMoveToSensor(e, safety, secondFromRegister, acceleration, velocity, distance, fromRegister,
                               static_cast<std::uint8_t>((sensor >> 2) & 0x0F), static_cast<std::uint8_t>(sensor & 3));
        return;
    }
    default:
        return;
    }
}

void TCodeGenerator::GenerateSetRegister(std::int16_t e, const TElementCells& cells)
{
    // Cell 12 counts as the high byte only when cells 10 and 11 are bitwise complements. With 4 in
    // cell 0, 0x5A and 0xA5 in cells 10 and 11, and 1 in cell 12, the number is 4 + 256 = 260.
    int number = cells[0];
    if ((cells[10] ^ cells[11]) == 0xFF)
        number += 256 * cells[12];
    std::size_t cursor = 1;
    // Numbers below 255 are registers and take a scaled value. From 255 on the low byte is a
    // variable address, so 260 is variable 4, and its value is rounded without a scale.
    if (number < 255) {
        const std::int32_t value = Scaled(cells, cursor, static_cast<std::uint16_t>(number));
        if (!FDamaged)
            FCode.EmitSetRegister(e, static_cast<std::uint8_t>(number), value);
    } else {
        const std::int32_t value = Rounded(cells, cursor);
        if (!FDamaged)
            FCode.EmitSetVariable(e, static_cast<std::uint8_t>(number & 0xFF), value);
    }
}

// Cells 0 and 1 are the target, cell 2 the register, cell 3 the comparison index, and the value
// starts at cell 4. The register is loaded before the constant, so the register is the left
// operand of the comparison.
void TCodeGenerator::GenerateRegisterJump(std::int16_t e, const TElementCells& cells)
{
    const std::int16_t target = TargetElement(cells);
    const std::uint8_t reg = cells[2];
    const int op = ComparisonOperator(cells[3]);
    std::size_t cursor = 4;
    const std::int32_t value = Scaled(cells, cursor, reg);
    if (FDamaged)
        return;
    FCode.EmitLoadStore(e, false, false, reg, AutoType);
    FCode.EmitLoadImmediate(e, value, AutoType);
    if (op >= 0)
        FCode.EmitMathOp(e, static_cast<std::uint8_t>(op), AutoType, AutoType);
    FCode.EmitJump(e, jkIfTrue, target, 0);
}

void TCodeGenerator::GenerateWaitRegister(std::int16_t e, const TElementCells& cells)
{
    const std::uint8_t reg = cells[0];
    // Number 255 stands for a variable here, and its scale is looked up under 256 + 255 = 511.
    const bool variable = reg == 255;
    const int op = ComparisonOperator(cells[1]);
    std::size_t cursor = 2;
    const std::uint16_t scaleRegister = variable ? static_cast<std::uint16_t>(256 + reg) : reg;
    const std::int32_t value = Scaled(cells, cursor, scaleRegister);
    if (FDamaged)
        return;
    FCode.EmitLoadStore(e, false, variable, reg, AutoType);
    FCode.EmitLoadImmediate(e, value, AutoType);
    if (op >= 0)
        FCode.EmitMathOp(e, static_cast<std::uint8_t>(op), AutoType, AutoType);
    // Jumps to the element's own number while the comparison is false, so the load and the
    // comparison repeat until it holds.
    FCode.EmitJump(e, jkIfFalse, e, 0);
}

void TCodeGenerator::GenerateBinary(std::int16_t e, const TElementCells& cells)
{
    const std::size_t count = cells[0];
    // Cell 0 is not part of the code, so the count may be at most one less than the number of
    // cells.
    if (count > cells.size() - 1) {
        FDamaged = true;
        return;
    }
    FCode.EmitRaw(e, cells.data() + 1, count);
}

bool TCodeGenerator::VariableStartsAt(std::uint8_t address) const
{
    const SVarElem* variable = FProgram.VarTable().FindByAddress(address);
    // The address has to equal the variable's first one; an address that merely falls inside a
    // variable does not count.
    return variable != nullptr && variable->Address == address;
}

// Compile has already emitted the code when the operands are checked, so UndefinedVariable does
// not mean that nothing was written. The first operand without a variable ends the check and is
// the one reported.
SElementCodeResult TCodeGenerator::GenerateCalculator(std::int16_t e, const TElementCells& cells)
{
    if (!FCalculator.Compile(&FCode, static_cast<std::uint16_t>(e), cells, &FProgram.Catalogue()))
        return {EElementCode::Damaged};
    for (int i = 0; i < FCalculator.GetCount(); ++i) {
        const SCalcOperation& operation = FCalculator.GetOperation(i);
        if (operation.Type != cotLoadVar && operation.Type != cotStoreVar)
            continue;
        // Has to cut the value just as CCalcCmd::CompileOperation does, or the address checked
        // would differ from the one emitted.
        const auto address = static_cast<std::uint8_t>(TruncateToInt32(operation.Value) & 0xFF);
        if (!VariableStartsAt(address))
            return {EElementCode::UndefinedVariable, address};
    }
    return {};
}

// Works like GenerateCalculator: code first, then operand A and operand B are checked, so A is
// reported when both are undefined.
SElementCodeResult TCodeGenerator::GenerateComparison(std::int16_t e, const TElementCells& cells)
{
    if (!FComparison.Compile(&FCode, static_cast<std::uint16_t>(e), cells, &FProgram.Catalogue()))
        return {EElementCode::Damaged};
    for (const std::uint16_t reg : {FComparison.GetRegisterA(), FComparison.GetRegisterB()})
        if (FComparison.IsVariable(reg) && !VariableStartsAt(FComparison.AddressOf(reg)))
            return {EElementCode::UndefinedVariable, FComparison.AddressOf(reg)};
    return {};
}

SElementCodeResult TCodeGenerator::Generate(const ProgramElement& element)
{
    // Element numbers in the code start at 1, in step with the extra 1 in TargetElement.
    const auto e = static_cast<std::int16_t>(element.Index + 1);
    const TElementCells& cells = element.Cells;
    // Cleared here and nowhere else, so that damage in one element does not silence the next.
    FDamaged = false;
    switch (element.CommandId) {
    case 0:
    case 9:
        return {};
    case 1:
        FCode.EmitGoto(e, TargetElement(cells));
        break;
    case 2:
        GenerateInputJump(e, cells);
        break;
    case 3:
        GenerateMove(e, cells);
        break;
    case 4: {
        std::size_t cursor = 1;
        const std::int32_t value = Truncated(cells, cursor);
        if (!FDamaged)
            FCode.EmitSetPosition(e, (cells[0] & 1) != 0, value);
        break;
    }
    case 5:
        FCode.EmitSavePosition(e, cells[0]);
        break;
    case 6:
        GenerateSetOutput(e, cells, 0);
        break;
    case 7:
        // Cell 0 selects mode 12, 13 or 14; a value above 2 emits nothing and still returns Done.
        // The mode is set before register 3 is written, and the wait for mode 2 comes last.
        if (cells[0] <= 2) {
            FCode.EmitSetMode(e, 12 + cells[0]);
            FCode.EmitSetRegister(e, 3, 0);
            FCode.EmitWaitMode(e, 2);
        }
        break;
    case 8: {
        std::size_t cursor = 0;
        const std::int32_t ms = Truncated(cells, cursor);
        if (!FDamaged) {
            // The delay occupies timer 1: the element starts it and at once waits for it.
            FCode.EmitStartTimer(e, 1, ms);
            FCode.EmitWaitTimer(e, 1);
        }
        break;
    }
    case 10:
        GenerateSetRegister(e, cells);
        break;
    case 11:
        GenerateRegisterJump(e, cells);
        break;
    case 12:
        // An index without a mode emits nothing and returns Done, not Damaged.
        if (const int mode = ModeOfIndex(cells[0], FMotorFamily); mode >= 0)
            FCode.EmitSetMode(e, mode);
        break;
    case 13:
        GenerateWaitInputs(e, cells);
        break;
    case 14:
        GenerateWaitRegister(e, cells);
        break;
    case 15: {
        std::size_t cursor = 0;
        const std::int32_t command = Truncated(cells, cursor);
        if (!FDamaged)
            FCode.EmitFastCommand(e, static_cast<std::uint8_t>(command & 0xFF));
        break;
    }
    case 16:
        GenerateBinary(e, cells);
        break;
    case 17:
        return GenerateCalculator(e, cells);
    case 18:
        return GenerateComparison(e, cells);
    default:
        return {EElementCode::UnknownCommand};
    }
    return {FDamaged ? EElementCode::Damaged : EElementCode::Done};
}

} // namespace vx
