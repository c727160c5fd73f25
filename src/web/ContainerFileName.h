#pragma once
// The name pattern of firmware containers, shared by the web's firmware list and the folder scan
// of the firmware dialog.
#include <string>

namespace vx {

// The pattern "*.vaf*": ".vaf" anywhere in the name, letter case ignored; a signature
// ("*.sig") is no container.
bool IsContainerFileName(const std::string& name);

} // namespace vx
