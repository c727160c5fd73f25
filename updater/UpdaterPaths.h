#pragma once
// The folders the updater works in, from its own executable and the environment.
#include "UpdaterSteps.h"

#include <string>

namespace updater {

// The program folder is the updater's own (/proc/self/exe); the XDG folders default to
// ~/.local/share and ~/.config, and relative values are ignored.
TUpdaterPaths PathsFromEnvironment();
// Where the updaters' mutex lives: $XDG_RUNTIME_DIR/veltrix, else <temporary folder>/veltrix-<uid>
// ($TMPDIR when it is an absolute folder, else /tmp), as the program names its private folder.
std::string LockFolderPath();

} // namespace updater
