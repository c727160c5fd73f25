#pragma once
// The folders the program reads and writes.
#include <string>

namespace vx {

// The executable's folder (/proc/self/exe), or the folder VELTRIX_PROGRAM_DIR names.
std::string ProgramDir();
// $XDG_DATA_HOME/Veltrix (default ~/.local/share/Veltrix): where writes to the program folder go.
std::string UserDataDir();
// $XDG_CONFIG_HOME/Halvex (default ~/.config/Halvex): the settings files.
std::string ConfigDir();
// A private folder of the user, created with mode 0700 when missing; fails (throws vx::Exception)
// when it exists and is not a folder owned by the user or is open to others.
std::string PrivateTempDir();

// A file the program reads from its folder: the user data copy when there is one.
std::string ProgramFileForRead(const std::string& relativeName);
// Where the program writes a file of its folder: under UserDataDir, folders created.
std::string ProgramFileForWrite(const std::string& relativeName);

// Creates a folder and its parents; false on failure.
bool MakeDirs(const std::string& path, unsigned mode = 0755);

} // namespace vx
