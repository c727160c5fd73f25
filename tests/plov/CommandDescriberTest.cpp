/*
 * Checks the texts by which a program's rows are shown: the description of each command, the row
 * number and hint around it, calculator expressions, and the number format. The fixture links the
 * program to the catalogue first, since register, variable and unit names are looked up there.
 * Describe hands cells straight to a describer without storing them in the program, while the
 * RowText test stores its rows first. Calculator commands are also tested through
 * BuildExpressionText, which needs the catalogue set on the command.
 */
#include "CellWriter.h"
#include "SourceFixture.h"

#include "plov/CalcCmd.h"
#include "plov/CommandDescriber.h"
#include "plov/ExpressionText.h"
#include "plov/RealText.h"

#include <cmath>
#include <limits>

namespace vxtest {
namespace {

using vx::TCommandDescriber;

class CommandDescriber : public testing::Test {
protected:
    void SetUp() override { LinkCatalogue(Program); }

    // Expected texts take register names from the catalogue, so these tests check the wording
    // around a name and not the name itself.
    std::string Name(int reg) const { return Program.GetRegisterName(reg); }

    // The family matters where one command reads differently by motor: zero search 0 and mode 3
    // are named for some families only.
    std::string Describe(std::uint8_t id, const vx::TElementCells& cells, int family = 0) const
    {
        return TCommandDescriber(Program, family).DescribeElement(0, id, cells);
    }

