/*
 * Turns a row's command ID and cells into one line of English. RowText fetches the element from
 * the program and passes it to DescribeElement, which picks the text by command ID and hands the
 * longer layouts to helpers. The helpers read values through a cursor that ReadValue advances, so
 * values must be read in stored order even where the sentence names them in another. Register and
 * unit names come from the program, and the motor family changes some mode and zero search texts.
 * Stored row, register and output numbers count from 0 and are shown from 1.
 */
#include "plov/CommandDescriber.h"

#include "plov/CellNumber.h"
#include "plov/ExpressionText.h"
#include "plov/GraphicProgram.h"
#include "plov/RealText.h"
#include "plov/ValueCell.h"

#include <array>

namespace vx {

namespace {

// Registers whose unit names the move text borrows for its distances, velocities and
// accelerations.
constexpr std::uint16_t DistanceRegister = 3;
constexpr std::uint16_t VelocityRegister = 5;
constexpr std::uint16_t AccelerationRegister = 6;

// Reads 0 past the last cell, so a record that starts near the end can be described without a
// range check by the caller.
std::uint8_t Cell(const TElementCells& cells, std::size_t at)
{
    return at < cells.size() ? cells[at] : 0;
}

// The big-endian target of cells 0 and 1 as a displayed row number: cells 1 and 4 hold 260 and
// give 261.
int Target(const TElementCells& cells)
{
    return cells[0] * 256 + cells[1] + 1;
}

// The operator cell is the index into the table; a value from 6 up gives an empty text.
const char* ConditionOperator(std::uint8_t op)
{
    static const char* const Texts[] = {"=", "<", ">", "<=", ">=", "<>"};
    return op < 6 ? Texts[op] : "";
}

// Uses the low eight bits only, as two digits with a leading zero: 10 gives "0A".
std::string Hex2(unsigned value)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    return {Digits[(value >> 4) & 0x0F], Digits[value & 0x0F]};
}

bool IsStepperFamily(int family)
{
    return family == 1 || family == 17;
}

bool HasAnalogueVelocityMode(int family)
{
    static constexpr int Families[] = {0, 6, 14, 22, 38, 46, 54, 70, 78, 86, 94, 102, 110, 118, 126};
    for (const int f : Families)
        if (f == family)
            return true;
    return false;
}

// The mask keeps the index within 0 to 31. The table must keep 32 texts, because a missing
// initialiser would be a null pointer that the caller appends to a string.
const char* SpecialFastVoxCommand(unsigned code)
{
    static const std::array<const char*, 32> Names = {
        "NOP (No operation)",
        "Reset error",
        "P_SOLL=0 and IN_POS=0",
        "P_IST=0",
        "P_FNC=0 and IN_POS=0",
        "V_SOLL=0",
        "T_SOLL=0",
        "IN_POS flag=0",
        "Move to P_IST + P7 (rel. mode)",
        "Move to P_IST + P8 (rel. mode)",
        "Use rapid communication",
        "Use safe communication",
        "Use register set: P1, V1, A1, T1, L1, Z1",
        "Use register set: P2, V2, A2, T2, L2, Z2",
        "Use register set: P3, V3, A3, T3, L3, Z3",
        "Use register set: P4, V4, A4, T4, L4, Z4",
        "Home search",
        "Move to P_IST + P7 (abs. mode)",
        "Move to P_IST + P8 (abs. mode)",
        "Transmit slowly",
        "Use absolute positioning using position registers",
        "Use relative positioning using position registers (P_SOLL)",
        "Use relative positioning using position registers (P_FNC)",
        "NOP (No operation)",
        "NOP (No operation)",
        "NOP (No operation)",
        "NOP (No operation)",
        "NOP (No operation)",
        "NOP (No operation)",
        "NOP (No operation)",
        "Use FASTVOX protocol",
        "Use ZUVAZUR protocol",
    };
    return Names[code & 0x1F];
}

} // namespace

TCommandDescriber::TCommandDescriber(const CGraphicProgram& program, int motorFamily)
    : FProgram(program), FMotorFamily(motorFamily)
{
}

TCommandDescriber::SValue TCommandDescriber::ReadValue(const TElementCells& cells, std::size_t& cursor)
{
    SValue value;
    // An unreadable value becomes number 0 with unit 0, dropping whatever was partly read.
    if (!ReadValueCell(cells, cursor, value.Unit, value.Number))
        return {};
    return value;
}

std::string TCommandDescriber::Name(int reg) const
{
    return FProgram.GetRegisterName(reg);
}

