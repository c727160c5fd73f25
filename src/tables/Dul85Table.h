#pragma once
// The table unit of the Dul85 family (MotorFamily 17: the Dul85 controller and the Ruk340 to
// Ruk345, Ruk430 to Ruk432 and Ruk511 to Ruk513 steppers), composed from the Dul75 rows.
#include "params/InitParam.h"

namespace vx::Dul85 {

extern const ParamListDirectory ParamLists;

} // namespace vx::Dul85
