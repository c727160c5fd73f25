/*
 * Compiles small programs into module code and compares the bytes, as hexadecimal text, with fixed
 * expectations. A test puts elements into the program held by the state, calls GenerateCode and
 * reads the result through Code(), which is null when generation was refused; questions and error
 * messages collect in the scripted prompt. Results belong to the last GenerateCode call, so a
 * changed program must be generated again. Rows are set by an index from 0, while code records and
 * messages count from 1: what SetElement(0, ...) stores is read back with ElementCode(1).
 */
#include "CellWriter.h"
#include "PlovCodeFixture.h"
#include "ScriptedPrompt.h"
#include "SourceFixture.h"

#include "plov/PlovWareState.h"

#include <cmath>
#include <limits>
#include <memory>

namespace vxtest {
namespace {

using vx::TPlovWareState;

const char* const EndlessQuestion = "This program is in Endless Relative mode\r\nThis mode is not valid for Dul75/85\r\n\r\n"
                                    "It can only be transfered in Abs/Rel mode.\r\nDo you wish to proceed?";
// The code ahead of the first element, without the 00 that closes an empty program. The eight
// bytes 20 02 48 25 20 02 48 02 are the initialisation that SkipInitialization leaves out.
const std::string Prologue = "07 75 20 00 4C 03 20 02 48 25 20 02 48 02 20 00 4C 06";

class CodeGeneration : public PlovCodeTest {
protected:
    void SetUp() override { Reset(0); }

    // The state is built on the prompt, so the prompt is made first. The mode is set here too; a
    // test that needs another one sets it after this call.
    void Reset(int family, std::deque<bool> answers = {})
    {
        Prompt = std::make_unique<TScriptedPrompt>(std::move(answers));
        State = std::make_unique<TPlovWareState>(*Prompt);
        State->SetMotorType(family);
        State->Program().SetProgramMode(vx::pmRelativeAbsolute);
    }

    vx::CGraphicProgram& Program() { return State->Program(); }

    std::string Generated()
    {
        State->GenerateCode();
        return State->Code() ? HexText(State->Code()->GetCode()) : "no code";
    }

    // Reads the last generated code and does not generate. An empty string means that the element
    // has no bytes, "no code" that there is no code at all.
    std::string ElementCode(int element) const
    {
        return State->Code() ? HexText(CodeOfElement(*State->Code(), element)) : "no code";
    }

    // Takes the first match in record order and gives -1 for an element without records. Code()
    // must not be null, so callers assert that first.
    int FirstAddress(int element) const
    {
        for (const vx::CodeRecord& record : State->Code()->Records())
            if (record.Element == element)
                return record.Address;
        return -1;
    }

    // Where the element's only jump lands, from its linked bytes.
    int JumpDestination(int element) const
    {
        for (const vx::CodeRecord& record : State->Code()->Records()) {
            if (record.Element != element || !record.IsJump)
                continue;
            // A two-byte jump holds a signed distance from the address after it: at address 20
            // with second byte FA, the jump lands on 20 + 2 - 6 = 16.
            if (record.Bytes.size() == 2)
                return record.Address + 2 + static_cast<std::int8_t>(record.Bytes[1]);
            // A longer jump holds the absolute address, low byte first: 34 12 is 0x1234.
            return record.Bytes[1] | (record.Bytes[2] << 8);
        }
        return -1;
    }

