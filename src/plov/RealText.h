#pragma once
// Stored numbers as the row texts and the command dialogs show them: up to 15 significant
// digits, a point, no trailing zeros; fixed while the decimal exponent lies from -4 to 14, else
// a mantissa, "E" and the bare exponent (1E15, 1E-5). The same in every locale.
#include <string>

namespace vx {

std::string FormatReal(double value);

} // namespace vx
