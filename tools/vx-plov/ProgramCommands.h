#pragma once
// vx-plov compile, image, load and describe: program sources and transfer images handled as the editor
// handles them. Each takes the arguments after its name and returns the exit code: 0 on success,
// 1 when the input cannot be used (after saying why on stderr), 2 for bad arguments.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vx {

// Hexadecimal digit pairs, blanks between and inside the pairs ignored; nothing for any other
// character or an odd number of digits.
std::optional<std::vector<std::uint8_t>> ParseHexPairs(std::string_view text);

// compile --family F [--hex] [--yes] FILE
int RunCompile(int argc, char** argv);
// image --family F --flash N [--setting 0|1|2] [--module-version HH] [--hex] [--yes] FILE
int RunImage(int argc, char** argv);
// load --module-version HH [--hex] [--yes] IMAGE
int RunLoad(int argc, char** argv);
// describe --family F [--hex] FILE: each row of the source as the editor shows it.
int RunDescribe(int argc, char** argv);

} // namespace vx
