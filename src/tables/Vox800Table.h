#pragma once
// The table unit of the Vox800 servo motors and the WZ401K6 motors (MotorFamily 6 and 94): the
// Vox400 rows with the few cells in which these motors differ, as the directory that the family
// switch reads.
#include "params/InitParam.h"

namespace vx::Vox800 {

extern const ParamListDirectory ParamLists;

} // namespace vx::Vox800
