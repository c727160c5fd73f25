#pragma once
#include <string>
#include <vector>

namespace vx {

// The lists of register and variable names that the catalogue fills: Windows-1252 texts.
using TStringList = std::vector<std::string>;

} // namespace vx