// The unit code is looked up together with the register, so callers pass the register the value
// belongs to.
std::string TCommandDescriber::Unit(int reg, std::uint8_t unit) const
{
    return FProgram.Catalogue().GetUnitName(static_cast<std::uint16_t>(reg), static_cast<short>(unit));
}

std::string TCommandDescriber::WithUnit(const SValue& value, int reg) const
{
    return FormatReal(value.Number) + " " + Unit(reg, value.Unit);
}

// A nonzero first cell selects the group form, with levels in the next cell and a mask in the one
// after; 0 selects a single output with an optional pulse time. Levels 0x01 with mask 0x05 give
// "(1 high and 3 low)".
std::string TCommandDescriber::DescribeOutputs(const TElementCells& cells, std::size_t start, bool capital) const
{
    std::string text = std::string(capital ? "S" : "s") + "et output";
    if (Cell(cells, start) != 0) {
        const std::uint8_t levels = Cell(cells, start + 1);
        const std::uint8_t mask = Cell(cells, start + 2);
        // mask & (mask - 1) clears the lowest set bit, so it is nonzero for two or more outputs.
        // An empty mask needs its own test and also takes the plural.
        if ((mask & (mask - 1)) != 0 || mask == 0)
            text += "s";
        text += " (";
        bool first = true;
        for (int j = 0; j < 8; ++j) {
            if ((mask & (1U << j)) == 0)
                continue;
            text += (first ? "" : " and ") + std::to_string(j + 1) + ((levels & (1U << j)) ? " high" : " low");
            first = false;
        }
        return text + ")";
    }
    // Bits 0 to 2 hold the output and bits 3 and 4 the action: 0x1A is output 3 with a high pulse.
    // The time is read for the two pulse actions.
    const std::uint8_t output = Cell(cells, start + 1);
    text += " " + std::to_string((output & 7) + 1) + " ";
    std::size_t cursor = start + 2;
    switch ((output >> 3) & 3) {
    case 0:
        return text + "low";
    case 1:
        return text + "high";
    case 2:
        return text + "low pulse (" + FormatReal(ReadValue(cells, cursor).Number) + " ms)";
    default:
        return text + "high pulse (" + FormatReal(ReadValue(cells, cursor).Number) + " ms)";
    }
}

// Bit 0 of the first cell selects the combination of up to ten inputs; otherwise the next cell
// holds a single condition. A sensor record has no such selector cell, so its condition sits at
// start itself.
std::string TCommandDescriber::DescribeInputCondition(const TElementCells& cells, std::size_t start, bool sensor) const
{
    if (!sensor && (Cell(cells, start) & 1)) {
        // Levels and mask are ten bits each, packed across three cells: levels take eight bits and
        // the next two, the mask takes the six above those and four more. Cells 0x01, 0x01, 0x0C,
        // 0x80 give levels 1 and mask 3, thus "1=H or 2=L".
        const unsigned levels = Cell(cells, start + 1) + 256U * (Cell(cells, start + 2) & 3);
        const unsigned mask = (Cell(cells, start + 2) >> 2) + 64U * (Cell(cells, start + 3) & 0x0F);
        const char* joiner = (Cell(cells, start + 3) & 0x80) ? " or " : " and ";
        std::string text;
        for (int i = 1; i <= 10; ++i) {
            if ((mask & (1U << (i - 1))) == 0)
                continue;
            if (!text.empty())
                text += joiner;
            text += i <= 8 ? std::to_string(i) : i == 9 ? "ME" : "IP";
            text += (levels & (1U << (i - 1))) ? "=H" : "=L";
        }
        return text;
    }
    // Bits 0 and 1 are the level or edge, bits 2 to 5 the input: 0x0D is "input 4=high" and 0x23
    // "motor error=rising edge". Inputs 10 to 15 have no name, which leaves the level alone.
    const std::uint8_t condition = Cell(cells, sensor ? start : start + 1);
    const int input = (condition >> 2) & 0x0F;
    std::string text = input <= 7 ? "input " + std::to_string(input + 1) : input == 8 ? "motor error"
                                                                     : input == 9 ? "in position"
                                                                                  : "";
    static const char* const Levels[] = {"=low", "=high", "=falling edge", "=rising edge"};
    return text + Levels[condition & 3];
}

