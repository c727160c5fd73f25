#pragma once
// The table unit of the Vox402 servo motors (MotorFamily 46): the Vox400 rows with the few cells
// in which this motor differs, as the directory that the family switch reads.
#include "params/InitParam.h"

namespace vx::Vox402 {

extern const ParamListDirectory ParamLists;

} // namespace vx::Vox402
