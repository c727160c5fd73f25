#pragma once
// The YMODEM receiver rb (of lrzsz) as a process of its own, for one batch: started in a
// fresh temporary folder (rb does not overwrite files) with one end of a socket pair as its
// standard input and output. A pseudo-terminal would not do: its master reads EIO as soon as
// rb exits, and rb's last acknowledgement would be lost.
//
// The process is stopped by its id when the object goes (SIGTERM, a bounded wait, SIGKILL)
// and always reaped; the folder is removed with what rb wrote.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vxsim {

class TSimRbProcess {
public:
    static constexpr const char* Program = "/usr/bin/rb";
    static bool Available();

    // Throws std::runtime_error when rb cannot be started.
    TSimRbProcess();
    ~TSimRbProcess();
    TSimRbProcess(const TSimRbProcess&) = delete;
    TSimRbProcess& operator=(const TSimRbProcess&) = delete;

    // Our end of the socket pair, non-blocking.
    int Fd() const { return FFd; }
    const std::string& Folder() const { return FFolder; }
    // False once rb ended; its exit code (or 128 + signal) is then in ExitCode.
    bool Running();
    std::optional<int> ExitCode() const { return FExitCode; }
    bool WaitForExit(int timeoutMs);
    // The bytes of a file rb wrote; nullopt when there is none.
    std::optional<std::vector<std::uint8_t>> File(const std::string& name) const;

private:
    bool Reap(bool block);

    pid_t FPid = -1;
    int FFd = -1;
    std::string FFolder;
    std::optional<int> FExitCode;
};

} // namespace vxsim
