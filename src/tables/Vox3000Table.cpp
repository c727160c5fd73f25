/*
 * Gives the Vox3000 motors a directory of their own over the Vox1500 lists, without holding any
 * rows.
 */
#include "tables/Vox3000Table.h"

#include "tables/RowRecipe.h"
#include "tables/Vox1500Rows.h"

namespace vx::Vox3000 {

// The entries point at the Vox1500 arrays themselves, so an edit meant for these motors alone
// needs a separate list first.
constinit const ParamListDirectory ParamLists{{
    RowRecipe::ListOf(Vox1500::ParamPageList),
    RowRecipe::ListOf(Vox1500::ParamStatusList),
    RowRecipe::ListOf(Vox1500::ParamTestList),
}};

} // namespace vx::Vox3000
