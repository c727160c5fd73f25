/*
 * Gathers the parameter page, status and test rows into one directory.
 */
#include "tables/Vox400Table.h"

#include "tables/Vox400Rows.h"

namespace vx::Vox400 {

constinit const ParamListDirectory ParamLists{{
    ListOf(ParamPageList),
    ListOf(ParamStatusList),
    ListOf(ParamTestList),
}};

} // namespace vx::Vox400
