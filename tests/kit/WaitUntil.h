#pragma once
// Waiting in tests: processes Qt events until a condition holds or the bound passes.
#include <functional>

namespace vxtest {

// True as soon as condition() holds; false when timeoutMs passed without it.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs);

} // namespace vxtest
