/*
 * Carries out the update pass through the interfaces in TUpdaterHost, keeping the order of steps
 * here and the system calls behind them. RunUpdater calls Register and then SwapProgram, which
 * gets an outcome text from ApplyNewProgram; only the exact text "applied" makes SettlePlacedFiles
 * keep the new files. Exceptions from either step are swallowed, so the run still reaches the
 * release of the mutex and the start of the program.
 */
#include "UpdaterSteps.h"

#include "Registration.h"
#include "UpdaterNames.h"

#include <algorithm>
#include <optional>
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

// Turns a false from Write into an exception, which ends the registration at that step.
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
    // The tool reads the package just written, so it runs after it. Its result is not used: a
    // missing tool does not stop the steps below.
    host.Starter.RunTool(MimeDatabaseTool, {mime});
    const std::optional<std::string> entry = DesktopEntry(paths.InProgramDir(ProgramName));
    if (!entry)
        throw std::runtime_error("the program path cannot stand in an Exec line");
    WriteOrThrow(host.Files, Join(paths.DataHome, std::string("applications/") + DesktopEntryName), *entry);
    const std::string list = Join(paths.ConfigHome, "mimeapps.list");
    // A missing list counts as empty, while one that cannot be read throws before Write could
    // replace the user's other choices.
    WriteOrThrow(host.Files, list, WithDefaultApplication(host.Files.Read(list).value_or("")));
}

// Up to LockAttempts tries, the first at once.
bool WaitForProgramEnd(const std::string& program, TUpdaterHost& host)
{
    // With 11 attempts and 2000 ms between them there are 10 pauses, so it gives up after about 20
    // seconds.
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
        return "not applied: the program did not end (another Veltrix window may still be open)";
    const std::string error = host.Files.ReplaceWith(newProgram, program);
    // The lock taken in WaitForProgramEnd is kept until the replacement is over, then released
    // whether it succeeded or not.
    host.Locks.ReleaseProgramLock();
    return error.empty() ? "applied" : "not applied: " + error;
}

// A name of the placed list: relative, and never above the program folder.
bool IsInsideName(const std::string& name)
{
    if (name.empty() || name.front() == '/')
        return false;
    std::size_t start = 0;
    // The <= also examines the empty part after a trailing slash: for "a/" start reaches 2, the
    // size, and the name is refused. For "a/b" start ends at 4, past the size of 3.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

void SettlePlacedFiles(const TUpdaterPaths& paths, TUpdaterHost& host, bool applied)
{
    const std::string list = paths.InProgramDir(PlacedListName);
    std::optional<std::string> text;
    try {
        // If this throws, text stays empty: no placed file is touched and the list is left where
        // it is.
        text = host.Files.Read(list);
    } catch (...) {
    }
    std::size_t start = 0;
    while (text && start < text->size()) {
        const std::size_t end = std::min(text->find('\n', start), text->size());
        const std::string line = text->substr(start, end - start);
        start = end + 1;
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        std::string name = line.substr(0, tab);
        const std::string backup = line.substr(tab + 1);
        const bool folder = !name.empty() && name.back() == '/';
        // The slash must go first, because IsInsideName would refuse the empty part behind it.
        if (folder)
            name.pop_back();
        if (!IsInsideName(name) || (!backup.empty() && !IsInsideName(backup)))
            continue;
        if (folder) {
            // This depends on the list's order: files come before folders, so the new files in a
            // folder have been dealt with by now.
            if (!applied)
                host.Files.RemoveFolder(paths.InProgramDir(name.c_str()));
        } else if (applied) {
            if (!backup.empty())
                host.Files.Remove(paths.InProgramDir(backup.c_str()));
        } else if (!backup.empty()) {
            // For "a.dat", a tab and "a.bak", the backup is renamed over a.dat. With nothing after
            // the tab, a.dat is new and is deleted below.
            host.Files.Rename(paths.InProgramDir(backup.c_str()), paths.InProgramDir(name.c_str()));
        } else {
            host.Files.Remove(paths.InProgramDir(name.c_str()));
        }
    }
    if (!applied && host.Files.Kind(paths.InProgramDir(NewProgramName)) != TFileKind::Missing)
        host.Files.Remove(paths.InProgramDir(NewProgramName));
    if (text)
        host.Files.Remove(list);
}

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
    // The empty folder is tested first, since joining it would give "/VeltrixU". Without a new
    // program no outcome is written either.
    if (paths.ProgramDir.empty() || host.Files.Kind(paths.InProgramDir(NewProgramName)) == TFileKind::Missing)
        return;
    const std::string outcome = ApplyNewProgram(paths, host);
    SettlePlacedFiles(paths, host, outcome == "applied");
    host.Files.Write(paths.OutcomeFile(), outcome + "\n");
}

void RunUpdater(const TUpdaterPaths& paths, TUpdaterHost& host)
{
    // On false the run goes on without the mutex; the result is kept so that only a mutex really
    // taken is released.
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
