/*
 * Runs the simulator and the program as child processes and follows them through files in the
 * temporary folder: their captured output and the frame log. StartSim comes first on a
 * pseudo-terminal line, since it finds the slave path that StartProgram passes on as COM1.
 */
#include "WholeProgram.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace vxtest {

namespace {

constexpr int PollMs = 20;

// A file that does not exist yet reads as empty text, so callers can poll before the child has
// written anything.
std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The condition is tested before the clock, so it runs at least once, even with a timeout of 0,
// and once more after the last sleep.
bool Poll(const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(PollMs));
    }
    return true;
}

} // namespace

bool TWholeProgram::StartSim(const std::vector<std::string>& simArgs, TLine line)
{
    FLogPath = (FDir / "frames.jsonl").string();
    std::vector<std::string> args{line == TLine::Pty ? "--pty" : "--udp", "--log", FLogPath};
    args.insert(args.end(), simArgs.begin(), simArgs.end());
    const auto output = FDir / "vxsim.out";
    FSim = std::make_unique<TChildProcess>(FPaths.Vxsim, args, std::map<std::string, std::optional<std::string>>{},
                                           output.string());
    const char* prefix = line == TLine::Pty ? "pty " : "udp ";
    std::string description;
    const bool named = Poll(
        [&] {
            description = FileText(output);
            // A simulator that exits early ends the wait at once instead of using up SimStartMs;
            // the check below tells the two outcomes apart.
            return description.find(prefix) != std::string::npos || !FSim->Running();
        },
        SimStartMs);
    if (!named || description.find(prefix) == std::string::npos)
        return false;
    if (line == TLine::Pty) {
        // The 4 is the length of "pty ". From "pty /dev/pts/5" and a line break, the slave becomes
        // "/dev/pts/5".
        const std::size_t at = description.find(prefix) + 4;
        FSlave = description.substr(at, description.find('\n', at) - at);
    }
    return true;
}

void TWholeProgram::StartProgram(const std::map<std::string, std::optional<std::string>>& env)
{
    std::filesystem::create_directories(FDir / "config");
    std::filesystem::create_directories(FDir / "data");
    // Without a pseudo-terminal, as on a UDP line, FSlave is empty and COM1 is passed as nullopt.
    std::map<std::string, std::optional<std::string>> all{
        {"VELTRIX_COM1", FSlave.empty() ? std::nullopt : std::optional(FSlave)},
        {"VELTRIX_NO_DEFAULT_COMS", "1"},
        {"XDG_CONFIG_HOME", (FDir / "config").string()},
        {"XDG_DATA_HOME", (FDir / "data").string()},
        {"QT_QPA_PLATFORM", "offscreen"},
    };
    // Applied last, so the caller's entries replace the defaults of the same name.
    for (const auto& [name, value] : env)
        all[name] = value;
    FProgram = std::make_unique<TChildProcess>(FPaths.Veltrix, std::vector<std::string>{}, all,
                                               (FDir / "veltrix.out").string());
}

bool TWholeProgram::WaitForLog(const std::function<bool(const std::vector<TFrameLogEntry>&)>& condition,
                               int timeoutMs) const
{
    const TFrameLogFile log = Log();
    // Entries is asked again on each round, so the condition sees the log as it grows.
    return Poll([&] { return condition(log.Entries()); }, timeoutMs);
}

std::string TWholeProgram::Output() const
{
    return "vxsim: " + FileText(FDir / "vxsim.out") + "\nveltrix: " + FileText(FDir / "veltrix.out");
}

void TWholeProgram::Stop()
{
    // The program stops before the simulator it talks to. Either may never have been started, and
    // the destructor calls this again after an explicit Stop.
    if (FProgram)
        FProgram->Stop();
    if (FSim)
        FSim->Stop();
}

} // namespace vxtest
