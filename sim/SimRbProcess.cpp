/*
 * Runs one rb child per object and keeps its exit status. The constructor makes the folder, the
 * socket pair and the child in that order, and a failing step first undoes the ones before it.
 * Running, WaitForExit and the destructor all collect the child through Reap, which records the
 * exit code once and from then on answers from that record.
 */
#include "SimRbProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace vxsim {

namespace {

constexpr int StopWaitMs = 3000;

} // namespace

bool TSimRbProcess::Available()
{
    return access(Program, X_OK) == 0;
}

TSimRbProcess::TSimRbProcess()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vx_rb_XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("rb: no temporary folder");
    FFolder = pattern;
    int pair[2];
    // SOCK_CLOEXEC closes both original descriptors in the child at exec; the dup2 copies on 0 and
    // 1 do not carry the flag and stay open.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        std::filesystem::remove_all(FFolder);
        throw std::runtime_error("rb: no socket pair");
    }
    const pid_t pid = fork();
    if (pid < 0) {
        close(pair[0]);
        close(pair[1]);
        std::filesystem::remove_all(FFolder);
        throw std::runtime_error("rb: fork failed");
    }
    if (pid == 0) {
        // The child: only async-signal-safe calls up to exec.
        if (chdir(FFolder.c_str()) != 0 || dup2(pair[1], 0) < 0 || dup2(pair[1], 1) < 0)
            _exit(127);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, 2);
        execl(Program, "rb", "-q", static_cast<char*>(nullptr));
        _exit(127);
    }
    // While the parent kept this end open, reading FFd would never show end of file after rb
    // exits.
    close(pair[1]);
    FPid = pid;
    FFd = pair[0];
    fcntl(FFd, F_SETFL, fcntl(FFd, F_GETFL) | O_NONBLOCK);
}

TSimRbProcess::~TSimRbProcess()
{
    // Closing comes first, so that rb sees its input end before any signal.
    if (FFd >= 0)
        close(FFd);
    if (Running()) {
        kill(FPid, SIGTERM);
        if (!WaitForExit(StopWaitMs)) {
            kill(FPid, SIGKILL);
            // SIGKILL cannot be caught, so a blocking wait is bound to end here.
            Reap(true);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(FFolder, ignored);
}

bool TSimRbProcess::Reap(bool block)
{
    if (FExitCode)
        return true;
    int status = 0;
    const pid_t r = waitpid(FPid, &status, block ? 0 : WNOHANG);
    // With WNOHANG, waitpid returns 0 while the child still runs.
    if (r != FPid)
        return false;
    // A child ended by SIGTERM (15) gives 143.
    FExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

bool TSimRbProcess::Running()
{
    return FPid > 0 && !Reap(false);
}

bool TSimRbProcess::WaitForExit(int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Running()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> TSimRbProcess::File(const std::string& name) const
{
    std::ifstream in(std::filesystem::path(FFolder) / name, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace vxsim
