#pragma once
// A program started as a process of its own for one test (or benchmark), stopped by its id when
// the object goes: SIGTERM, a bounded wait, then SIGKILL, and always reaped, also when the test
// fails half-way. When the starting thread's process dies first, the kernel kills the child.
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vxtest {

class TChildProcess {
public:
    // Starts path (a bare name is looked up in PATH) with the arguments; env holds variables to
    // set (a nullopt value unsets one) on top of this process's environment; stdout and stderr
    // go to outputPath (appended).
    // Throws std::runtime_error when the program cannot be started.
    TChildProcess(const std::string& path, const std::vector<std::string>& args,
                  const std::map<std::string, std::optional<std::string>>& env, const std::string& outputPath);
    ~TChildProcess();
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    pid_t Pid() const { return FPid; }
    // False once the process ended; its exit code (or 128 + signal) is then in ExitCode.
    bool Running();
    std::optional<int> ExitCode() const { return FExitCode; }
    // Waits at most timeoutMs for the process to end by itself.
    bool WaitForExit(int timeoutMs);
    // SIGTERM, up to termMs for it to end, then SIGKILL; reaps it.
    void Stop(int termMs = 5000);

private:
    bool Reap(bool block);

    pid_t FPid = -1;
    std::optional<int> FExitCode;
};

} // namespace vxtest
