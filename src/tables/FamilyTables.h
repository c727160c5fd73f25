#pragma once
// The table unit of each motor family, as the family switch looks it up.
#include "params/InitParam.h"

namespace vx {

// The lists of the family's table unit, or null for a family that has none.
const ParamListDirectory* FamilyParamLists(int family);

} // namespace vx
