#pragma once
// The warning titles (20000 + warning number) and explanations (20100 + warning number) of the
// program's own string table.
#include "tables/ProgramStrings.h"

#include <span>

namespace vx {

std::span<const TProgramString> WarningStringTexts();

} // namespace vx
