#pragma once
// Unpacking a program update package into its staging folder with libzip. Every entry passes
// the entry checks before anything is written, so a refused package leaves nothing behind it;
// while unpacking, no entry writes more bytes than its header declared.
//
// Threading: runs on the web update thread.
#include <string>

namespace vx {

// Unpacks package (a zip file, entries encrypted with password or not) into folder, which must
// exist and hold no entry's name yet. Throws std::runtime_error with the text for the user:
// "The update package cannot be unpacked: " and the reason, for a libzip failure, the entry check's text for a refused
// package.
void UnpackPackage(const std::string& package, const std::string& folder, const std::string& password);

} // namespace vx
