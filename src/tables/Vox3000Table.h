#pragma once
// The table unit of the Vox3000 servo motors and the WZ503K6 and WZ505K6 motors (MotorFamily 38,
// 118 and 126), as the directory that the family switch reads; its rows are the Vox1500 rows.
#include "params/InitParam.h"

namespace vx::Vox3000 {

extern const ParamListDirectory ParamLists;

} // namespace vx::Vox3000
