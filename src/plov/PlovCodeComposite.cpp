// The instruction sequences of the program's commands.
#include "plov/CatalogueTables.h"
#include "plov/PlovCode.h"

#include <cstring>

namespace vx {

namespace {

// Motor registers and program variables the sequences use.
constexpr std::uint8_t ModeRegister = 2;
constexpr std::uint8_t TargetPositionRegister = 3;
constexpr std::uint8_t VelocityRegister = 5;
constexpr std::uint8_t AccelerationRegister = 6;
constexpr std::uint8_t ActualPositionRegister = 10;
constexpr std::uint8_t StartModeRegister = 37;
constexpr std::uint8_t DistanceRegister = 49;
constexpr std::uint8_t SensorOffsetRegister = 61;
constexpr std::uint8_t InPositionInput = 9;  // input 10

// EmitFastCommand watches for this command to switch later sensor moves to their endless form.
constexpr std::uint8_t EndlessCommand = 0x76;
constexpr std::uint8_t SetPositionCommand = 0x77;
constexpr std::uint8_t MoveRelativeCommand = 0x40;
constexpr std::uint8_t StopEndlessCommand = 0x60;
constexpr std::uint8_t SensorMoveCommand = 0x68;

// In unsigned arithmetic: a stored element may name any index, and the byte keeps its low bits.
std::uint8_t TimerVariable(int timer)
{
    // Timers lie two bytes apart: timer 3 is variable 16.
    return static_cast<std::uint8_t>(10u + 2u * static_cast<unsigned>(timer));
}

std::uint8_t PositionVariable(int n)
{
    // Positions lie four bytes apart: position 2 is variable 40, and position 56 wraps to 0.
    return static_cast<std::uint8_t>(32u + 4u * static_cast<unsigned>(n));
}

} // namespace

void TPlovCode::EmitGoto(std::int16_t el, std::int16_t target)
{
    EmitJump(el, jkAlways, target, 0);
}

void TPlovCode::EmitTestInput(std::int16_t el, std::uint8_t flags, std::uint8_t input)
{
    // The input fills the low four bits and the flags the bits above, so an input must stay below
    // 16. Example: flags 1 with input 9 gives 0x19.
    EmitMisc(el, 0x05, static_cast<std::uint8_t>(input + 16 * flags));
}

void TPlovCode::EmitTestInputs(std::int16_t el, bool anyOf, std::uint16_t levels, std::uint16_t mask)
{
    // Carries bits 8 and 9 of the levels in bits 0 and 1, those of the mask in bits 2 and 3, and
    // anyOf in bit 7. Example: levels 0x201 and mask 0x301 with anyOf give 04 01 01 8E.
    const auto high = static_cast<std::uint8_t>(((levels >> 8) & 0x03) | ((mask >> 8) & 0x03) << 2 | (anyOf ? 0x80 : 0));
    EmitMisc(el, 0x04, static_cast<std::uint8_t>(levels), static_cast<std::uint8_t>(mask), high);
}

void TPlovCode::EmitInputJump(std::int16_t el, std::int16_t target, std::uint8_t input, std::uint8_t flags)
{
    // The test must come directly before the jump, which pops its result.
    EmitTestInput(el, flags, input);
    EmitJump(el, jkIfTrue, target, 0);
}

void TPlovCode::EmitInputsJump(std::int16_t el, std::int16_t target, bool anyOf, std::uint16_t levels,
                               std::uint16_t mask)
{
    EmitTestInputs(el, anyOf, levels, mask);
    EmitJump(el, jkIfTrue, target, 0);
}

void TPlovCode::EmitWaitInput(std::int16_t el, std::uint8_t input, std::uint8_t flags)
{
    // The first test of an edge wait leaves its result on the module's stack, as it always did.
    if (flags == 2 || flags == 3)
        EmitTestInput(el, flags, input);
    // Taken after the first test of an edge wait, so the jump back repeats only the second. In an
    // element without earlier code the loop starts at offset 2 for an edge and 0 otherwise.
    const std::uint8_t loop = OffsetInElement(el);
    EmitTestInput(el, flags, input);
    EmitJump(el, jkIfFalse, el, loop);
}

void TPlovCode::EmitWaitInputs(std::int16_t el, bool anyOf, std::uint16_t levels, std::uint16_t mask)
{
    // The offset is noted before the test is emitted, so each round tests the inputs afresh, and
    // it allows for code the element already holds.
    const std::uint8_t loop = OffsetInElement(el);
    EmitTestInputs(el, anyOf, levels, mask);
    EmitJump(el, jkIfFalse, el, loop);
}

void TPlovCode::EmitFastCommand(std::int16_t el, std::uint8_t command)
{
    EmitMisc(el, 0x07, command);
    // EmitMoveToSensor reads FEndless while it emits, so this command has to come before the
    // sensor moves it should affect.
    if (command == EndlessCommand)
        FEndless = true;
}

void TPlovCode::EmitOutput(std::int16_t el, bool set, std::uint8_t output)
{
    // Bit 4 carries the level: output 2 gives 0x12 when set and 0x02 when cleared.
    EmitMisc(el, 0x09, static_cast<std::uint8_t>(output + (set ? 16 : 0)));
}

void TPlovCode::EmitStartTimer(std::int16_t el, int timer, std::int32_t value)
{
    // Only the low 16 bits of the value are kept, and they count as unsigned. Example: 500 is
    // emitted as 29 F4 01, and 40000 takes a four byte operand but still has type 1.
    EmitLoadImmediate(el, static_cast<std::uint16_t>(value), 1);
    EmitLoadStore(el, true, true, TimerVariable(timer), 1);
}

void TPlovCode::EmitWaitTimer(std::int16_t el, int timer)
{
    // The timer is loaded again in each round, and the loop ends once it reads zero.
    const std::uint8_t loop = OffsetInElement(el);
    EmitLoadStore(el, false, true, TimerVariable(timer), 1);
    EmitMathOp(el, moNotZero, 1, 1);
    EmitJump(el, jkIfTrue, el, loop);
}

void TPlovCode::EmitWaitMode(std::int16_t el, std::int32_t value)
{
    // The comparison consumes both operands, so the loop has to load the wanted value again as
    // well as the register.
    const std::uint8_t loop = OffsetInElement(el);
    EmitLoadImmediate(el, value, AutoType);
    EmitLoadStore(el, false, false, ModeRegister, 2);
    EmitMathOp(el, moEqual, AutoType, AutoType);
    EmitJump(el, jkIfFalse, el, loop);
}

void TPlovCode::EmitSetRegister(std::int16_t el, std::uint8_t reg, std::int32_t value)
{
    // The store takes its type from the immediate. Example: 300 into register 5 gives 2A 2C 01 4A
    // 05.
    EmitLoadImmediate(el, value, AutoType);
    EmitLoadStore(el, true, false, reg, AutoType);
}

void TPlovCode::EmitSetVariable(std::int16_t el, std::uint8_t address, std::int32_t value)
{
    EmitLoadImmediate(el, value, AutoType);
    EmitLoadStore(el, true, true, address, AutoType);
}

void TPlovCode::EmitSetMode(std::int16_t el, std::int32_t value)
{
    EmitSetRegister(el, ModeRegister, value);
}

void TPlovCode::EmitSetStartMode(std::int16_t el, std::int32_t value)
{
    EmitSetRegister(el, StartModeRegister, value);
}

void TPlovCode::EmitWaitInPosition(std::int16_t el)
{
    EmitMisc(el, 0x01);
}

void TPlovCode::EmitWaitInPositionEndless(std::int16_t el)
{
    // This command goes before the wait, as it does before the search loop in EmitMoveToSensor.
    EmitFastCommand(el, StopEndlessCommand);
    EmitMisc(el, 0x01);
}

void TPlovCode::EmitSetOutput(std::int16_t el, std::uint8_t output, int kind, std::int32_t pulse)
{
    switch (kind) {
    case 0:
    case 1:
        EmitOutput(el, kind == 1, output);
        break;
    case 2:
    case 3:
        // A pulse sets its level, waits on a timer and then sets the opposite level, so the
        // program stands still for the length of the pulse. Example: output 5 uses timer 1, which
        // is variable 12.
        EmitOutput(el, kind == 3, output);
        EmitStartTimer(el, output & 3, pulse);
        EmitWaitTimer(el, output & 3);
        EmitOutput(el, kind == 2, output);
        break;
    // Other kinds emit no code.
    default:
        break;
    }
}

void TPlovCode::EmitSavePosition(std::int16_t el, int n)
{
    // Loading as type 3 makes the AutoType store below use type 3 too, the type EmitValue loads
    // the position with.
    EmitLoadStore(el, false, false, ActualPositionRegister, 3);
    EmitLoadStore(el, true, true, PositionVariable(n), AutoType);
}

void TPlovCode::EmitValue(std::int16_t el, std::int32_t value, bool fromRegister)
{
    // With fromRegister the value is the index of a saved position, not a number to load. Example:
    // 2 loads variable 40.
    if (fromRegister)
        EmitLoadStore(el, false, true, PositionVariable(value), 3);
    else
        EmitLoadImmediate(el, value, AutoType);
}

std::uint8_t TPlovCode::NewPositionRegister() const
{
    if (FMotorFamily == 0)
        return 163;
    if (FMotorFamily == 1 || FMotorFamily == 17)
        return 144;
    // Other families go by the name of their register table; a family without tables gets 0.
    const SCatalogueTables* tables = CatalogueTablesOfFamily(FMotorFamily);
    return tables && std::strcmp(tables->RegisterTableName, "B") == 0 ? 4 : 0;
}

void TPlovCode::EmitSetPosition(std::int16_t el, bool fromRegister, std::int32_t value)
{
    // The new position must be in its register before the command that takes it up.
    EmitValue(el, value, fromRegister);
    EmitLoadStore(el, true, false, NewPositionRegister(), AutoType);
    EmitFastCommand(el, SetPositionCommand);
}

void TPlovCode::EmitMoveRelative(std::int16_t el, std::int32_t distance, std::int32_t acceleration,
                                 std::int32_t velocity, bool fromRegister)
{
    // Zero means no change: the register keeps the acceleration it had, and the same goes for the
    // velocity below.
    if (acceleration != 0)
        EmitSetRegister(el, AccelerationRegister, acceleration);
    if (velocity != 0)
        EmitSetRegister(el, VelocityRegister, velocity);
    EmitValue(el, distance, fromRegister);
    EmitLoadStore(el, true, false, DistanceRegister, AutoType);
    // Comes last, once acceleration, velocity and distance are in their registers.
    EmitFastCommand(el, MoveRelativeCommand);
}

void TPlovCode::EmitMoveAbsolute(std::int16_t el, std::int32_t position, std::int32_t acceleration,
                                 std::int32_t velocity, bool fromRegister)
{
    if (acceleration != 0)
        EmitSetRegister(el, AccelerationRegister, acceleration);
    if (velocity != 0)
        EmitSetRegister(el, VelocityRegister, velocity);
    EmitValue(el, position, fromRegister);
    // Unlike a relative move, no command follows; the target position is written last, after
    // acceleration and velocity.
    EmitLoadStore(el, true, false, TargetPositionRegister, AutoType);
}

void TPlovCode::EmitMoveChangeVelocity(std::int16_t el, std::int32_t distance, std::int32_t acceleration,
                                       std::int32_t velocity, bool fromRegister, std::int32_t changeDistance,
                                       std::int32_t newVelocity, bool changeFromRegister)
{
    // Computes the position at which the velocity changes and leaves it on the stack below the
    // move, whose own pushes and pops balance. This must precede the move, as the distance counts
    // from the starting position.
    EmitLoadStore(el, false, false, ActualPositionRegister, AutoType);
    EmitValue(el, changeDistance, changeFromRegister);
    EmitMathOp(el, moAdd, AutoType, AutoType);
    EmitMoveRelative(el, distance, acceleration, velocity, fromRegister);
    const std::uint8_t loop = OffsetInElement(el);
    // Compares a copy, because the comparison consumes its operands and the next round needs the
    // change position again.
    EmitStackLoadStore(el, false, true, 0, AutoType);
    EmitLoadStore(el, false, false, ActualPositionRegister, AutoType);
    // Loops while the change position still lies ahead. Example: starting at 1000, a change
    // distance of 500 waits while 1500 is greater than the position, and -500 waits while 500 is
    // less.
    EmitMathOp(el, changeDistance >= 0 ? moGreater : moLess, AutoType, AutoType);
    EmitJump(el, jkIfTrue, el, loop);
    // Takes the change position off the stack once the loop is over.
    EmitStackLoadStore(el, true, true, 0, AutoType);
    EmitLoadImmediate(el, newVelocity, AutoType);
    EmitLoadStore(el, true, false, VelocityRegister, AutoType);
}

void TPlovCode::EmitMoveToSensor(std::int16_t el, std::int32_t safety, bool fromRegisterSafety,
                                 std::int32_t acceleration, std::int32_t velocity, std::int32_t offset,
                                 bool fromRegister, std::uint8_t input, std::uint8_t flags)
{
    // Without endless mode the offset stays on the stack during the search, until it is added to
    // the position at which the sensor responded.
    EmitValue(el, offset, fromRegister);
    if (FEndless) {
        EmitLoadStore(el, true, false, SensorOffsetRegister, AutoType);
        EmitMoveRelative(el, safety, acceleration, velocity, fromRegisterSafety);
        EmitFastCommand(el, StopEndlessCommand);
    } else {
        EmitMoveRelative(el, safety, acceleration, velocity, fromRegisterSafety);
    }
    const std::uint8_t searchLoop = OffsetInElement(el);
    EmitTestInput(el, flags, input);
    // This is the index the next record will get, kept so that the forward jump can be aimed once
    // its target is known.
    const std::size_t sensorJump = FRecords.size();
    EmitJump(el, jkIfTrue, el, 0);
    EmitTestInput(el, 1, InPositionInput);
    // The safety distance ended without the sensor, so the program goes on with the next element.
    // If that element has no code, Link picks the next one that has, or the end of the program.
    EmitJump(el, jkIfTrue, static_cast<std::int16_t>(el + 1), 0);
    EmitJump(el, jkAlways, el, searchLoop);
    // The sensor case starts right after the loop. Tests of two bytes and jumps of three put it 13
    // bytes past searchLoop, and Link corrects the offset when it shortens jumps in between.
    SetJumpTarget(sensorJump, el, OffsetInElement(el));
    if (FEndless) {
        EmitFastCommand(el, SensorMoveCommand);
    } else {
        EmitLoadStore(el, false, false, ActualPositionRegister, AutoType);
        // Adds the offset below to the position just loaded, which gives the new target.
        EmitMathOp(el, moAdd, AutoType, AutoType);
        EmitLoadStore(el, true, false, TargetPositionRegister, AutoType);
    }
    // Without its sensor the move ends with the offset still on the module's stack, as it always did.
    const std::uint8_t settleLoop = OffsetInElement(el);
    // Waits for the final move to settle, then leaves for the next element.
    EmitTestInput(el, 1, InPositionInput);
    EmitJump(el, jkIfTrue, static_cast<std::int16_t>(el + 1), 0);
    EmitJump(el, jkAlways, el, settleLoop);
}

void TPlovCode::EmitEndlessPrologue()
{
    constexpr std::int16_t el = 0;
    // Sets FEndless even when the rest is skipped, so the prologue belongs before the program's
    // other elements.
    EmitFastCommand(el, EndlessCommand);
    if (FSetup.SkipInitialization)
        return;
    EmitLoadStore(el, false, false, ModeRegister, AutoType);
    EmitMathOp(el, moNotZero, AutoType, AutoType);
    const std::size_t skip = FRecords.size();
    // A mode other than 0 skips the copy of the actual position into the target position. In an
    // empty element 0 the jump is aimed at offset 13, just past the copy.
    EmitJump(el, jkIfTrue, el, 0);
    EmitLoadStore(el, false, false, ActualPositionRegister, AutoType);
    EmitLoadStore(el, true, false, TargetPositionRegister, AutoType);
    SetJumpTarget(skip, el, OffsetInElement(el));
}

} // namespace vx
