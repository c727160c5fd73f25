#pragma once
// The table unit of the small servo family (MotorFamily 0: Vox50, Vox95, Vox140, Vox141): the
// rows of its four parameter pages, its status panel and its test panel.
#include "params/InitParam.h"

namespace vx::SmallServo {

constexpr int PageRowCount = 170;   // "Main" 0-63, "Registers" 64-104, "Advanced" 105-120, "Filter parameters" 121-169
constexpr int StatusRowCount = 26;
constexpr int TestRowCount = 3;

extern const InitParamRow ParamPageList[];
extern const InitParamRow ParamStatusList[];
extern const InitParamRow ParamTestList[];

extern const ParamListDirectory ParamLists;

} // namespace vx::SmallServo
