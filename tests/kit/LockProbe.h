#pragma once
// What the updater tries on the program file: an exclusive flock, without waiting.
#include <string>

namespace vxtest {

// True when the lock could be taken (it is dropped again at once).
bool ExclusiveAttemptSucceeds(const std::string& path);

} // namespace vxtest
