#pragma once
// The hint texts that the small servo family's rows reach by their hint ids.
#include "tables/ProgramStrings.h"

#include <span>

namespace vx {

std::span<const TProgramString> SmallServoHintTexts();

} // namespace vx
