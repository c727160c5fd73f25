/*
 * Starts the updater as a detached child process and can end it again. TSpawnSetup prepares
 * everything the child must not inherit, and Start passes it to posix_spawn and keeps the pid.
 * Stop relies on that pid, which stays positive from a successful Start until the child has been
 * waited for.
 */
#include "web/UpdaterProcess.h"

#include "web/HandOverNames.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>

extern char** environ;

namespace vx {

namespace {

constexpr const char* StartFailure = "Could not start updater";

// Owns the spawn records for one start.
struct TSpawnSetup {
    posix_spawn_file_actions_t Actions;
    posix_spawnattr_t Attributes;
    // Turns false at the first failed step and skips the later ones; Start then refuses to spawn
    // with a half-filled setup.
    bool Ok = true;

    explicit TSpawnSetup(const std::string& folder)
    {
        posix_spawn_file_actions_init(&Actions);
        posix_spawnattr_init(&Attributes);
        for (int fd = 0; fd <= 2; ++fd)
            Ok = Ok && posix_spawn_file_actions_addopen(&Actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0) == 0;
        // Comes after the three opens, which fill descriptors 0 to 2; everything from 3 up is
        // closed in the child.
        Ok = Ok && posix_spawn_file_actions_addclosefrom_np(&Actions, 3) == 0;
        Ok = Ok && posix_spawn_file_actions_addchdir_np(&Actions, folder.c_str()) == 0;
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        // A blocked or ignored signal would otherwise carry over into the updater, and a SIGTERM
        // from Stop might not end it.
        Ok = Ok && posix_spawnattr_setsigmask(&Attributes, &none) == 0;
        Ok = Ok && posix_spawnattr_setsigdefault(&Attributes, &all) == 0;
        Ok = Ok && posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK |
                                                             POSIX_SPAWN_SETSIGDEF) == 0;
    }
    ~TSpawnSetup()
    {
        posix_spawn_file_actions_destroy(&Actions);
        posix_spawnattr_destroy(&Attributes);
    }
    TSpawnSetup(const TSpawnSetup&) = delete;
    TSpawnSetup& operator=(const TSpawnSetup&) = delete;
};

} // namespace

void TUpdaterProcess::Start(const std::string& programDir)
{
    // The child changes folder before it executes the path, so a relative path would be looked up
    // from the wrong place.
    if (programDir.empty() || programDir.front() != '/')
        throw std::runtime_error(StartFailure);
    const std::string path = programDir + "/" + UpdaterFileName;
    TSpawnSetup setup(programDir);
    char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = -1;
    if (!setup.Ok || posix_spawn(&pid, path.c_str(), &setup.Actions, &setup.Attributes, argv, environ) != 0)
        throw std::runtime_error(StartFailure);
    FPid = pid;
}

void TUpdaterProcess::Stop()
{
    if (FPid <= 0)
        return;
    kill(FPid, SIGTERM);
    int status = 0;
    // Blocks until the child has ended; a signal that interrupts the wait only restarts it.
    while (waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
    }
    // Keeps a second Stop from signalling a pid the system may have given to another process.
    FPid = -1;
}

} // namespace vx