// Cell 0 holds the kind in bits 0 to 2 and flags above it. Acceleration, velocity and position
// follow for each kind, then the fields of kinds 1, 2 and 4 from where the cursor stands.
std::string TCommandDescriber::MoveText(const TElementCells& cells) const
{
    const std::uint8_t flags = cells[0];
    const int kind = flags & 7;
    std::size_t cursor = 1;
    const SValue a = ReadValue(cells, cursor);
    const SValue v = ReadValue(cells, cursor);
    const SValue p = ReadValue(cells, cursor);
    std::string text = std::string("Move ") + (kind == 3 ? "(Abs) - pos: " : "(Rel) - dist: ");
    // With flag 0x08 the number is a register index, not a distance: 0 shows as "reg 1". Flag 0x10
    // does the same for the change distance below.
    text += (flags & 0x08) ? "reg " + FormatReal(p.Number + 1) : WithUnit(p, DistanceRegister);
    // A zero acceleration or velocity is left out of the text; its cells were still read above, so
    // the cursor stays right.
    if (a.Number != 0)
        text += " acc: " + WithUnit(a, AccelerationRegister);
    if (v.Number != 0)
        text += " vel: " + WithUnit(v, VelocityRegister);
    if (kind == 1) {
        const SValue d = ReadValue(cells, cursor);
        const SValue w = ReadValue(cells, cursor);
        text += " changevel. at Dist.: " +
                ((flags & 0x10) ? "reg " + FormatReal(d.Number + 1) : WithUnit(d, DistanceRegister)) +
                " to vel: " + WithUnit(w, VelocityRegister);
    } else if (kind == 2) {
        text += " " + DescribeOutputs(cells, cursor, false);
    } else if (kind == 4) {
        // Read in its own statement, because the sensor record starts at the cell the cursor
        // reaches after this value.
        const SValue s = ReadValue(cells, cursor);
        text += " Safety dist: " + WithUnit(s, DistanceRegister) + " Sensor: " + DescribeInputCondition(cells, cursor, true);
    }
    if ((flags & 0x20) == 0)
        text += " (No wait for in position)";
    return text;
}

std::string TCommandDescriber::SetRegisterText(const TElementCells& cells) const
{
    int reg = cells[0];
    // Cell 12 counts as the high byte of the register only if cells 10 and 11 are bitwise
    // complements. Cells of 0x0F and 0xF0 with 1 in cell 12 turn register 4 into 260; zeroed cells
    // fail the test and leave it at 4.
    if ((cells[10] ^ cells[11]) == 0xFF)
        reg += 256 * cells[12];
    std::size_t cursor = 1;
    return "Set " + Name(reg) + " to " + WithUnit(ReadValue(cells, cursor), reg);
}

// Three fields in a row from regCell: the register, the operator and the value. The value is shown
// in a unit of that same register.
std::string TCommandDescriber::RegisterConditionText(const TElementCells& cells, std::size_t regCell) const
{
    const int reg = cells[regCell];
    std::size_t cursor = regCell + 2;
    return Name(reg) + ConditionOperator(cells[regCell + 1]) + WithUnit(ReadValue(cells, cursor), reg);
}

std::string TCommandDescriber::ZeroSearchText(std::uint8_t kind) const
{
    switch (kind) {
    case 0:
        // Kinds 0 and 3 up depend on the family: a stepper family reads "Unknown" for both.
        return IsStepperFamily(FMotorFamily) ? "Unknown" : "torque zero search";
    case 1:
        return "sensor type 1 zero search";
    case 2:
        return "sensor type 2 zero search";
    default:
        return IsStepperFamily(FMotorFamily) ? "Unknown" : "";
    }
}

std::string TCommandDescriber::ModeText(std::uint8_t mode) const
{
    switch (mode) {
    case 0: return "Passive";
    case 1: return "Velocity";
    case 2: return "Position";
    // Mode 3 is the one whose text depends on the motor family; a family in neither list gets an
    // empty text.
    case 3: return HasAnalogueVelocityMode(FMotorFamily) ? "Analogue velocity" : IsStepperFamily(FMotorFamily) ? "Gear mode" : "";
    case 4: return "Analogue velocity (with deadband)";
    case 5: return "Velocity/analogue torque";
    case 6: return "Analogue position";
    case 7: return "Analogue Torque(Direct)";
    default: return "";
    }
}

