#pragma once
// Saving a file whole, for every file the program writes: the bytes go to a new file in the
// same folder, are flushed to the disk, and only then take the old file's name. A save that
// fails anywhere (a full disk, a folder without rights) leaves the old file as it was and no
// temporary file behind.
#include <string>
#include <string_view>

namespace vx {

// Empty on success, else the reason in words ("No space left on device"). An existing file's
// permission bits are kept; a new file gets newFileMode less the umask.
std::string SaveFileAtomically(const std::string& path, std::string_view bytes, unsigned newFileMode = 0644);
// The same for a file only its owner may read: mode 0600, whatever the old file's mode was.
std::string SavePrivateFileAtomically(const std::string& path, std::string_view bytes);

} // namespace vx
