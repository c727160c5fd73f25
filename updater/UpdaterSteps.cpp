#include "UpdaterSteps.h"

#include "Registration.h"
#include "UpdaterNames.h"

#include <stdexcept>

namespace updater {

namespace {

// Joined with one separator, also for the root folder.
std::string Join(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

void WriteOrThrow(IUpdaterFiles& files, const std::string& path, const std::string& bytes)
{
    if (!files.Write(path, bytes))
        throw std::runtime_error(path);
}

void RegisterSteps(const TUpdaterPaths& paths, TUpdaterHost& host)
{
    if (paths.ProgramDir.empty())
        throw std::runtime_error("no program folder");
    const std::string mime = Join(paths.DataHome, "mime");
    WriteOrThrow(host.Files, Join(mime, std::string("packages/") + MimePackageName), MimePackage());
    host.Starter.RunTool(MimeDatabaseTool, {mime});
    const std::optional<std::string> entry = DesktopEntry(paths.InProgramDir(ProgramName));
    if (!entry)
        throw std::runtime_error("the program path cannot stand in an Exec line");
    WriteOrThrow(host.Files, Join(paths.DataHome, std::string("applications/") + DesktopEntryName), *entry);
    const std::string list = Join(paths.ConfigHome, "mimeapps.list");
    WriteOrThrow(host.Files, list, WithDefaultApplication(host.Files.Read(list).value_or("")));
}

// Up to LockAttempts tries, the first at once.
bool WaitForProgramEnd(const std::string& program, TUpdaterHost& host)
{
    for (int attempt = 0; attempt < LockAttempts; ++attempt) {
        if (attempt > 0)
            host.Clock.Sleep(LockRetryPauseMs);
        if (host.Locks.TryProgramLock(program))
            return true;
    }
    return false;
}

std::string ApplyNewProgram(const TUpdaterPaths& paths, TUpdaterHost& host)
{
    const std::string newProgram = paths.InProgramDir(NewProgramName);
    if (host.Files.Kind(newProgram) != TFileKind::Regular)
        return "not applied: VeltrixU is not a regular file";
    const std::string program = paths.InProgramDir(ProgramName);
    if (!WaitForProgramEnd(program, host))
        return "not applied: the program did not end";
    const std::string error = host.Files.ReplaceWith(newProgram, program);
    host.Locks.ReleaseProgramLock();
    return error.empty() ? "applied" : "not applied: " + error;
}

} // namespace

std::string TUpdaterPaths::InProgramDir(const char* name) const
{
    return Join(ProgramDir, name);
}

std::string TUpdaterPaths::OutcomeFile() const
{
    return Join(Join(DataHome, "Veltrix"), OutcomeFileName);
}

void Register(const TUpdaterPaths& paths, TUpdaterHost& host)
{
    try {
        RegisterSteps(paths, host);
    } catch (...) {
        // Nobody is told: the swap and the start go on.
    }
}

void SwapProgram(const TUpdaterPaths& paths, TUpdaterHost& host)
{
    if (paths.ProgramDir.empty() || host.Files.Kind(paths.InProgramDir(NewProgramName)) == TFileKind::Missing)
        return;
    const std::string outcome = ApplyNewProgram(paths, host);
    host.Files.Write(paths.OutcomeFile(), outcome + "\n");
}

void RunUpdater(const TUpdaterPaths& paths, TUpdaterHost& host)
{
    const bool mutexHeld = host.Locks.TakeMutex();
    host.Clock.Sleep(StartPauseMs);
    Register(paths, host);
    try {
        SwapProgram(paths, host);
    } catch (...) {
    }
    if (mutexHeld)
        host.Locks.ReleaseMutex();
    if (!paths.ProgramDir.empty())
        host.Starter.StartProgram(paths.InProgramDir(ProgramName));
}

} // namespace updater
