#pragma once
// What the updater left of the last program update in the user data folder.
#include <optional>
#include <string>

namespace vx {

// Reads and deletes the updater's outcome file; the reason when the update was not applied,
// nullopt when it was or when there is no outcome.
std::optional<std::string> TakeUpdateFailure();

} // namespace vx
