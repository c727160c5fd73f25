#pragma once
// vx-plov compile: a program source read as the editor loads one, compiled for a motor family.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vx {

// Hexadecimal digit pairs, blanks between and inside the pairs ignored; nothing for any other
// character or an odd number of digits.
std::optional<std::vector<std::uint8_t>> ParseHexPairs(std::string_view text);

// The arguments after "compile". 0 on success, 1 when the source cannot be compiled, 2 for bad
// arguments (after the usage).
int RunCompile(int argc, char** argv);

} // namespace vx
