/*
 * Starts child processes in two ways: StartProgram launches one and returns at once, RunTool polls
 * until the child exits or its time is up. Both build a TSpawnRecords, which gathers the child's
 * settings in its constructor and hands them to posix_spawn in Spawn. A setting that fails clears
 * FOk, and Spawn then returns -1 without starting anything.
 */
#include "PosixHost.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;

namespace updater {

namespace {

// The spawn records of one start: standard streams on /dev/null, nothing else inherited,
// default signal handling, and optionally a session and working folder of its own.
class TSpawnRecords {
public:
    TSpawnRecords(const std::string& folder, bool newSession)
    {
        posix_spawn_file_actions_init(&FActions);
        posix_spawnattr_init(&FAttributes);
        for (int fd = 0; fd <= 2; ++fd)
            FOk = FOk && posix_spawn_file_actions_addopen(&FActions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0) == 0;
        // The actions run in the order added: 0 to 2 are reopened first, then everything from 3 up
        // is closed.
        FOk = FOk && posix_spawn_file_actions_addclosefrom_np(&FActions, 3) == 0;
        if (!folder.empty())
            FOk = FOk && posix_spawn_file_actions_addchdir_np(&FActions, folder.c_str()) == 0;
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        // Blocked and ignored signals survive an exec, so both are reset; otherwise the child
        // would start with the updater's.
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        if (newSession)
            flags |= POSIX_SPAWN_SETSID;
        FOk = FOk && posix_spawnattr_setsigmask(&FAttributes, &none) == 0;
        FOk = FOk && posix_spawnattr_setsigdefault(&FAttributes, &all) == 0;
        FOk = FOk && posix_spawnattr_setflags(&FAttributes, flags) == 0;
    }
    ~TSpawnRecords()
    {
        posix_spawn_file_actions_destroy(&FActions);
        posix_spawnattr_destroy(&FAttributes);
    }
    TSpawnRecords(const TSpawnRecords&) = delete;
    TSpawnRecords& operator=(const TSpawnRecords&) = delete;

    // The child's id, or -1.
    pid_t Spawn(const std::string& path, std::vector<std::string> args)
    {
        // args is a copy because argv needs writable pointers into its strings. The path goes in
        // before any pointer is taken, since the insert can move the strings.
        args.insert(args.begin(), path);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        if (!FOk || posix_spawn(&pid, path.c_str(), &FActions, &FAttributes, argv.data(), environ) != 0)
            return -1;
        return pid;
    }

private:
    posix_spawn_file_actions_t FActions;
    posix_spawnattr_t FAttributes;
    bool FOk = true;
};

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

void TSpawnStarter::StartProgram(const std::string& path)
{
    // The child changes folder before the exec, so a relative path would be looked up from the
    // wrong place. The check also gives FolderOf a slash to find.
    if (path.empty() || path.front() != '/')
        return;
    TSpawnRecords(FolderOf(path), true).Spawn(path, {});
}

bool TSpawnStarter::RunTool(const std::string& path, const std::vector<std::string>& args)
{
    if (access(path.c_str(), X_OK) != 0)
        return false;
    const pid_t pid = TSpawnRecords("", false).Spawn(path, args);
    if (pid < 0)
        return false;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ToolBoundMs);
    for (;;) {
        // With WNOHANG a result of 0 means the child still runs, and the loop asks again after 20
        // ms.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0 && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            // The killed child still has to be reaped, or it would stay behind as a zombie.
            waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace updater
