// The variable table of a program source on arbitrary bytes, with the family-0 catalogue
// linked: whatever is taken fits the variable space and the list's room, and what is written
// back loads again whole, without a word, and writes the same bytes.
#include "plov/ByteStream.h"
#include "plov/CatalogueRow.h"
#include "plov/PlovVOXParmListZek.h"
#include "plov/PlovVarTable.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

struct SLinkedTable {
    SLinkedTable()
    {
        Catalogue.SetMotorType(0);
        Catalogue.SetVarTable(&Variables);
        Variables.SetCatalogue(&Catalogue);
    }
    vx::CPlovVOXParmListZek Catalogue;
    vx::TPlovVarTable Variables;
};

void CheckTable(const vx::TPlovVarTable& table)
{
    if (table.Count() > vx::TPlovVarTable::Capacity || table.GetVariable(0) == nullptr ||
        table.GetVariable(0)->Name != "Inputs")
        std::abort();
    for (int i = 0; i < table.Count(); ++i) {
        const vx::SVarElem* variable = table.GetVariable(i);
        if (variable->Address + vx::SizeClassBytes(variable->Type) - 1 > 255 || variable->Name.size() > 255)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Built once: making the catalogue took most of each run, and every load starts from the
    // system variables whatever the table held before.
    static SLinkedTable first;
    static SLinkedTable second;
    vx::TByteStream input(std::vector<std::uint8_t>(data, data + size));
    first.Variables.LoadVariables(input);
    if (input.Position() > size)
        std::abort();
    CheckTable(first.Variables);

    vx::TByteStream saved;
    first.Variables.SaveVariables(saved);
    vx::TByteStream again(saved.Bytes());
    const vx::SVarLoadResult result = second.Variables.LoadVariables(again);
    if (result.Truncated || !result.LeftOut.empty() || again.Position() != saved.Size() ||
        second.Variables.Count() != first.Variables.Count())
        std::abort();
    vx::TByteStream resaved;
    second.Variables.SaveVariables(resaved);
    if (resaved.Bytes() != saved.Bytes())
        std::abort();
    // Each run frees what it took: with more allocations than frees libFuzzer runs the input
    // again to look for a leak.
    first.Variables.ResetToSystem();
    second.Variables.ResetToSystem();
    return 0;
}
