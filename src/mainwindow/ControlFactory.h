#pragma once
// Makes the parameter control of a descriptor row: the kind's constructor chain, then the
// kind's own Create. Null for the codes that make no control.
#include "params/InitParam.h"
#include "params/ParamControl.h"
#include "params/ParamHost.h"

#include <memory>

class QWidget;

namespace vx {

std::unique_ptr<CParamControl> MakeParamControl(QWidget* parent, TParamHost& host, const InitParamRow& row, int x, int y);

} // namespace vx
