// The updater: finishes a program update once the program has ended. It reads no arguments,
// prints nothing and always ends with 0.
#include "PosixHost.h"
#include "UpdaterPaths.h"
#include "UpdaterSteps.h"

#include <unistd.h>

int main()
{
    try {
        const updater::TUpdaterPaths paths = updater::PathsFromEnvironment();
        // The names of the folder keep their meaning for whatever the steps leave relative.
        if (!paths.ProgramDir.empty()) {
            [[maybe_unused]] const int moved = chdir(paths.ProgramDir.c_str());
        }
        updater::TSystemClock clock;
        updater::TFileLocks locks(updater::LockFolderPath());
        updater::TSystemFiles files;
        updater::TSpawnStarter starter;
        updater::TUpdaterHost host{clock, locks, files, starter};
        updater::RunUpdater(paths, host);
    } catch (...) {
    }
    return 0;
}
