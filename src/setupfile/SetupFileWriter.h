#pragma once
// Writes a setup file whole or not at all: the bytes go to a temporary file in the target's
// folder, which replaces the target only when it is complete. An existing target keeps its
// permission bits; one without any write bit is refused (a rename alone would replace it, and
// an access check passes for root).
#include <string>

namespace vx {

// Empty on success, else why the file was not written; the old file is then untouched.
std::string WriteFileWhole(const std::string& path, const std::string& bytes);

} // namespace vx