std::string TCommandDescriber::FastVoxText(const TElementCells& cells)
{
    std::size_t cursor = 0;
    // The command is the low byte of the stored number. Bits 5 and 6 choose the group, and bit 7
    // has no effect on the text.
    const auto b = static_cast<unsigned>(TruncateToInt32(ReadValue(cells, cursor).Number) & 0xFF);
    const unsigned group = (b >> 5) & 3;
    // Group 3 is a special command numbered by the low five bits: 0x70 gives "(10) Home search".
    if (group == 3)
        return "(" + Hex2(b & 0x1F) + ") " + SpecialFastVoxCommand(b);
    static const char* const Groups[] = {"Init mode", "Velocity mode", "Position mode"};
    std::string text = std::string(Groups[group]) + " - set ";
    // With bit 4 set, bits 2 and 3 choose the target and two bits remain for registers 1 to 4:
    // 0x37 is "Velocity mode - set torque from register 4".
    if (b & 0x10) {
        static const char* const Targets[] = {"acceleration", "torque", "load", "zero search"};
        return text + Targets[(b >> 2) & 3] + " from register " + std::to_string((b & 3) + 1);
    }
    // With bit 4 clear, bit 3 chooses the target and three bits reach registers 1 to 8: 0x4A is
    // "Position mode - set velocity from register 3".
    return text + ((b & 0x08) ? "velocity" : "position") + " from register " + std::to_string((b & 7) + 1);
}

std::string TCommandDescriber::BinaryText(const TElementCells& cells)
{
    std::string bytes;
    // Cell 0 is the byte count; the second bound stops at the last cell when the count is larger
    // than the element.
    for (std::size_t i = 1; i <= cells[0] && i < cells.size(); ++i)
        bytes += ", 0x" + Hex2(cells[i]);
    // Drops the leading comma and blank. The empty case is kept apart because substr(2) on an
    // empty string throws.
    return "Binary command: " + (bytes.empty() ? bytes : bytes.substr(2));
}

// The index does not enter the text, so equal cells read the same in whichever row they stand.
std::string TCommandDescriber::DescribeElement(std::uint16_t, std::uint8_t commandId, const TElementCells& cells,
                                               const std::string& remark) const
{
    std::size_t cursor = 0;
    switch (commandId) {
    case 0:
        return {};
    case 1:
        return "Jump to " + std::to_string(Target(cells));
    case 2:
        // The condition starts at cell 2, after the jump target.
        return "If (" + DescribeInputCondition(cells, 2, false) + ") jump to " +
               std::to_string(static_cast<std::uint16_t>(Target(cells)));
    case 3:
        return MoveText(cells);
    case 4:
        // Cell 0 holds the flag that tells a register index from a count, so the value starts at
        // cell 1.
        cursor = 1;
        if (cells[0] & 1)
            return "Set position to value in reg " + FormatReal(ReadValue(cells, cursor).Number + 1);
        return "Set position to " + FormatReal(ReadValue(cells, cursor).Number) + " Counts";
    case 5:
        return "Save position to reg " + std::to_string(cells[0] + 1);
    case 6:
        return DescribeOutputs(cells, 0, true);
    case 7:
        return "Zero search: " + ZeroSearchText(cells[0]);
    case 8:
        return "Wait " + FormatReal(ReadValue(cells, cursor).Number) + " ms";
    case 9:
        return "REM " + remark;
    case 10:
        return SetRegisterText(cells);
    case 11:
        return "If " + RegisterConditionText(cells, 2) + " Jump to " +
               std::to_string(static_cast<std::uint16_t>(Target(cells)));
    case 12:
        return "Set Mode: " + ModeText(cells[0]);
    case 13:
        return "Wait until " + DescribeInputCondition(cells, 0, false);
    case 14:
        return "Wait until " + RegisterConditionText(cells, 0);
    case 15:
        return "FastVOX: " + FastVoxText(cells);
    case 16:
        return BinaryText(cells);
    case 17:
        return DescribeCalculatorCells(cells, &FProgram.Catalogue());
    case 18:
        return DescribeComparisonCells(cells, &FProgram.Catalogue());
    default:
        return "Descriptions not implemented for CommandID: " + std::to_string(commandId);
    }
}

SRowText TCommandDescriber::RowText(std::uint16_t index) const
{
    std::uint8_t commandId = 0;
    TElementCells cells{};
    // The result is not needed: a missing row leaves ID 0, which has an empty description, and a
    // remark leaves its ID, whose text comes from GetRemark. The cells stay zero in both cases.
    FProgram.CopyElementCells(index, commandId, cells);
    SRowText row;
    row.Number = std::to_string(index + 1) + ":";
    row.Description = " " + DescribeElement(index, commandId, cells, FProgram.GetRemark(index));
    row.Hint = row.Number + row.Description;
    return row;
}

} // namespace vx
