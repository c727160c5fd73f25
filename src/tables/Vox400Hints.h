#pragma once
// The hint texts that the Vox400 unit's rows reach by their hint ids and that no earlier source
// of the string table holds.
#include "tables/ProgramStrings.h"

#include <span>

namespace vx {

std::span<const TProgramString> Vox400HintTexts();

} // namespace vx
