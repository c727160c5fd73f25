/*
 * Checks the exact instruction bytes that TPlovCode writes for one program element. A table pairs
 * emitter calls with the code they must leave; each entry runs in a program of its own, which is
 * ended in element 2, linked and compared as a whole. Emitters share a stack of operand types, so
 * an automatic type depends on the calls made before it in the same entry. Separate tests cover
 * the size classes of immediates, the register chosen by motor family and the shortened endless
 * prologue.
 */
#include "PlovCodeFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using vx::TPlovCode;
using vxtest::Bytes;
using vxtest::CodeOfElement;
using PlovCode = vxtest::PlovCodeTest;
// Leaves the type to the emitter: an immediate takes the class that fits its value, and a store
// takes the type pushed before it, or type 3 when nothing was pushed.
constexpr int Auto = vx::AutoType;

// The code of element 1 (or 0 for the prologue) in a program that ends in element 2.
Bytes Linked(const std::function<void(TPlovCode&)>& emit, int element = 1, vx::ProgramSetup setup = {})
{
    TPlovCode code(2, setup);
    emit(code);
    // Element 2 must exist before linking because jumps aim at it. It starts right after element
    // 1, so such a jump has distance 0, as in 0x8C 0x00.
    code.EmitEndOfProgram(2);
    code.Link();
    return CodeOfElement(code, element);
}

TEST_F(PlovCode, ImmediateSizeClass)
{
    // Class 0 is unsigned, so -1 already needs class 2, the signed 16-bit range, and 32768 needs
    // class 3. None of these values gives class 1, which has to be asked for by type.
    const std::pair<std::int32_t, int> cases[] = {{0, 0},     {255, 0},    {256, 2},    {-1, 2},
                                                  {32767, 2}, {32768, 3},  {-32768, 2}, {-32769, 3}};
    for (const auto& [value, sizeClass] : cases)
        EXPECT_EQ(TPlovCode::ImmediateSizeClass(value), sizeClass) << value;
}

struct SVectorCase {
    const char* Name;
    std::function<void(TPlovCode&)> Emit;
    Bytes Code;
    int Element = 1;
};

