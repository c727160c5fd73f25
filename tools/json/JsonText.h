#pragma once
#include <string>
#include <string_view>

namespace vx {

// A JSON string literal of UTF-8 text.
std::string JsonString(std::string_view utf8);

} // namespace vx
