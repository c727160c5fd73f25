/*
 * Gathers the page, status and test lists of the Dul75 rows into one directory for the family
 * switch.
 */
#include "tables/Dul75Table.h"

#include "tables/Dul75Rows.h"

namespace vx::Dul75 {

constinit const ParamListDirectory ParamLists{{
    ListOf(ParamPageList),
    ListOf(ParamStatusList),
    ListOf(ParamTestList),
}};

} // namespace vx::Dul75
