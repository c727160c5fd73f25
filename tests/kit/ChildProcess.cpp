/*
 * Starts a program through the guard executable with its output going to a file, then follows it
 * by process id until its exit status has been collected. The constructor either leaves a started
 * process behind or throws. Running, WaitForExit and Stop go through Reap, the one place that
 * calls waitpid; it keeps the exit code, and once that is set the id is no longer used for waiting
 * or signals.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace vxtest {

namespace {

constexpr int ReapPollMs = 10;

// A changed variable's old entry is left out of the copy and its new value added at the end, so
// the old value cannot shadow the new one. A nullopt is dropped and not added.
std::vector<std::string> Environment(const std::map<std::string, std::optional<std::string>>& changes)
{
    std::vector<std::string> result;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (!changes.count(name))
            result.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        if (value)
            result.push_back(name + "=" + *value);
    return result;
}

// The pointers lead into the strings themselves, so texts must outlive them and stay unchanged;
// the closing null is the end mark posix_spawn needs.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (auto& t : texts)
        pointers.push_back(t.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The program's file: a bare name is looked up in this process's PATH. Empty when none is there.
std::string ProgramFile(const std::string& path)
{
    if (path.find('/') != std::string::npos)
        return access(path.c_str(), X_OK) == 0 ? path : std::string();
    const char* search = std::getenv("PATH");
    std::string folders = search ? search : "/usr/bin:/bin";
    std::size_t start = 0;
    // The bound is inclusive so that an empty last folder counts as the current one: with PATH
    // "/bin:", ls is tried as /bin/ls and then ./ls.
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = (end > start ? folders.substr(start, end - start) : ".") + "/" + path;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

} // namespace

TChildProcess::TChildProcess(const std::string& path, const std::vector<std::string>& args,
                             const std::map<std::string, std::optional<std::string>>& env,
                             const std::string& outputPath)
{
    // Looked up before the spawn, because posix_spawn is given the guard's path and its error
    // would not tell that the program itself is missing.
    const std::string program = ProgramFile(path);
    if (program.empty())
        throw std::runtime_error("cannot start " + path + ": no such program");
    // The guard makes the child end with the thread that started it, also when this process dies.
    std::vector<std::string> argv{VX_CHILD_GUARD_PATH, std::to_string(getpid()), program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> envp = Environment(env);
    auto argPointers = Pointers(argv);
    auto envPointers = Pointers(envp);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // Must follow the opening of stdout: copied earlier, stderr would still lead to this process's
    // own output.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // The child starts with no signal blocked, whatever this process blocks.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    const int error = posix_spawn(&FPid, VX_CHILD_GUARD_PATH, &actions, &attributes, argPointers.data(), envPointers.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + path + ": " + std::strerror(error));
}

TChildProcess::~TChildProcess()
{
    Stop();
}

bool TChildProcess::Reap(bool block)
{
    // Once collected, the id may pass to another process, so waitpid must not be called again.
    if (FExitCode)
        return true;
    int status = 0;
    const pid_t done = waitpid(FPid, &status, block ? 0 : WNOHANG);
    if (done != FPid)
        return false;
    // A process ended by SIGKILL (9) gives 137.
    FExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

bool TChildProcess::Running()
{
    return !Reap(false);
}

bool TChildProcess::WaitForExit(int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!Reap(false)) {
        // Tested after Reap, so a timeout of 0 still looks once.
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(ReapPollMs));
    }
    return true;
}

void TChildProcess::Stop(int termMs)
{
    // An ended child holds its id until it is reaped, so a signal sent after this check cannot
    // reach a stranger.
    if (FPid <= 0 || Reap(false))
        return;
    kill(FPid, SIGTERM);
    if (WaitForExit(termMs))
        return;
    kill(FPid, SIGKILL);
    Reap(true);
}

} // namespace vxtest
