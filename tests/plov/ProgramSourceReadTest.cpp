/*
 * Loads program sources given as bytes and checks what the reader makes of them. A source holds a
 * version, a header byte, the index of the last row, the rows and, in newer versions, the user
 * variables. Each load goes into a program that already has rows, variables and a mode, so both a
 * change and an unwanted leftover can be seen. Refused and damaged sources must leave that program
 * as it was, while accepted ones replace its rows and treat its variables according to the
 * version.
 */
#include "SourceFixture.h"

#include "plov/ByteStream.h"

#include <gtest/gtest.h>

namespace {

using vx::CGraphicProgram;
using vx::ESourceLoad;
using vxtest::Bytes;
using vxtest::Cat;

// The fourth byte is the number of user variables. In the longer block below it is 2, and each
// entry then has a length byte, the name, the group, the type and the address.
const Bytes SystemVariablesOnly = {0x01, 0x00, 0x00, 0x00};
// Version 23 with the low byte first, header 0, a last row index of 0 in two bytes and one row
// with ID 0, then the variables: ten bytes in all.
const Bytes EmptyProgram = Cat({{0x17, 0x00, 0x00, 0x00, 0x00, 0x00}, SystemVariablesOnly});
// Two user variables: "A" (u8 at 50) and "COUNTER" (i32 at 100).
const Bytes UserVariables = {0x01, 0x00, 0x00, 0x02, 0x01, 'A', 0x00, 0x00, 50,
                             0x07, 'C', 'O', 'U', 'N', 'T', 'E', 'R', 0x02, 0x03, 100};

// A program with elements and user variables, in its own mode and with its own binary info.
struct SFilledProgram {
    // The mode is set last and differs from the one that header 0 selects, so a load that changes
    // it can be told from one that does not.
    SFilledProgram()
    {
        vxtest::LinkCatalogue(Program);
        vxtest::FillEveryCommand(Program);
        Program.SetProgramMode(vx::pmEndlessRelative);
    }
    CGraphicProgram Program;
};

// A value cell: the tag 04 and then the eight bytes of the double 1.0, high byte first.
const Bytes Double = {0x04, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0};
// The values are not all zero, so a failed load that returned a default setup instead of the one
// passed in would be noticed.
const vx::ProgramSetup CurrentSetup = {1, 0, 1, 0, 1};

// Builds a source up to the end of its rows. The index is that of the last row, one less than the
// number of rows, so 0 stands for a single row.
Bytes Row(std::uint16_t version, std::uint8_t header, Bytes rows, std::uint16_t lastIndex = 0)
{
    Bytes source = {static_cast<std::uint8_t>(version), static_cast<std::uint8_t>(version >> 8), header};
    // Sources before version 19 hold the last row index in one byte, later ones in two with the
    // low byte first. A wrong width here would shift all rows by one byte.
    if (version < 19) {
        source.push_back(static_cast<std::uint8_t>(lastIndex));
    } else {
        source.push_back(static_cast<std::uint8_t>(lastIndex));
        source.push_back(static_cast<std::uint8_t>(lastIndex >> 8));
    }
    return Cat({source, rows});
}

struct SRefusedCase {
    const char* Name;
    Bytes Source;
    ESourceLoad Outcome;
    // The messages expected at the prompt, in order; a damaged source may show none and be
    // reported through Damage alone.
    std::vector<std::string> Texts;
    std::string Damage;
};

// The version follows as at least two hexadecimal digits: 2 gives "02." and 0x1A2 gives "1A2.".
const std::string NewerVersion =
    "The program you have tried to load requires a newer version of Veltrix.\n"
    "The binary program has been uploaded, but the source code cannot be \n"
    "edited with this version of Veltrix. Source format version is 0x";

// Version 0x1A2 comes with nothing after its two bytes, so it must be judged before more is read.
// Rows in the damage text count from 1: command 0x19 follows a row with ID 0 and is reported as
// row 2. In the calculator case, the terms start at cell 2; four doubles of nine cells lead to 38,
// a 32-bit value of five to 43 and an 8-bit value of two to 45, so the last double would need
// cells 45 to 53. The variable block loses its last three bytes, the group, type and address of
// COUNTER.
std::vector<SRefusedCase> RefusedCases()
{
    std::vector<SRefusedCase> cases = {
        {"version 24", {0x18, 0x00, 0x00, 0x00, 0x00, 0x00}, ESourceLoad::Refused, {NewerVersion + "18."}, ""},
        {"version 2", {0x02, 0x00, 0x00}, ESourceLoad::Refused, {NewerVersion + "02."}, ""},
        {"version 0x1A2", {0xA2, 0x01}, ESourceLoad::Refused, {NewerVersion + "1A2."}, ""},
        {"version 1", {0x01, 0x00, 0x00, 0x00, 0x00}, ESourceLoad::Refused, {"Incompatible file format!"}, ""},
        {"calculator in a version 18 source", Row(18, 0x00, {0x11, 0x01, 0x00, 0x00, 0x05}), ESourceLoad::Damaged,
         {"Load Not implemented for CommandID: 17"}, "The program source is damaged (row 1)."},
        {"unknown command in a version 23 source", Cat({Row(23, 0x00, {0x00, 0x19, 0x00}, 1), SystemVariablesOnly}),
         ESourceLoad::Damaged, {"Load Not implemented for CommandID: 25"}, "The program source is damaged (row 2)."},
        {"binary command count past the cells", Cat({Row(23, 0x00, {0x10, 200}), Bytes(200, 0x01)}),
         ESourceLoad::Damaged, {}, "The program source is damaged (row 1)."},
        {"calculator of 20 terms", Cat({Row(23, 0x00, {0x11, 20, 0x01}), Bytes(40, 0x00), SystemVariablesOnly}),
         ESourceLoad::Damaged, {}, "The program source is damaged (row 1)."},
        {"a double whose tag lies in cell 45",
         Cat({Row(23, 0x00, {0x11, 7, 0x01}), Double, Double, Double, Double, {0x02, 0, 1, 0x86, 0xA0, 0x00, 0x01},
              Double, SystemVariablesOnly}),
         ESourceLoad::Damaged, {}, "The program source is damaged (row 1)."},
        {"binary-only body cut short", {0x17, 0x00, 0x02, 0x05, 0x00, 0x01, 0x02}, ESourceLoad::Damaged, {},
         "The program source is damaged (header)."},
        {"remark cut short", Row(23, 0x00, {0x09, 0x05, 'a', 'b'}), ESourceLoad::Damaged, {},
         "The program source is damaged (row 1)."},
        {"output setting cut inside its pulse time", Row(20, 0x00, {0x06, 0x00, 0x0B, 0x01, 0x01}),
         ESourceLoad::Damaged, {}, "The program source is damaged (row 1)."},
        {"user variable cut short", Cat({Row(23, 0x00, {0x00}), Bytes(UserVariables.begin(), UserVariables.end() - 3)}),
         ESourceLoad::Damaged, {}, "The program source is damaged (variables)."},
    };
    // The empty program's ten bytes cut short; six bytes end right after its rows and load.
    const char* where[] = {"header", "header", "header", "header", "header", "row 1", "", "variables", "variables",
                           "variables"};
    // The length is also the index into the list of places. Five bytes make a whole header without
    // the row's ID, hence "row 1"; seven to nine bytes break off inside the variable block.
    for (std::size_t length = 0; length < EmptyProgram.size(); ++length) {
        // The entry for six bytes stays empty and keeps the later ones at their index. That source
        // loads and is the first of the load cases.
        if (length == 6)
            continue;
        cases.push_back({"cut", Bytes(EmptyProgram.begin(), EmptyProgram.begin() + length), ESourceLoad::Damaged, {},
                         std::string("The program source is damaged (") + where[length] + ")."});
    }
    return cases;
}

TEST(LoadProgramSource, RefusedAndDamagedSourcesLeaveTheProgramAsItWas)
{
    for (const SRefusedCase& c : RefusedCases()) {
        // The cut cases share one name, so the size tells them apart in a failure message.
        SCOPED_TRACE(std::string(c.Name) + " (" + std::to_string(c.Source.size()) + " bytes)");
        SFilledProgram filled;
        // The description is taken before the load and compared as text afterwards, so a partly
        // loaded row or variable would show.
        const std::string before = vxtest::Describe(filled.Program);
        vxtest::TScriptedPrompt prompt;
        const vx::SSourceLoadResult result = vxtest::LoadBytes(filled.Program, c.Source, prompt, CurrentSetup);
        EXPECT_EQ(result.Outcome, c.Outcome);
        EXPECT_EQ(result.Damage, c.Damage);
        // On failure the caller gets back the setup it passed in, never one read from the header.
        EXPECT_EQ(result.Setup, CurrentSetup);
        EXPECT_EQ(prompt.Texts, c.Texts);
        EXPECT_EQ(vxtest::Describe(filled.Program), before);
    }
}

// A null stream counts as refused and not as damaged, and the setup passed in is returned here
// too.
TEST(LoadProgramSource, WithoutAStreamNothingChanges)
{
    SFilledProgram filled;
    const std::string before = vxtest::Describe(filled.Program);
    vxtest::TScriptedPrompt prompt;
    const vx::SSourceLoadResult result = vx::LoadProgramSource(&filled.Program, nullptr, CurrentSetup, prompt);
    EXPECT_EQ(result.Outcome, ESourceLoad::Refused);
    EXPECT_EQ(result.Setup, CurrentSetup);
    EXPECT_EQ(vxtest::Describe(filled.Program), before);
}

struct SLoadCase {
    const char* Name;
    Bytes Source;
    std::string Rows;       // DescribeRows after the load
    std::string Variables;  // the names in the table after the load, past the system ones
};

// Expected where the program's own variables stay. The leading blank comes from UserNames, which
// puts one before each name.
const std::string UserNamesOfFilled = " COUNTER SPEED";

// Up to version 18, as in 16 and 18 here, the program keeps its own variables; 19 to 21 reset the
// table to the system ones; 22 and 23 take them from the source. Set-register bytes that follow
// the value in the source land in cell 10 onwards, hence the zeros between. The remark of four
// bytes is read whole although its text ends at the zero, or the variables after it would start at
// 'c'. In the pulse case the double 500 becomes the 16-bit value 01 F4, and the output byte F5 is
// split into 05 and 0F.
const SLoadCase LoadCases[] = {
    {"six bytes end after the rows: system variables", Bytes(EmptyProgram.begin(), EmptyProgram.begin() + 6), "0:0",
     ""},
    {"version 18 ends after a set-register row without extension", Row(18, 0x00, {0x0A, 0x05, 0x00, 0x07}),
     "0:10 05 00 07", UserNamesOfFilled},
    {"version 18 set-register row with extension", Row(18, 0x00, {0x0A, 0x05, 0x00, 0x07, 0x44, 0xBB, 0x01}),
     "0:10 05 00 07 00 00 00 00 00 00 00 44 BB 01", UserNamesOfFilled},
    {"version 23 takes the bytes after the row back when they are no extension",
     Cat({Row(23, 0x00, {0x0A, 0x05, 0x00, 0x07, 0x05, 0x01}, 1), SystemVariablesOnly}), "0:10 05 00 07; 1:5 01", ""},
    {"a remark ends at its first zero byte", Cat({Row(23, 0x00, {0x09, 0x04, 'a', 'b', 0x00, 'c'}), UserVariables}),
     "0:9 'ab'", " A COUNTER"},
    {"version 20 single output with a pulse takes the current encoding",
     Row(20, 0x00, {0x06, 0x00, 0x0B, 0x04, 0x40, 0x7F, 0x40, 0, 0, 0, 0, 0}), "0:6 00 13 01 01 F4", ""},
    {"version 20 multiple outputs", Row(20, 0x00, {0x06, 0x01, 0xF5}), "0:6 01 05 0F", ""},
    {"version 20 pulse of -1 as signed 8-bit", Row(20, 0x00, {0x06, 0x00, 0x0B, 0x00, 0xFF}), "0:6 00 13 00 FF", ""},
    {"version 21 output in the current encoding", Row(21, 0x00, {0x06, 0x00, 0x1F, 0x00, 0x0A}), "0:6 00 1F 00 0A",
     ""},
    {"version 16 move with an output action",
     Row(16, 0x00, {0x03, 0x02, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x0E, 0x00, 0x05}),
     "0:3 02 00 01 00 02 00 03 00 1A 00 05", UserNamesOfFilled},
    {"version 18 four-byte input block", Row(18, 0x00, {0x02, 0x00, 0x03, 0x01, 0x22, 0x33, 0x44, 0x0D, 0x00, 0x01}, 1),
     "0:2 00 03 01 22 33 44; 1:13 00 01", UserNamesOfFilled},
    {"version 23 with program and source only takes its variables", Cat({Row(23, 0x10, {0x00}), UserVariables}),
     "0:0", " A COUNTER"},
    {"version 22 takes its variables", Cat({Row(22, 0x20, {0x00}), UserVariables}), "0:0", " A COUNTER"},
    {"version 21 resets to the system variables", Cat({Row(21, 0x00, {0x00}), UserVariables}), "0:0", ""},
    {"version 19 resets to the system variables", Cat({Row(19, 0x00, {0x00}), UserVariables}), "0:0", ""},
};

std::string UserNames(const CGraphicProgram& program)
{
    std::string names;
    // System variables are passed over, so a table that holds nothing else gives an empty string.
    for (int i = 0; i < program.VarTable().Count(); ++i)
        if (!program.VarTable().GetVariable(i)->System)
            names += " " + program.VarTable().GetVariable(i)->Name;
    return names;
}

TEST(LoadProgramSource, ReadsRowsAndVariablesByVersion)
{
    for (const SLoadCase& c : LoadCases) {
        SCOPED_TRACE(c.Name);
        SFilledProgram filled;
        vxtest::TScriptedPrompt prompt;
        const vx::SSourceLoadResult result = vxtest::LoadBytes(filled.Program, c.Source, prompt, CurrentSetup);
        // The damage text is shown on failure, since it names the row or part at which reading
        // stopped.
        ASSERT_EQ(result.Outcome, ESourceLoad::Loaded) << result.Damage;
        EXPECT_EQ(vxtest::DescribeRows(filled.Program), c.Rows);
        EXPECT_EQ(UserNames(filled.Program), c.Variables);
        // The headers in these cases have 0 in their two low bits, which selects this mode in
        // place of the one the program had.
        EXPECT_EQ(filled.Program.GetProgramMode(), vx::pmRelativeAbsolute);
        EXPECT_TRUE(prompt.Texts.empty());
    }
}

TEST(LoadProgramSource, ModeCodeThreeKeepsTheModeAndABinaryProgramReplacesTheRows)
{
    SFilledProgram filled;
    vxtest::TScriptedPrompt prompt;
    // The two low bits of the header give the mode, and 3 means that the program keeps its own.
    // The row is still replaced.
    ASSERT_EQ(vxtest::LoadBytes(filled.Program, Cat({Row(23, 0x03, {0x05, 0x01}), SystemVariablesOnly}), prompt).Outcome,
              ESourceLoad::Loaded);
    EXPECT_EQ(filled.Program.GetProgramMode(), vx::pmEndlessRelative);
    EXPECT_EQ(vxtest::DescribeRows(filled.Program), "0:5 01");

    SFilledProgram binary;
    const vx::SSourceLoadResult result =
        vxtest::LoadBytes(binary.Program, {0x17, 0x00, 0xC6, 0x02, 0x00, 0xAB, 0xCD}, prompt);
    ASSERT_EQ(result.Outcome, ESourceLoad::Loaded);
    // The header C6 is 1100 0110 in bits. The low two, 10, mean a binary-only program; the setup
    // then takes bit 2, bit 3, bits 4 to 5, bit 6 and bit 7 in turn, which gives 1, 0, 0, 1, 1.
    EXPECT_EQ(result.Setup, (vx::ProgramSetup{1, 0, 0, 1, 1}));
    EXPECT_EQ(binary.Program.GetProgramMode(), vx::pmBinaryOnly);
    // The loaded code takes the place of the rows, so none of the old ones may remain beside it.
    EXPECT_TRUE(binary.Program.IsEmpty());
    ASSERT_NE(binary.Program.BinaryProgram(), nullptr);
    EXPECT_EQ(binary.Program.BinaryProgram()->Bytes(), (Bytes{0xAB, 0xCD}));
    // A binary-only source has no variable block, and the program's own variables stay.
    EXPECT_EQ(UserNames(binary.Program), UserNamesOfFilled);
}

} // namespace
