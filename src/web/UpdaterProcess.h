#pragma once
// The updater of the program folder, started detached: by its absolute path, without arguments
// and without a shell, in a session of its own, with its standard streams on /dev/null, no other
// descriptor inherited, and the program folder as its working folder.
//
// Threading: used by one thread at a time.
#include <string>
#include <sys/types.h>

namespace vx {

class TUpdaterProcess {
public:
    TUpdaterProcess() = default;
    // A started updater is left running: it outlives the program on purpose.
    ~TUpdaterProcess() = default;
    TUpdaterProcess(const TUpdaterProcess&) = delete;
    TUpdaterProcess& operator=(const TUpdaterProcess&) = delete;

    // Starts programDir/Updater; throws the text "Could not start updater" on failure.
    void Start(const std::string& programDir);
    // Ends a started updater (SIGTERM) and reaps it; does nothing without one.
    void Stop();

    bool Running() const { return FPid > 0; }
    pid_t Pid() const { return FPid; }

private:
    pid_t FPid = -1;
};

} // namespace vx
