#pragma once
// The rows of the Vox1500 motors (MotorFamily 22, 102 and 110), which the Vox3000 motors (38, 118
// and 126) share cell for cell: the Vox400 rows with the few cells in which these motors differ.
// Both table units point their directories at these lists.
#include "params/InitParam.h"

#include <array>

namespace vx::Vox1500 {

extern const std::array<InitParamRow, 327> ParamPageList;
extern const std::array<InitParamRow, 39> ParamStatusList;
extern const std::array<InitParamRow, 3> ParamTestList;

} // namespace vx::Vox1500
