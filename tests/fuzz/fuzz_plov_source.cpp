// A program source on arbitrary bytes, read into a program with rows and user variables: a
// source that is not loaded leaves the program exactly as it was, and one that is loaded writes
// back, reads again and writes the same bytes a second time.
#include "plov/ByteStream.h"
#include "plov/GraphicProgram.h"
#include "plov/PlovPrompt.h"
#include "plov/ProgramSource.h"
#include "plov/ValueCell.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace {

class TCountingPrompt : public vx::IPlovPrompt {
public:
    void ShowMessage(const std::string&) override { ++Messages; }
    // Neither loading nor saving may ask the user anything here, so a question ends the run at
    // once.
    bool Ask(const std::string&, const std::string&, vx::EPlovButtons) override { std::abort(); }
    int Messages = 0;
};

struct SProgram {
    // Starts with rows, a remark and variables, since a refused load that cleared the program
    // could not be noticed on an empty one.
    SProgram()
    {
        Program.Catalogue().SetMotorType(0);
        Program.Catalogue().SetVarTable(&Program.VarTable());
        Program.VarTable().SetCatalogue(&Program.Catalogue());
        Program.SetProgramMode(vx::pmEndlessRelative);
        vx::TElementCells cells{};
        cells[0] = 0x01;
        // Cell 0 is already filled by hand, so the value is written from cell 1 on.
        std::size_t cursor = 1;
        vx::WriteValueCell(cells, cursor, 0, 1234.5);
        Program.SetElement(0, 4, cells);
        Program.SetRemark(2, "go");
        Program.VarTable().AddAt("COUNTER", 3, 0, 100);
        Program.VarTable().AddAuto("A", 0, 0);
    }
    vx::CGraphicProgram Program;
};

using TVariableState = std::tuple<std::string, int, int, bool, bool>;

struct SSnapshot {
    int Mode = 0;
    std::vector<std::tuple<int, int, vx::TElementCells, std::string>> Rows;
    std::vector<std::uint8_t> Binary;
    std::vector<TVariableState> Variables;
    bool operator==(const SSnapshot&) const = default;
};

// Copies the values out instead of keeping pointers, so a snapshot taken before a load still shows
// the old state after it.
SSnapshot Snapshot(const vx::CGraphicProgram& program)
{
    SSnapshot snapshot;
    snapshot.Mode = program.GetProgramMode();
    for (const vx::ProgramElement& element : program.Elements())
        snapshot.Rows.emplace_back(element.Index, element.CommandId, element.Cells, element.Remark);
    if (program.BinaryProgram())
        snapshot.Binary = program.BinaryProgram()->Bytes();
    for (int i = 0; i < program.VarTable().Count(); ++i) {
        const vx::SVarElem* v = program.VarTable().GetVariable(i);
        snapshot.Variables.emplace_back(v->Name, v->Type, v->Address, v->System, v->AutoPlaced);
    }
    return snapshot;
}

std::vector<std::uint8_t> SaveOrDie(vx::CGraphicProgram& program, const vx::ProgramSetup& setup)
{
    TCountingPrompt prompt;
    vx::TByteStream stream;
    const vx::SSourceWriteResult result = program.SaveSource(stream, setup, false, prompt);
    // Three sizes must agree: the one the writer reports, the bytes in the stream and the one
    // GetSourceSize works out by itself. A message during the save counts as a failure too.
    if (!result.Ok() || prompt.Messages != 0 || result.Size != stream.Size() ||
        program.GetSourceSize(false).Size != stream.Size())
        std::abort();
    return stream.Bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const vx::ProgramSetup current = {1, 1, 1, 1, 1};
    SProgram first;
    const SSnapshot before = Snapshot(first.Program);
    vx::TByteStream input(std::vector<std::uint8_t>(data, data + size));
    TCountingPrompt prompt;
    const vx::SSourceLoadResult result = vx::LoadProgramSource(&first.Program, &input, current, prompt);
    if (input.Position() > size || prompt.Messages > 1)
        std::abort();
    if (result.Outcome != vx::ESourceLoad::Loaded) {
        // The last test ties the damage text to the outcome: Damaged with an empty text gives true
        // == true and aborts, and another outcome with a text gives false == false and aborts as
        // well.
        if (!(Snapshot(first.Program) == before) || !(result.Setup == current) ||
            (result.Outcome == vx::ESourceLoad::Damaged) == result.Damage.empty())
            std::abort();
        return 0;
    }
    if (prompt.Messages != 0)
        std::abort();

    // Saved with the setup that the load returned, not with current, as the reload below must give
    // that same setup back.
    const std::vector<std::uint8_t> saved = SaveOrDie(first.Program, result.Setup);
    SProgram second;
    vx::TByteStream again(saved);
    const vx::SSourceLoadResult reloaded = vx::LoadProgramSource(&second.Program, &again, current, prompt);
    // The first load only had to stay within its input, but a source written by the program itself
    // must be read to its last byte.
    if (reloaded.Outcome != vx::ESourceLoad::Loaded || !(reloaded.Setup == result.Setup) ||
        again.Position() != saved.size() || !(Snapshot(second.Program) == Snapshot(first.Program)))
        std::abort();
    // Compared with the first save and not with the fuzzer's input: the bytes have to be stable
    // only from the first save on.
    if (SaveOrDie(second.Program, reloaded.Setup) != saved)
        std::abort();
    return 0;
}
