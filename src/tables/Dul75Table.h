#pragma once
// The table unit of the Dul75 family (MotorFamily 1): its rows (Dul75Rows.h) as the directory
// that the family switch reads.
#include "params/InitParam.h"

namespace vx::Dul75 {

extern const ParamListDirectory ParamLists;

} // namespace vx::Dul75
