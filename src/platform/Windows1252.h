#pragma once
// Windows-1252 texts of files and the wire, to and from the GUI's UTF-8.
#include <optional>
#include <string>
#include <string_view>

namespace vx {

// Every byte decodes; the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) become U+0081 and so on, as Windows does.
std::string DecodeWindows1252(std::string_view bytes);

// Fails (nothing) for a character outside the code page and for invalid UTF-8.
std::optional<std::string> EncodeWindows1252(std::string_view utf8);
// As above, but a character that cannot be encoded becomes '?': for display texts only.
std::string EncodeWindows1252Lossy(std::string_view utf8);

} // namespace vx
