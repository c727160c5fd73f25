#pragma once
// The hint texts of the analogue input filter window of the stepper motors.
#include "tables/ProgramStrings.h"

#include <span>

namespace vx {

std::span<const TProgramString> AnalogFilterHintTexts();

} // namespace vx
