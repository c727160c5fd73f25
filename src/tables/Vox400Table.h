#pragma once
// The table unit of the Vox400 servo motors and the WZ301K6 to WZ303K6 motors (MotorFamily 14,
// 70, 78 and 86): its rows (Vox400Rows.h) as the directory that the family switch reads.
#include "params/InitParam.h"

namespace vx::Vox400 {

extern const ParamListDirectory ParamLists;

} // namespace vx::Vox400
