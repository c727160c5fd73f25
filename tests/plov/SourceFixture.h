#pragma once
// Programs and byte strings for the source format tests.
#include "plov/GraphicProgram.h"
#include "plov/ProgramSource.h"

#include "ScriptedPrompt.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace vxtest {

using Bytes = std::vector<std::uint8_t>;

Bytes Cat(std::initializer_list<Bytes> parts);

// Mode, every element (index, ID, cells up to the last one set, or the remark), the binary
// program and every variable: a text that differs whenever the program does.
std::string Describe(const vx::CGraphicProgram& program);
// Rows only, "index:ID cells" joined by "; ".
std::string DescribeRows(const vx::CGraphicProgram& program);

// Family 0, catalogue and variable table linked both ways, as the editor links them.
void LinkCatalogue(vx::CGraphicProgram& program);
// One element of every command 1 to 18 (three moves, one per kind of move that carries more
// data), laid out as the command dialogs write them, and two user variables.
void FillEveryCommand(vx::CGraphicProgram& program);
void AddUserVariables(vx::CGraphicProgram& program);

Bytes SaveBytes(vx::CGraphicProgram& program, const vx::ProgramSetup& setup = {}, bool stripRemarks = false);
vx::SSourceLoadResult LoadBytes(vx::CGraphicProgram& program, const Bytes& bytes, TScriptedPrompt& prompt,
                                const vx::ProgramSetup& current = {});

} // namespace vxtest
