/*
 * Joins the small servo family's page, status and test rows, each list with its row count, into
 * one constant directory.
 */
#include "tables/SmallServoTable.h"

namespace vx::SmallServo {

// The order is pages, status, test, as in the other families' directories here. The entries hold
// pointers to the arrays, not copies of rows.
constinit const ParamListDirectory ParamLists{{
    TParamList{PageRowCount, ParamPageList},
    TParamList{StatusRowCount, ParamStatusList},
    TParamList{TestRowCount, ParamTestList},
}};

} // namespace vx::SmallServo
