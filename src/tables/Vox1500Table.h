#pragma once
// The table unit of the Vox1500 servo motors and the WZ501K6 and WZ502K6 motors (MotorFamily 22,
// 102 and 110), as the directory that the family switch reads.
#include "params/InitParam.h"

namespace vx::Vox1500 {

extern const ParamListDirectory ParamLists;

} // namespace vx::Vox1500
