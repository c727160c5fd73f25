#pragma once
// The hint texts of the Dul85 family's rows that the Dul75 hints do not hold.
#include "tables/ProgramStrings.h"

#include <span>

namespace vx {

std::span<const TProgramString> Dul85HintTexts();

} // namespace vx