// Operands follow low byte first: 1000 is 0x03E8 and gives 0xE8 0x03. The low two bits of a load
// or store hold the type, so 0x20, 0x21, 0x2A and 0x2F load immediates of types 0 to 3. In the
// register accesses built on 0x40, 8 marks a store and 4 a variable instead of a motor register.
// The byte after a jump is a signed distance counted from the next instruction.
const SVectorCase VectorCases[] = {
    {"load immediate 1000, automatic", [](TPlovCode& c) { c.EmitLoadImmediate(1, 1000, Auto); }, {0x2A, 0xE8, 0x03}},
    {"load immediate 5 as type 1", [](TPlovCode& c) { c.EmitLoadImmediate(1, 5, 1); }, {0x21, 0x05}},
    {"load immediate -70000, automatic", [](TPlovCode& c) { c.EmitLoadImmediate(1, -70000, Auto); },
     {0x2F, 0x90, 0xEE, 0xFE, 0xFF}},
    {"store takes the type of the immediate",
     [](TPlovCode& c) {
         c.EmitLoadImmediate(1, 2, Auto);
         c.EmitLoadStore(1, true, false, 7, Auto);
     },
     {0x20, 0x02, 0x48, 0x07}},
    {"a motor register load of type 0 is type 2, a variable load stays",
     [](TPlovCode& c) {
         c.EmitLoadStore(1, false, false, 9, 0);
         c.EmitLoadStore(1, false, true, 9, 0);
         // The addition carries both operand types, the first pushed in the low two bits and the
         // last in the two above: types 2 and 0 give 0x32.
         c.EmitMathOp(1, vx::moAdd, Auto, Auto);
     },
     {0x42, 0x09, 0x44, 0x09, 0x32, 0x00}},
    {"convert size from 2 to 3",
     [](TPlovCode& c) {
         c.EmitLoadStore(1, false, false, 12, 2);
         c.EmitMathOp(1, vx::moConvertSize, Auto, 3);
     },
     {0x42, 0x0C, 0x3E, 0x33}},
    {"stack load and store",
     [](TPlovCode& c) {
         c.EmitLoadImmediate(1, 300, Auto);
         c.EmitStackLoadStore(1, false, true, 0, Auto);
         c.EmitStackLoadStore(1, true, false, 3, Auto);
     },
     {0x2A, 0x2C, 0x01, 0x66, 0x6A, 0x03}},
    {"an empty type stack gives type 3", [](TPlovCode& c) { c.EmitLoadStore(1, true, true, 40, Auto); }, {0x4F, 0x28}},
    {"start and wait for a timer",
     [](TPlovCode& c) {
         c.EmitStartTimer(1, 1, 250);
         // The wait must load the timer again on every pass: 0xFA is -6, which leads from the end
         // back to 0x45. Timers take two bytes each from variable 10 on, so index 1 is variable
         // 12.
         c.EmitWaitTimer(1, 1);
     },
     {0x21, 0xFA, 0x4D, 0x0C, 0x45, 0x0C, 0x31, 0x14, 0x8C, 0xFA}},
    {"high pulse on output 3", [](TPlovCode& c) { c.EmitSetOutput(1, 2, 3, 250); },
     {0x09, 0x12, 0x21, 0xFA, 0x4D, 0x0E, 0x45, 0x0E, 0x31, 0x14, 0x8C, 0xFA, 0x09, 0x02}},
    {"low pulse on output 1", [](TPlovCode& c) { c.EmitSetOutput(1, 0, 2, 5); },
     {0x09, 0x00, 0x21, 0x05, 0x4D, 0x0A, 0x45, 0x0A, 0x31, 0x14, 0x8C, 0xFA, 0x09, 0x10}},
    {"wait for inputs", [](TPlovCode& c) { c.EmitWaitInputs(1, false, 1, 3); }, {0x04, 0x01, 0x03, 0x00, 0x8A, 0xFA}},
    {"inputs 9 and 10 and the OR bit", [](TPlovCode& c) { c.EmitTestInputs(1, true, 0x201, 0x301); },
     {0x04, 0x01, 0x01, 0x8E}},
    {"wait for an input edge", [](TPlovCode& c) { c.EmitWaitInput(1, 2, 3); }, {0x05, 0x32, 0x05, 0x32, 0x8A, 0xFC}},
    {"wait for an input level", [](TPlovCode& c) { c.EmitWaitInput(1, 4, 1); }, {0x05, 0x14, 0x8A, 0xFC}},
    {"jump on an input", [](TPlovCode& c) { c.EmitInputJump(1, 2, 3, 1); }, {0x05, 0x13, 0x8C, 0x00}},
    {"jump on any of inputs 1 to 4", [](TPlovCode& c) { c.EmitInputsJump(1, 2, true, 0x0F, 0x0F); },
     {0x04, 0x0F, 0x0F, 0x80, 0x8C, 0x00}},
    {"set a variable and the start mode",
     [](TPlovCode& c) {
         c.EmitSetVariable(1, 40, -2);
         c.EmitSetStartMode(1, 1);
     },
     {0x2A, 0xFE, 0xFF, 0x4E, 0x28, 0x20, 0x01, 0x48, 0x25}},
    {"wait in position in an endless program", [](TPlovCode& c) { c.EmitWaitInPositionEndless(1); },
     {0x07, 0x60, 0x01}},
    {"goto its own element", [](TPlovCode& c) { c.EmitGoto(1, 1); }, {0x88, 0xFE}},
    {"set mode, set register, wait for mode",
     [](TPlovCode& c) {
         c.EmitSetMode(1, 12);
         c.EmitSetRegister(1, 3, 0);
         // 0xF8 is -8, the length of the whole wait, so the wanted mode and register 2 are both
         // pushed afresh before each comparison.
         c.EmitWaitMode(1, 2);
     },
     {0x20, 0x0C, 0x48, 0x02, 0x20, 0x00, 0x48, 0x03, 0x20, 0x02, 0x42, 0x02, 0x38, 0x24, 0x8A, 0xF8}},
    {"relative move by an immediate",
     [](TPlovCode& c) {
         // The two zeros write no register; the absolute move below passes 100 and 2000 and stores
         // them in registers 6 and 5 first.
         c.EmitMoveRelative(1, 4096, 0, 0, false);
         c.EmitWaitInPosition(1);
     },
     {0x2A, 0x00, 0x10, 0x4A, 0x31, 0x07, 0x40, 0x01}},
    {"relative move by a saved position",
     [](TPlovCode& c) {
         // Saved position 1 is variable 32 + 4 * 1 = 36, or 0x24, loaded as type 3.
         c.EmitMoveRelative(1, 1, 0, 0, true);
         c.EmitWaitInPosition(1);
     },
     {0x47, 0x24, 0x4B, 0x31, 0x07, 0x40, 0x01}},
    {"absolute move with acceleration and velocity", [](TPlovCode& c) { c.EmitMoveAbsolute(1, -5, 100, 2000, false); },
     {0x20, 0x64, 0x48, 0x06, 0x2A, 0xD0, 0x07, 0x4A, 0x05, 0x2A, 0xFB, 0xFF, 0x4A, 0x03}},
    {"save and set position",
     [](TPlovCode& c) {
         c.EmitSavePosition(1, 2);
         c.EmitSetPosition(1, true, 2);
     },
     {0x43, 0x0A, 0x4F, 0x28, 0x47, 0x28, 0x4B, 0xA3, 0x07, 0x77}},
    {"endless prologue", [](TPlovCode& c) { c.EmitEndlessPrologue(); },
     {0x07, 0x76, 0x43, 0x02, 0x33, 0x14, 0x8C, 0x04, 0x43, 0x0A, 0x4B, 0x03}, 0},
    {"move to a sensor",
     [](TPlovCode& c) { c.EmitMoveToSensor(1, 1000, false, 0, 0, 100, false, 1, 3); },
     {0x20, 0x64, 0x2A, 0xE8, 0x03, 0x4A, 0x31, 0x07, 0x40, 0x05, 0x31, 0x8C, 0x06, 0x05, 0x19, 0x8C,
      0x0E, 0x88, 0xF6, 0x43, 0x0A, 0x3C, 0x00, 0x4B, 0x03, 0x05, 0x19, 0x8C, 0x02, 0x88, 0xFA}},
    {"move to a sensor in an endless program",
     [](TPlovCode& c) {
         // Command 0x76 in element 0 makes the program endless. The sensor move then stores the
         // 100 in register 61 at once, while the case above keeps it on the stack until it is
         // added to register 10.
         c.EmitFastCommand(0, 0x76);
         c.EmitMoveToSensor(1, 1000, false, 0, 0, 100, false, 1, 3);
     },
     {0x20, 0x64, 0x48, 0x3D, 0x2A, 0xE8, 0x03, 0x4A, 0x31, 0x07, 0x40, 0x07, 0x60, 0x05, 0x31, 0x8C, 0x06,
      0x05, 0x19, 0x8C, 0x0A, 0x88, 0xF6, 0x07, 0x68, 0x05, 0x19, 0x8C, 0x02, 0x88, 0xFA}},
    {"move that changes its velocity",
     [](TPlovCode& c) { c.EmitMoveChangeVelocity(1, 4096, 0, 0, false, -100, 50); },
     {0x43, 0x0A, 0x2A, 0x9C, 0xFF, 0x3B, 0x00, 0x2A, 0x00, 0x10, 0x4A, 0x31, 0x07, 0x40, 0x67, 0x43,
      0x0A, 0x3F, 0x21, 0x8C, 0xF9, 0x6F, 0x20, 0x32, 0x48, 0x05}},
};

TEST_F(PlovCode, EmittersWriteTheirInstructions)
{
    for (const SVectorCase& c : VectorCases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Linked(c.Emit, c.Element), c.Code);
    }
}

TEST_F(PlovCode, SetPositionRegisterByFamily)
{
    const std::pair<int, std::uint8_t> cases[] = {{0, 163}, {1, 144}, {17, 144}, {6, 4}, {14, 4}, {3, 0}};
    for (const auto& [family, reg] : cases) {
        TPlovCode code(1, {}, family);
        code.EmitSetPosition(1, false, 7);
        EXPECT_EQ(CodeOfElement(code, 1), (Bytes{0x20, 0x07, 0x48, reg, 0x07, 0x77})) << family;
    }
}

TEST_F(PlovCode, SkipInitializationLeavesOnlyTheEndlessCommand)
{
    vx::ProgramSetup setup;
    setup.SkipInitialization = 1;
    TPlovCode code(1, setup);
    code.EmitEndlessPrologue();
    EXPECT_EQ(CodeOfElement(code, 0), (Bytes{0x07, 0x76}));
    EXPECT_TRUE(code.IsEndless());
}

} // namespace
