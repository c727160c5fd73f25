/*
 * Makes the Vox1500 lists from the Vox400 rows while compiling: the page rows are copied and then
 * patched, the status and test rows are copied unchanged. The directory at the end points at the
 * finished lists, and the Vox3000 directory points at the same ones, so a change to a patch step
 * here reaches both.
 */
#include "tables/Vox1500Table.h"

#include "tables/Vox1500Rows.h"
#include "tables/Vox400Patches.h"

namespace vx::Vox1500 {

namespace {

using namespace Vox400Patch;

// The steps find their rows by fixed Vox400 index, such as row 52 for the zero search and 269 for
// the stop distance. A row inserted or removed further up in the Vox400 list shifts these targets,
// so the indices must move with it. The steps touch separate rows and keep the list's length, so
// their order is free.
constexpr TRows<327> PageRows()
{
    // The source rows are constant, so the steps work on a local copy. The length is deduced from
    // the source and must be 327, or this line does not compile.
    TRows<327> rows = CopyOf(Vox400::ParamPageList);
    // Overwrites five value and text pairs, which are cells 23 to 32 of row 52.
    ZeroSearchPlainCommands(rows);
    OutputSelectorsCellNine(rows);
    // Also sets cell 9 of rows 126 to 129 to 50, besides their width.
    ModeRegistersThirtyTwoBits(rows);
    StopDistanceCaptionBlank(rows);
    // 315 is the first Info row in this list, so the scale in cell 7 is rewritten for rows 315 to
    // 326. A cell changed this way keeps its Real value while its Int becomes 0.
    FilterLimitsAndInfoScalesRealAlone(rows, 315);
    return rows;
}

} // namespace

// constinit makes the compiler run PageRows, so the patched rows exist before any start-up code
// and a failing step stops the build.
constinit const std::array<InitParamRow, 327> ParamPageList = PageRows();
// Copied rather than referred to, because this family's header declares the list as a std::array
// of its own with 39 rows.
constinit const std::array<InitParamRow, 39> ParamStatusList = CopyOf(Vox400::ParamStatusList);
constinit const std::array<InitParamRow, 3> ParamTestList = CopyOf(Vox400::ParamTestList);

// ListOf takes the row count from the array type, so no separate constant has to be kept in step.
// The entries point into the arrays above, which last as long as the program.
constinit const ParamListDirectory ParamLists{{
    Vox400Patch::ListOf(ParamPageList),
    Vox400Patch::ListOf(ParamStatusList),
    Vox400Patch::ListOf(ParamTestList),
}};

} // namespace vx::Vox1500
