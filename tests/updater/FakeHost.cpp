/*
 * Simulates the updater's surroundings in memory, so its steps can be tested without real waiting
 * or real files. Sleep advances NowMs, TryProgramLock compares that clock with ProgramEndsAtMs,
 * and the file calls all work on the one Files map. Mutex, sleep and start calls also append to
 * Events, which lets a test check their order.
 */
#include "FakeHost.h"

namespace vxtest {

void TFakeHost::Sleep(int ms)
{
    NowMs += ms;
    Events.push_back("sleep " + std::to_string(ms));
}

bool TFakeHost::TakeMutex()
{
    MutexHeld = MutexAvailable;
    if (MutexHeld)
        Events.push_back("mutex");
    return MutexHeld;
}

void TFakeHost::ReleaseMutex()
{
    // An unpaired release gets its own text, so a test that compares Events notices it.
    Events.push_back(MutexHeld ? "release" : "release without mutex");
    MutexHeld = false;
}

bool TFakeHost::TryProgramLock(const std::string&)
{
    // Failed attempts are recorded too. With ProgramEndsAtMs 1000 and sleeps of 400, the attempts
    // fall at 0, 400, 800 and 1200, and the last one succeeds.
    LockAttemptsAtMs.push_back(NowMs);
    ProgramLockHeld = NowMs >= ProgramEndsAtMs;
    return ProgramLockHeld;
}

void TFakeHost::ReleaseProgramLock()
{
    ProgramLockHeld = false;
}

updater::TFileKind TFakeHost::Kind(const std::string& path)
{
    const auto it = Files.find(path);
    return it == Files.end() ? updater::TFileKind::Missing : it->second.Kind;
}

std::string TFakeHost::ReplaceWith(const std::string& from, const std::string& to)
{
    // Noted before RenameError is looked at, so even a failing replacement reveals a missing lock.
    if (!ProgramLockHeld)
        RenamedWithoutLock = true;
    if (!RenameError.empty())
        return RenameError;
    // An empty result means success. The source must exist, because at() throws otherwise; the
    // moved file becomes executable whatever its mode was.
    TFakeFile moved = Files.at(from);
    moved.Mode = 0755;
    Files.erase(from);
    Files[to] = moved;
    return {};
}

std::optional<std::string> TFakeHost::Read(const std::string& path)
{
    const auto it = Files.find(path);
    if (it == Files.end())
        return std::nullopt;
    return it->second.Bytes;
}

bool TFakeHost::Write(const std::string& path, const std::string& bytes)
{
    // The added slash limits the match to whole folder names: "/opt/vx" blocks "/opt/vx/a" but not
    // "/opt/vx2/a".
    for (const std::string& folder : ReadOnly)
        if (path.rfind(folder + "/", 0) == 0)
            return false;
    Files[path] = TFakeFile{updater::TFileKind::Regular, bytes, 0644};
    return true;
}

bool TFakeHost::Rename(const std::string& from, const std::string& to)
{
    const auto it = Files.find(from);
    if (it == Files.end())
        return false;
    Files[to] = it->second;
    Files.erase(from);
    return true;
}

bool TFakeHost::Remove(const std::string& path)
{
    return Files.erase(path) > 0;
}

bool TFakeHost::RemoveFolder(const std::string& path)
{
    const auto it = Files.find(path);
    if (it == Files.end() || it->second.Kind != updater::TFileKind::Other)
        return false;
    for (const auto& [other, file] : Files)
        if (other.rfind(path + "/", 0) == 0)
            return false;
    Files.erase(it);
    return true;
}

void TFakeHost::StartProgram(const std::string& path)
{
    const auto it = Files.find(path);
    // The bytes are copied at the moment of the start, so a test can tell whether the old or the
    // new program stood there. A missing file is recorded with empty bytes.
    Started.emplace_back(path, it == Files.end() ? "" : it->second.Bytes);
    Events.push_back("start");
}

bool TFakeHost::RunTool(const std::string& path, const std::vector<std::string>& args)
{
    std::string run = path;
    for (const std::string& arg : args)
        run += " " + arg;
    ToolRuns.push_back(run);
    return true;
}

} // namespace vxtest