    vx::CGraphicProgram Program;
};

TEST_F(CommandDescriber, EveryCommandReadsAsItsRowShowsIt)
{
    // Several texts below spell out "Register 1" for the variable numbered 288 = 256 + 32, so the
    // test stops if the catalogue calls it something else.
    ASSERT_EQ(Name(288), "Register 1");
    auto variable288 = SCellWriter().Byte(0x20).Value(5).Cells;
    variable288[10] = 0x44;
    variable288[11] = 0xBB;
    variable288[12] = 0x01;
    auto otherMarker = variable288;
    // 55 AA in cells 10 and 11 must be accepted like 44 BB; with either pair, cell 12 supplies the
    // high byte of the register number.
    otherMarker[10] = 0x55;
    otherMarker[11] = 0xAA;
    // Operations are listed operands first: load register 20, load 5, add, store into register 10.
    // The text turns this into an infix expression with the target in front.
    vx::CCalcCmd calculation;
    calculation.AddOperation(vx::cotLoadReg, 20);
    calculation.AddOperation(vx::cotLoadImm, 5);
    calculation.AddOperation(vx::cotOperator, vx::opAdd);
    calculation.AddOperation(vx::cotStoreReg, 10);
    vx::TElementCells calculator{};
    // Save reports whether the command could be stored; a failure would leave no valid cells to
    // describe.
    ASSERT_TRUE(calculation.Save(calculator));
    // The product stays as the left operand of the subtraction, so it gets its own brackets, and
    // the negative constant is shown as "- -1".
    vx::CCalcCmd nested;
    nested.AddOperation(vx::cotLoadReg, 20);
    nested.AddOperation(vx::cotLoadImm, 2.5);
    nested.AddOperation(vx::cotOperator, vx::opMultiply);
    nested.AddOperation(vx::cotLoadImm, -1);
    nested.AddOperation(vx::cotOperator, vx::opSubtract);
    nested.AddOperation(vx::cotStoreReg, 10);
    vx::TElementCells twoOperators{};
    ASSERT_TRUE(nested.Save(twoOperators));

    struct SCase {
        const char* Name;
        std::uint8_t Id;
        // In an output byte the low three bits are the output index, 0x08 means high and 0x10 a
        // pulse: 0x19 is a high pulse on output 2. With several outputs one byte holds the levels
        // and the next the mask: 0x01 with 0x05 reads "1 high and 3 low". In an input byte the low
        // two bits are the condition and the rest is the index: 0x09 is input 3 high, 0x0F a
        // rising edge on input 4.
        vx::TElementCells Cells;
        // Row targets and register indexes are stored from 0 and shown from 1: Target(6) reads
        // "jump to 7" and index 2 reads "reg 3". A FastVOX byte splits into the mode in its top
        // three bits and the action in the low five: 0x4F is 2 and 15, position mode with velocity
        // register 8.
        std::string Text;
        // Last and with a default, so that cases for family 0 can leave it out.
        int Family = 0;
    };
    // The first byte of a move holds its kind in the low bits: 0 relative, 1 velocity change, 2
    // outputs, 3 absolute, 4 sensor. 0x08 makes the distance a register index, 0x10 does so for
    // the change distance, and 0x20 waits for in position: 0x31 is a velocity change at a
    // register's distance, with the wait. An acceleration or velocity of 0 is left out of the
    // text.
    const SCase cases[] = {
        {"jump to row 1", 1, SCellWriter().Target(0).Cells, "Jump to 1"},
        {"input jump", 2, SCellWriter().Target(6).Byte(0).Byte(0x09).Cells, "If (input 3=high) jump to 7"},
        {"absolute move", 3, SCellWriter().Byte(0x23).Value(0).Value(0).Value(4096).Cells,
         "Move (Abs) - pos: 4096 Counts"},
        {"relative move without wait", 3, SCellWriter().Byte(0x00).Value(1000).Value(500).Value(4096).Cells,
         "Move (Rel) - dist: 4096 Counts acc: 1000 RPM/s vel: 500 RPM (No wait for in position)"},
        {"relative move from a register", 3, SCellWriter().Byte(0x28).Value(0).Value(0).Value(1).Cells,
         "Move (Rel) - dist: reg 2"},
        {"move with a velocity change", 3,
         SCellWriter().Byte(0x31).Value(0).Value(0).Value(100).Value(2).Value(50).Cells,
         "Move (Rel) - dist: 100 Counts changevel. at Dist.: reg 3 to vel: 50 RPM"},
        {"move, then outputs", 3, SCellWriter().Byte(0x22).Value(0).Value(0).Value(10).Byte(0).Byte(0x08).Cells,
         "Move (Rel) - dist: 10 Counts set output 1 high"},
        {"move to a sensor", 3, SCellWriter().Byte(0x24).Value(0).Value(0).Value(10).Value(-20).Byte(0x0F).Cells,
         "Move (Rel) - dist: 10 Counts Safety dist: -20 Counts Sensor: input 4=rising edge"},
        {"set position", 4, SCellWriter().Byte(0).Value(1000).Cells, "Set position to 1000 Counts"},
        {"set position from a register", 4, SCellWriter().Byte(1).Value(2).Cells, "Set position to value in reg 3"},
        {"save position", 5, SCellWriter().Byte(1).Cells, "Save position to reg 2"},
        {"several outputs", 6, SCellWriter().Byte(1).Byte(0x01).Byte(0x05).Cells, "Set outputs (1 high and 3 low)"},
        {"one of several outputs", 6, SCellWriter().Byte(1).Byte(0x00).Byte(0x80).Cells, "Set output (8 low)"},
        {"a pulse", 6, SCellWriter().Byte(0).Byte(0x19).Value(50).Cells, "Set output 2 high pulse (50 ms)"},
        {"a low pulse", 6, SCellWriter().Byte(0).Byte(0x10).Value(2.5).Cells, "Set output 1 low pulse (2.5 ms)"},
        {"an empty mask", 6, SCellWriter().Byte(1).Byte(0xFF).Byte(0).Cells, "Set outputs ()"},
        {"torque zero search", 7, SCellWriter().Byte(0).Cells, "Zero search: torque zero search"},
        {"no torque zero search on a stepper", 7, SCellWriter().Byte(0).Cells, "Zero search: Unknown", 17},
        {"sensor zero search", 7, SCellWriter().Byte(2).Cells, "Zero search: sensor type 2 zero search", 17},
        {"unknown zero search", 7, SCellWriter().Byte(5).Cells, "Zero search: "},
        {"wait", 8, SCellWriter().Value(250.9).Cells, "Wait 250.9 ms"},
        {"set register", 10, SCellWriter().Byte(5).Value(100).Cells, "Set " + Name(5) + " to 100 RPM"},
        {"set a variable", 10, variable288, "Set Register 1 to 5 "},
        {"the other marker pair", 10, otherMarker, "Set Register 1 to 5 "},
        {"register jump", 11, SCellWriter().Target(4).Byte(12).Byte(4).Value(100).Cells,
         "If " + Name(12) + ">=100 RPM Jump to 5"},
        {"register jump without operator", 11, SCellWriter().Target(4).Byte(12).Byte(9).Value(100).Cells,
         "If " + Name(12) + "100 RPM Jump to 5"},
        {"wait for a register", 14, SCellWriter().Byte(35).Byte(5).Value(0).Cells,
         "Wait until " + Name(35) + "<>0 " + Program.Catalogue().GetUnitName(35, 0)},
        {"gear mode on a stepper", 12, SCellWriter().Byte(3).Cells, "Set Mode: Gear mode", 17},
        {"analogue velocity on a servo", 12, SCellWriter().Byte(3).Cells, "Set Mode: Analogue velocity"},
        {"no mode 3 elsewhere", 12, SCellWriter().Byte(3).Cells, "Set Mode: ", 5},
        {"direct torque", 12, SCellWriter().Byte(7).Cells, "Set Mode: Analogue Torque(Direct)"},
        {"no mode", 12, SCellWriter().Byte(0xFF).Cells, "Set Mode: "},
        {"wait for inputs", 13, SCellWriter().Byte(1).Byte(0x01).Byte(0x16).Byte(0x08).Cells,
         "Wait until 1=H and 3=L and IP=H"},
        {"wait for any input", 13, SCellWriter().Byte(1).Byte(0x00).Byte(0x00).Byte(0x86).Cells,
         "Wait until 8=L or ME=L"},
        {"wait for motor error", 13, SCellWriter().Byte(0).Byte(0x22).Cells, "Wait until motor error=falling edge"},
        {"special FastVOX", 15, SCellWriter().Value(0x7E).Cells, "FastVOX: (1E) Use FASTVOX protocol"},
        {"FastVOX torque", 15, SCellWriter().Value(0x36).Cells, "FastVOX: Velocity mode - set torque from register 3"},
        {"FastVOX velocity", 15, SCellWriter().Value(0x4F).Cells, "FastVOX: Position mode - set velocity from register 8"},
        {"FastVOX not-a-number", 15, SCellWriter().Value(std::nan("")).Cells,
         "FastVOX: Init mode - set position from register 1"},
        {"FastVOX 1e300", 15, SCellWriter().Value(1e300).Cells, "FastVOX: Init mode - set position from register 1"},
        {"binary command", 16, SCellWriter().Byte(2).Byte(0x12).Byte(0xA0).Cells, "Binary command: 0x12, 0xA0"},
        {"empty binary command", 16, {}, "Binary command: "},
        {"calculator", 17, calculator, Name(10) + " = ( " + Name(20) + " + 5 )"},
        {"nested calculator", 17, twoOperators, Name(10) + " = ( ( " + Name(20) + " * 2.5 ) - -1 )"},
        {"comparison", 18, SCellWriter().Target(4).Value(10).Byte(34).Value(3).Cells,
         "If " + Name(10) + " >= " + Name(3) + " jump to 5"},
        {"comparison of a variable", 18, SCellWriter().Target(0).Value(32, 1).Byte(37).Value(3).Cells,
         "If Register 1 <> " + Name(3) + " jump to 1"},
        {"an unknown command", 20, {}, "Descriptions not implemented for CommandID: 20"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Describe(c.Id, c.Cells, c.Family), c.Text) << c.Name;
}

TEST_F(CommandDescriber, RowTextsCarryTheNumberAndTheHint)
{
    Program.SetElement(2, 1, SCellWriter().Target(7).Cells);
    Program.SetRemark(3, "start");
    const TCommandDescriber describer(Program, 0);
    struct SCase {
        std::uint16_t Index;
        std::string Number, Description, Hint;
    };
    // The description brings its own leading blank, so the hint is the number and the description
    // joined. An empty row still has that single blank.
    const SCase cases[] = {
        {11, "12:", " ", "12: "},
        {2, "3:", " Jump to 8", "3: Jump to 8"},
        {3, "4:", " REM start", "4: REM start"},
    };
    for (const SCase& c : cases) {
        const vx::SRowText row = describer.RowText(c.Index);
        EXPECT_EQ(row.Number, c.Number);
        EXPECT_EQ(row.Description, c.Description);
        EXPECT_EQ(row.Hint, c.Hint);
    }
}

TEST_F(CommandDescriber, ExpressionsWithMissingOperandsShowQuestionMarks)
{
    struct SCase {
        std::vector<std::pair<vx::CalcOperationType, double>> Operations;
        bool ShortNames;
        std::string Text;
    };
    // A missing operand shows as "?", and without a store there is no target and no text at all.
    // The unknown operator 9 leaves nothing between its two blanks. The last case stores twice,
    // and only the first store appears.
    const SCase cases[] = {
        {{{vx::cotOperator, vx::opAdd}, {vx::cotStoreReg, 10}}, false, Name(10) + " = ( ? + ? )"},
        {{{vx::cotStoreReg, 10}}, false, Name(10) + " = ?"},
        {{{vx::cotLoadImm, 1}, {vx::cotLoadImm, 2}}, false, ""},
        {{{vx::cotLoadImm, 1}, {vx::cotLoadImm, 2}, {vx::cotOperator, 9}, {vx::cotStoreVar, 32}}, false,
         "Register 1 = ( 1  2 )"},
        {{{vx::cotLoadReg, 5}, {vx::cotStoreReg, 10}, {vx::cotStoreReg, 20}}, true,
         Program.Catalogue().GetName(10, true) + " = " + Program.Catalogue().GetName(5, true)},
    };
    for (const SCase& c : cases) {
        vx::CCalcCmd command;
        // Names come from this catalogue, which belongs to the fixture's program and outlives the
        // command.
        command.SetParmList(&Program.Catalogue());
        for (const auto& [type, value] : c.Operations)
            command.AddOperation(type, value);
        EXPECT_EQ(vx::BuildExpressionText(command, c.ShortNames), c.Text);
    }
}

TEST(RealText, FifteenDigitsAPointAndABareExponent)
{
    // Plain notation covers 0.0001 up to below 1E15; beyond that an exponent appears without plus
    // sign or padding. Rounding to 15 digits comes before the choice: 999999999999999.9 rounds up
    // to 1E15 and takes the exponent, while 99999999999999.99 rounds to 100000000000000 and stays
    // plain.
    const struct {
        double Value;
        const char* Text;
    } cases[] = {
        {1000, "1000"},
        {2.5, "2.5"},
        {-0.125, "-0.125"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1e14, "100000000000000"},
        {1e15, "1E15"},
        {1.23456789012345678e17, "1.23456789012346E17"},
        {0.1, "0.1"},
        {250.9, "250.9"},
        {1.0 / 3, "0.333333333333333"},
        {-2.5e-300, "-2.5E-300"},
        {0, "0"},
        {99999999999999.99, "100000000000000"},
        {999999999999999.9, "1E15"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vx::FormatReal(c.Value), c.Text) << c.Text;
}

} // namespace
} // namespace vxtest