    // Declared before State and therefore destroyed after it, as members go in reverse order.
    std::unique_ptr<TScriptedPrompt> Prompt;
    std::unique_ptr<TPlovWareState> State;
};

TEST_F(CodeGeneration, PrologueFollowsTheProgramSetup)
{
    struct SCase {
        const char* Name;
        vx::ProgramMode Mode;
        vx::ProgramSetup Setup;
        std::string Code;
    };
    // The input filter sets the operand before 4C 03. The dedicated outputs share the operand
    // before 4C 06 as a bit mask: 1 for in position on output 1, 2 for the error on output 2, so
    // both give 03. Endless relative mode changes the start of the prologue; from 20 00 4C 03 on
    // it is the same.
    const SCase cases[] = {
        {"relative and absolute", vx::pmRelativeAbsolute, {}, Prologue + " 00"},
        {"without initialisation", vx::pmRelativeAbsolute, {.SkipInitialization = 1},
         "07 75 20 00 4C 03 20 00 4C 06 00"},
        {"both dedicated outputs and the input filter", vx::pmRelativeAbsolute,
         {.InputFilter = 1, .SkipInitialization = 1, .InPositionOnOutput1 = 1, .ErrorOnOutput2 = 1},
         "07 75 20 01 4C 03 20 03 4C 06 00"},
        {"only the error output", vx::pmRelativeAbsolute, {.SkipInitialization = 1, .ErrorOnOutput2 = 1},
         "07 75 20 00 4C 03 20 02 4C 06 00"},
        {"endless relative", vx::pmEndlessRelative, {},
         "07 76 43 02 33 14 8C 04 43 0A 4B 03 20 00 4C 03 20 02 48 25 20 02 48 02 20 00 4C 06 00"},
    };
    for (const SCase& c : cases) {
        Reset(0);
        Program().SetProgramMode(c.Mode);
        State->Setup() = c.Setup;
        EXPECT_EQ(Generated(), c.Code) << c.Name;
        // Family 0 compiles endless relative mode without a question, unlike the steppers further
        // down.
        EXPECT_TRUE(Prompt->Texts.empty()) << c.Name;
    }
    Reset(0);
    // 0x0258 is the sum of the generated bytes, 600. When the module reports the same sum, the
    // program counts as transferred; 0x0259 is one off and does not.
    State->SetModuleChecksum(0x0258);
    EXPECT_EQ(Generated(), Prologue + " 00");
    EXPECT_EQ(State->ExpectedChecksum(), 0x0258);
    EXPECT_TRUE(State->Transferred());
    State->SetModuleChecksum(0x0259);
    State->GenerateCode();
    EXPECT_FALSE(State->Transferred());
}

TEST_F(CodeGeneration, EachCommandEmitsItsCode)
{
    // Byte and Value fill cells 0 to 9, so the marker pair 44 BB goes into cells 10 and 11 and the
    // high byte of the register number into cell 12: 0x01 and 0x20 make 0x120 = 288, the variable
    // at address 32.
    auto variable288 = SCellWriter().Byte(0x20).Value(5).Cells;
    variable288[10] = 0x44;
    variable288[11] = 0xBB;
    variable288[12] = 0x01;
    struct SCase {
        const char* Name;
        int Family;
        std::uint8_t Id;
        vx::TElementCells Cells;
        // The bytes are linked, so jumps carry their final distance. Target(0) is the element
        // itself: its comparison takes 8 bytes and jumps back by F8 = -8. With an unknown operator
        // the two comparison bytes drop out and the distance becomes FA = -6.
        std::string Code;
    };
    // Values are scaled by register and unit, then cut to whole numbers. 100 RPM becomes 210 = D2
    // for register 5 but 13 = 0D for register 12, while 100 in the second unit stays 64. A wait of
    // 250.9 ms becomes 250 = FA. In output code, 09 is followed by the output index, plus 10 for
    // high: 09 12 sets output 3 high, 09 02 sets it low.
    const SCase cases[] = {
        {"wait 250.9 ms on Timer 2", 0, 8, SCellWriter().Value(250.9).Cells, "21 FA 4D 0C 45 0C 31 14 8C FA"},
        {"register 5 := 100 RPM", 0, 10, SCellWriter().Byte(5).Value(100).Cells, "20 D2 48 05"},
        {"register 5 := 100 Cnts/Sample, its second unit", 0, 10, SCellWriter().Byte(5).Value(100, 1).Cells,
         "20 64 48 05"},
        {"the variable at 32 := 5", 0, 10, variable288, "20 05 4C 20"},
        {"jump while register 12 > 100 RPM", 0, 11, SCellWriter().Target(0).Byte(12).Byte(2).Value(100).Cells,
         "43 0C 20 0D 33 20 8C F8"},
        {"jump by an unknown operator: no comparison", 0, 11,
         SCellWriter().Target(0).Byte(12).Byte(6).Value(100).Cells, "43 0C 20 0D 8C FA"},
        {"wait until register 35 = 0", 0, 14, SCellWriter().Byte(35).Byte(0).Value(0).Cells,
         "43 23 20 00 33 24 8A F8"},
        {"wait until the variable at 255 <> 1", 0, 14, SCellWriter().Byte(255).Byte(5).Value(1).Cells,
         "47 FF 20 01 33 25 8A F8"},
        {"a high pulse of 250 ms on output 3", 0, 6, SCellWriter().Byte(0).Byte(0x1A).Value(250).Cells,
         "09 12 21 FA 4D 0E 45 0E 31 14 8C FA 09 02"},
        {"outputs 1 and 3 high, 2 low", 0, 6, SCellWriter().Byte(1).Byte(0x05).Byte(0x07).Cells, "09 10 09 01 09 12"},
        {"wait for inputs", 0, 13, SCellWriter().Byte(1).Byte(1).Byte(0x0C).Byte(0).Cells, "04 01 03 00 8A FA"},
        {"mode index 2", 0, 12, SCellWriter().Byte(2).Cells, "20 02 48 02"},
        {"gear on a servo", 0, 12, SCellWriter().Byte(3).Cells, "20 05 48 02"},
        {"direct torque", 0, 12, SCellWriter().Byte(7).Cells, "20 04 48 02"},
        {"gear on a stepper", 17, 12, SCellWriter().Byte(3).Cells, "20 03 48 02"},
        {"gear on the other stepper family", 1, 12, SCellWriter().Byte(3).Cells, "20 03 48 02"},
        {"no mode of index 8", 0, 12, SCellWriter().Byte(8).Cells, ""},
        {"FastVOX 300.7 keeps the low byte of 300", 0, 15, SCellWriter().Value(300.7).Cells, "07 2C"},
        {"FastVOX 1e300", 0, 15, SCellWriter().Value(1e300).Cells, "07 00"},
        {"FastVOX not-a-number", 0, 15, SCellWriter().Value(std::nan("")).Cells, "07 00"},
        {"FastVOX -1", 0, 15, SCellWriter().Value(-1).Cells, "07 FF"},
        {"binary command", 0, 16, SCellWriter().Byte(3).Byte(0x10).Byte(0x20).Byte(0x30).Cells, "10 20 30"},
        {"zero search of an unknown kind", 0, 7, SCellWriter().Byte(3).Cells, ""},
        {"remark", 0, 9, {}, ""},
    };
    for (const SCase& c : cases) {
        Reset(c.Family);
        State->Setup().SkipInitialization = 1;
        Program().SetElement(0, c.Id, c.Cells);
        State->GenerateCode();
        ASSERT_NE(State->Code(), nullptr) << c.Name;
        EXPECT_EQ(ElementCode(1), c.Code) << c.Name;
        // An unknown mode, zero search or operator passes without a message; only an unknown
        // command ID is reported.
        EXPECT_TRUE(Prompt->Texts.empty()) << c.Name;
    }
}

TEST_F(CodeGeneration, MovesTakeRegisterIndexesAsTheyStand)
{
    // Kind 1 with the change distance as register index 2: variable 40, 32-bit, and greater-than.
    Program().SetElement(0, 3, SCellWriter().Byte(0x11).Value(0).Value(0).Value(1000).Value(2).Value(0).Cells);
    State->GenerateCode();
    ASSERT_NE(State->Code(), nullptr);
    const std::string changing = ElementCode(1);
    // The first 18 characters are six bytes with their blanks. Both moves here fit the address 32
    // + 4 * index: index 2 reads 0x28 = 40, and index 1 below reads 0x24 = 36.
    EXPECT_EQ(changing.substr(0, 18), "43 0A 47 28 3F 00 ") << changing;
    EXPECT_NE(changing.find("43 0A 3F 20"), std::string::npos) << changing;

    // Kind 0 from register 1 waits for in position.
    Program().SetElement(0, 3, SCellWriter().Byte(0x28).Value(0).Value(0).Value(1).Cells);
    State->GenerateCode();
    EXPECT_EQ(ElementCode(1), "47 24 4B 31 07 40 01");
}

TEST_F(CodeGeneration, JumpsLandOnTheFirstCodeOfTheirTargetOrTheNextThatHasCode)
{
    // Target holds a row index, so 7 means the element numbered 8. The command at row 3 lies
    // between and must not catch the jump.
    Program().SetElement(0, 1, SCellWriter().Target(7).Cells);
    Program().SetElement(3, 12, SCellWriter().Byte(1).Cells);
    Program().SetElement(7, 12, SCellWriter().Byte(2).Cells);
    State->GenerateCode();
    ASSERT_NE(State->Code(), nullptr);
    EXPECT_EQ(JumpDestination(1), FirstAddress(8));

    // With row 7 empty and row 8 a remark, which emits nothing, the jump must pass both and land
    // on row 9, element 10.
    Program().RemoveElement(7);
    Program().SetElement(9, 12, SCellWriter().Byte(2).Cells);
    Program().SetElement(8, 9);
    State->GenerateCode();
    ASSERT_NE(State->Code(), nullptr);
    EXPECT_EQ(JumpDestination(1), FirstAddress(10));
}

TEST_F(CodeGeneration, SteppersAreGivenRelativeAbsoluteCodeWithoutTheirSetupFields)
{
    const vx::ProgramSetup full{.InputFilter = 1, .SkipInitialization = 1, .InPositionOnOutput1 = 1, .ErrorOnOutput2 = 1};
    // The scripted yes accepts the question: the program itself changes to relative and absolute
    // mode, and the setup keeps only SkipInitialization.
    Reset(17, {true});
    Program().SetProgramMode(vx::pmEndlessRelative);
    State->Setup() = full;
    EXPECT_EQ(Generated(), "07 75 20 00 4C 03 20 00 4C 06 00");
    EXPECT_EQ(Prompt->Texts, std::vector<std::string>{EndlessQuestion});
    EXPECT_EQ(Program().GetProgramMode(), vx::pmRelativeAbsolute);
    EXPECT_EQ(State->Setup(), (vx::ProgramSetup{.SkipInitialization = 1}));

    // A refusal leaves no code and keeps the mode as it was.
    Reset(17, {false});
    Program().SetProgramMode(vx::pmEndlessRelative);
    State->Setup() = full;
    EXPECT_EQ(Generated(), "no code");
    EXPECT_EQ(Program().GetProgramMode(), vx::pmEndlessRelative);

    // Already in relative and absolute mode, a stepper is asked nothing, yet its input filter is
    // still cleared.
    Reset(1);
    State->Setup().InputFilter = 1;
    EXPECT_EQ(Generated(), Prologue + " 00");
    EXPECT_TRUE(Prompt->Texts.empty());
    EXPECT_EQ(State->Setup().InputFilter, 0);
}

TEST_F(CodeGeneration, LeavesNoCodeWhereNothingMayBeTransferred)
{
    for (const vx::ProgramMode mode : {vx::pmNone, vx::pmBinaryOnly}) {
        Reset(0);
        // Code is generated first, so the test shows that a later refusal discards existing code
        // and does not leave the old bytes in place.
        State->GenerateCode();
        ASSERT_NE(State->Code(), nullptr);
        Program().SetProgramMode(mode);
        EXPECT_EQ(Generated(), "no code") << mode;
        EXPECT_TRUE(Prompt->Texts.empty());
    }

    struct SCase {
        const char* Name;
        std::uint16_t Index;
        std::uint8_t Id;
        vx::TElementCells Cells;
        std::string Message;
    };
    // The header announces six values but only five follow, and the last byte merely begins the
    // sixth. Reading it would run beyond the element's cells.
    SCellWriter runsOut;
    runsOut.Byte(6).Byte(3);
    for (const double value : {0.1, 0.2, 0.3, 0.4, 0.6})
        runsOut.Value(value);
    runsOut.Byte(0x04);
    const SCase cases[] = {
        {"a binary command longer than its cells", 4, 16, SCellWriter().Byte(60).Cells, "Row 5 is damaged."},
        {"a calculator whose values pass the last cell", 0, 17, runsOut.Cells, "Row 1 is damaged."},
        {"a calculator storing into a removed variable", 2, 17,
         SCellWriter().Byte(2).Byte(3).Value(100, vx::cotLoadVar).Value(120, vx::cotStoreVar).Cells,
         "Row 3 uses the user register at address 120, which is not defined."},
        {"a comparison of a removed variable", 6, 18,
         SCellWriter().Target(0).Value(3).Byte(vx::opEqual).Value(7, 1).Cells,
         "Row 7 uses the user register at address 7, which is not defined."},
    };
    for (const SCase& c : cases) {
        Reset(0);
        AddUserVariables(Program());
        // A valid first row shows that an error in a later row discards the whole code. The case
        // with index 0 overwrites this row.
        Program().SetElement(0, 12, SCellWriter().Byte(1).Cells);
        Program().SetElement(c.Index, c.Id, c.Cells);
        EXPECT_EQ(Generated(), "no code") << c.Name;
        EXPECT_EQ(Prompt->Texts, std::vector<std::string>{c.Message}) << c.Name;
    }
}

TEST_F(CodeGeneration, RefusesCodeTooLargeForTheModule)
{
    // 1400 commands of 49 bytes make 68,600 bytes, more than the 65,536 that a 16-bit address can
    // reach.
    const auto binary = SCellWriter().Byte(49).Cells;
    for (std::uint16_t i = 0; i < 1400; ++i)
        Program().SetElement(i, 16, binary);
    EXPECT_EQ(Generated(), "no code");
    EXPECT_EQ(Prompt->Texts, std::vector<std::string>{"The program is too large to be compiled."});

    Reset(0);
    // A single four-byte command is refused as well when its row index is this high, so the check
    // does not depend on the byte count alone.
    Program().SetElement(40000, 12, SCellWriter().Byte(1).Cells);
    EXPECT_EQ(Generated(), "no code");
    EXPECT_EQ(Prompt->Texts, std::vector<std::string>{"The program is too large to be compiled."});
}

// Unlike a damaged row, an unknown command ID does not discard the code: it is reported, yields no
// bytes, and the next row is compiled as usual.
TEST_F(CodeGeneration, GoesOnPastAnUnknownCommand)
{
    Program().SetElement(0, 20, SCellWriter().Byte(1).Cells);
    Program().SetElement(1, 12, SCellWriter().Byte(1).Cells);
    State->GenerateCode();
    ASSERT_NE(State->Code(), nullptr);
    EXPECT_EQ(Prompt->Texts, std::vector<std::string>{"Generate: CommandID 20 not implemented"});
    EXPECT_EQ(ElementCode(1), "");
    EXPECT_EQ(ElementCode(2), "20 01 48 02");
}

TEST_F(CodeGeneration, CompilesThroughTheCurrentCalculatorAndComparison)
{
    AddUserVariables(Program());  // COUNTER: 32-bit at address 100
    // A calculator is stored as the count of operations, the precision, and then one value per
    // operation whose flag is the operation type. Address 100 appears in the code as 64.
    Program().SetElement(0, 17, SCellWriter().Byte(2).Byte(3).Value(100, vx::cotLoadVar).Value(100, vx::cotStoreVar).Cells);
    Program().SetElement(1, 18, SCellWriter().Target(0).Value(5).Byte(vx::opGreater).Value(100, 1).Cells);
    Program().SetElement(2, 17, SCellWriter().Byte(2).Byte(1).Value(7).Value(10, vx::cotStoreReg).Cells);
    State->GenerateCode();
    ASSERT_NE(State->Code(), nullptr);
    EXPECT_TRUE(Prompt->Texts.empty());
    EXPECT_EQ(ElementCode(1), "47 64 4F 64");
    EXPECT_EQ(ElementCode(2).substr(0, 20), "42 05 3E 33 47 64 3F");
    EXPECT_EQ(ElementCode(3), "21 07 3D 33 4B 0A");

    // The state keeps the last calculator it compiled, here the one from row 2 with precision 1,
    // and not the one from row 0.
    const vx::CCalcCmd& calculator = State->CalcCommand();
    EXPECT_EQ(calculator.GetPrecision(), 1);
    ASSERT_EQ(calculator.GetCount(), 2);
    EXPECT_EQ(calculator.GetOperation(1).Value, 10.0);
    // A comparison operand with flag 1 is a variable and is numbered from 256, so address 100
    // becomes 356.
    EXPECT_EQ(State->CompCommand().GetRegisterB(), 256 + 100);
    EXPECT_EQ(State->CompCommand().GetOperator(), vx::opGreater);
}

} // namespace
} // namespace vxtest
