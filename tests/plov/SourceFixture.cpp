/*
 * Builds the sample programs for the source format tests, saves and loads them, and turns a
 * program into one line of text, so that two programs can be compared with a single string check.
 * Describe joins the mode, the rows from DescribeRows, the binary code and the variables.
 * FillEveryCommand sets the mode, then the rows and last the variables. SaveBytes and LoadBytes
 * pass a program through a TByteStream; saving expects silence from the prompt, while loading
 * leaves the prompt to the caller.
 */
#include "SourceFixture.h"

#include "CellWriter.h"

#include "plov/ByteStream.h"
#include "plov/CommandTable.h"
#include "plov/ValueCell.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace vxtest {

namespace {

// Puts a space before each byte, so the result can follow a label directly; no bytes give an empty
// text.
std::string Hex(std::span<const std::uint8_t> bytes)
{
    std::string text;
    // Exactly a space, two digits and the closing zero.
    char two[4];
    for (std::uint8_t byte : bytes) {
        std::snprintf(two, sizeof two, " %02X", byte);
        text += two;
    }
    return text;
}

std::string RowText(const vx::ProgramElement& element)
{
    std::string text = std::to_string(element.Index) + ":" + std::to_string(element.CommandId);
    // The text of a remark is in Remark, so its cells are left out.
    if (element.CommandId == vx::RemarkCommandId)
        return text + " '" + element.Remark + "'";
    // Drops the zeros at the end: cells 02 08 00 00 of command 13 in row 4 read "4:13 02 08". A
    // zero that was written last looks the same as one that was never set.
    std::size_t used = element.Cells.size();
    while (used > 0 && element.Cells[used - 1] == 0)
        --used;
    return text + Hex(std::span<const std::uint8_t>(element.Cells.data(), used));
}

} // namespace

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::string DescribeRows(const vx::CGraphicProgram& program)
{
    std::string text;
    // RowText is never empty, so the separator is left out only ahead of the first row.
    for (const vx::ProgramElement& element : program.Elements())
        text += (text.empty() ? "" : "; ") + RowText(element);
    return text;
}

std::string Describe(const vx::CGraphicProgram& program)
{
    std::string text = "mode " + std::to_string(program.GetProgramMode()) + "; " + DescribeRows(program);
    if (const vx::TByteStream* binary = program.BinaryProgram())
        text += "; binary" + Hex(binary->Bytes());
    text += "; variables";
    const vx::TPlovVarTable& table = program.VarTable();
    for (int i = 0; i < table.Count(); ++i) {
        const vx::SVarElem* variable = table.GetVariable(i);
        text += " " + variable->Name + "@" + std::to_string(variable->Address) + "/" + std::to_string(variable->Type) +
                (variable->AutoPlaced ? "a" : "");
    }
    return text;
}

void LinkCatalogue(vx::CGraphicProgram& program)
{
    program.Catalogue().SetMotorType(0);
    program.Catalogue().SetVarTable(&program.VarTable());
    program.VarTable().SetCatalogue(&program.Catalogue());
}

// Both adds return an error text, empty on success. ASSERT leaves only this function, so a caller
// goes on after a failure.
void AddUserVariables(vx::CGraphicProgram& program)
{
    ASSERT_EQ(program.VarTable().AddAt("COUNTER", 3, 2, 100), "");
    ASSERT_EQ(program.VarTable().AddAuto("SPEED", 1, 0), "");
}

void FillEveryCommand(vx::CGraphicProgram& program)
{
    program.SetProgramMode(vx::pmRelativeAbsolute);
    // Runs parallel to ids below: the position in both lists is the row index in the program. The
    // loop is bounded by ids, so an ID added without its row here would read past the end.
    const SCellWriter rows[] = {
        SCellWriter().Target(5),                                                      // 1 jump
        SCellWriter().Target(0).Byte(0x05).Byte(0x12).Byte(0x34).Byte(0x0F),           // 2 with a 4-byte input block
        SCellWriter().Byte(0x01).Value(1000).Value(-250.5).Value(0.1).Value(3).Value(70000),  // 3 move, two more values
        SCellWriter().Byte(0x02).Value(1).Value(2).Value(3).Byte(0).Byte(0x1D).Value(250),    // 3 move with a pulse output
        SCellWriter().Byte(0x04).Value(5).Value(6, 2).Value(7).Value(-8).Byte(0x14).Byte(0x00), // 3 move until a sensor
        SCellWriter().Byte(0x01).Value(123456),                                       // 4 set position
        SCellWriter().Byte(0x02),                                                     // 5 save position
        SCellWriter().Byte(0x01).Byte(0xA5).Byte(0xFF),                               // 6 multiple outputs
        SCellWriter().Byte(0x03),                                                     // 7 zero search
        SCellWriter().Value(0.1),                                                     // 8 wait
        SCellWriter(),                                                                // 9 remark
        SCellWriter().Byte(0x2A).Value(1.5, 3),                                       // 10 set register
        SCellWriter().Target(2).Byte(0x07).Byte(0x01).Value(-100),                    // 11 jump by register
        SCellWriter().Byte(0x02),                                                     // 12 mode
        SCellWriter().Byte(0x02).Byte(0x08),                                          // 13 wait for inputs
        SCellWriter().Byte(0x00).Byte(0x23).Value(32768),                             // 14 wait for register
        SCellWriter().Value(-2147483648.0),                                           // 15 FastVOX
        SCellWriter().Byte(0x03).Byte(0x10).Byte(0x20).Byte(0x30),                    // 16 binary command
        SCellWriter().Byte(0x02).Byte(0x11).Value(300, 1).Value(0.5, 4),              // 17 calculator
        SCellWriter().Target(1).Value(12, 1).Byte(0x03).Value(-7),                    // 18 comparison
    };
    const std::uint8_t ids[] = {1, 2, 3, 3, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    for (std::uint16_t i = 0; i < std::size(ids); ++i) {
        // The empty writer in rows only holds the place of the remark, so that the later rows and
        // IDs stay aligned.
        if (ids[i] == vx::RemarkCommandId) {
            program.SetRemark(i, "Start the axis");
            continue;
        }
        // A copy, because rows is const and the extension cells are set by position instead of
        // being appended.
        vx::TElementCells cells = rows[i].Cells;
        if (ids[i] == 10) {  // a register above 255: the extension
            cells[10] = 0x44;
            cells[11] = 0xBB;
            cells[12] = 0x01;
        }
        program.SetElement(i, ids[i], cells);
    }
    AddUserVariables(program);
}

// The prompt has no answers, so a question fails the test, and a plain message fails the
// comparison of Texts with an empty list. The bytes are returned even after a failed check.
Bytes SaveBytes(vx::CGraphicProgram& program, const vx::ProgramSetup& setup, bool stripRemarks)
{
    TScriptedPrompt prompt;
    vx::TByteStream stream;
    const vx::SSourceWriteResult result = program.SaveSource(stream, setup, stripRemarks, prompt);
    EXPECT_TRUE(result.Ok()) << "row " << result.BadRow;
    EXPECT_EQ(result.Size, stream.Size());
    EXPECT_EQ(prompt.Texts, std::vector<std::string>{});
    return stream.Bytes();
}

vx::SSourceLoadResult LoadBytes(vx::CGraphicProgram& program, const Bytes& bytes, TScriptedPrompt& prompt,
                                const vx::ProgramSetup& current)
{
    vx::TByteStream stream(bytes);
    return vx::LoadProgramSource(&program, &stream, current, prompt);
}

} // namespace vxtest
