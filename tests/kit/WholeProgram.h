#pragma once
// Veltrix and its simulated motor started as two processes, the way scripts/run starts them:
// vxsim with its frame log on a pseudo-terminal (or UDP), then veltrix with COM1 mapped to the
// pseudo-terminal's slave, no default COM ports, fresh settings and data folders in a private
// temporary folder and the offscreen platform (unless the caller sets a display). Both
// processes are stopped by their ids when the object goes.
#include "ChildProcess.h"
#include "FrameLogFile.h"
#include "TempDir.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vxtest {

struct TWholeProgramPaths {
    std::string Veltrix;
    std::string Vxsim;
};

class TWholeProgram {
public:
    enum class TLine { Pty, Udp };
    static constexpr int SimStartMs = 20000;

    explicit TWholeProgram(TWholeProgramPaths paths) : FPaths(std::move(paths)) {}
    ~TWholeProgram() { Stop(); }
    TWholeProgram(const TWholeProgram&) = delete;
    TWholeProgram& operator=(const TWholeProgram&) = delete;

    // Starts vxsim (--pty or --udp, --log and simArgs) and waits until it named its line; false
    // when it did not (its output says why).
    bool StartSim(const std::vector<std::string>& simArgs, TLine line = TLine::Pty);
    // Starts veltrix; env adds to or overrides the variables described above.
    void StartProgram(const std::map<std::string, std::optional<std::string>>& env = {});

    TFrameLogFile Log() const { return TFrameLogFile(FLogPath); }
    // Waits until the condition holds on the log so far.
    bool WaitForLog(const std::function<bool(const std::vector<TFrameLogEntry>&)>& condition, int timeoutMs) const;
    TChildProcess* Sim() const { return FSim.get(); }
    TChildProcess* Program() const { return FProgram.get(); }
    const std::string& SlavePath() const { return FSlave; }
    const TTempDir& Dir() const { return FDir; }
    // Both processes' output, for the message of a failed check.
    std::string Output() const;
    void Stop();

private:
    TWholeProgramPaths FPaths;
    TTempDir FDir;
    std::string FLogPath;
    std::string FSlave;
    // The program goes before the motor it talks to.
    std::unique_ptr<TChildProcess> FSim;
    std::unique_ptr<TChildProcess> FProgram;
};

} // namespace vxtest
