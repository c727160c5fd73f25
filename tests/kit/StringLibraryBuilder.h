#pragma once
// Builds a resource-only PE library holding a string table, as translators build language
// libraries: an .rc file compiled by llvm-rc and linked by lld-link.
#include <filesystem>
#include <map>
#include <string>

namespace vxtest {

// Writes dll (texts in UTF-8); machine "x86" or "x64". False with a reason in error on failure.
bool BuildStringLibrary(const std::filesystem::path& dll, const std::map<unsigned, std::string>& texts,
                        std::string& error, const std::string& machine = "x86");

// The .rc source of a string table: quotes doubled, backslashes and line breaks escaped.
std::string StringTableSource(const std::map<unsigned, std::string>& texts);

} // namespace vxtest
