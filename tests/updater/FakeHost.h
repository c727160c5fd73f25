#pragma once
// A host for the updater's steps: a clock that only moves when slept, a program lock that a
// running program holds until a set time, files in memory with folders that refuse writes, and a
// starter that records what it was asked to start.
#include "UpdaterHost.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vxtest {

struct TFakeFile {
    updater::TFileKind Kind = updater::TFileKind::Regular;
    std::string Bytes;
    unsigned Mode = 0644;
};

class TFakeHost : public updater::IUpdaterClock,
                  public updater::IUpdaterLocks,
                  public updater::IUpdaterFiles,
                  public updater::IUpdaterStarter {
public:
    // The clock.
    void Sleep(int ms) override;
    long NowMs = 0;

    // The locks. The program holds its lock until ProgramEndsAtMs.
    bool TakeMutex() override;
    void ReleaseMutex() override;
    bool TryProgramLock(const std::string& programPath) override;
    void ReleaseProgramLock() override;
    bool MutexAvailable = true;
    long ProgramEndsAtMs = 0;
    bool MutexHeld = false;
    bool ProgramLockHeld = false;
    std::vector<long> LockAttemptsAtMs;

    // The files. A write under a path of ReadOnly fails; ReplaceWith fails with RenameError
    // when it is set.
    updater::TFileKind Kind(const std::string& path) override;
    std::string ReplaceWith(const std::string& from, const std::string& to) override;
    std::optional<std::string> Read(const std::string& path) override;
    bool Write(const std::string& path, const std::string& bytes) override;
    bool Rename(const std::string& from, const std::string& to) override;
    bool Remove(const std::string& path) override;
    // A folder is a file of kind Other here; removed only when no file lies under it.
    bool RemoveFolder(const std::string& path) override;
    std::map<std::string, TFakeFile> Files;
    std::vector<std::string> ReadOnly;
    std::string RenameError;
    bool RenamedWithoutLock = false;

    // The starter: each start as the path and the bytes that stood there.
    void StartProgram(const std::string& path) override;
    bool RunTool(const std::string& path, const std::vector<std::string>& args) override;
    std::vector<std::pair<std::string, std::string>> Started;
    std::vector<std::string> ToolRuns;

    // What happened, in order: "mutex", "sleep <ms>", "release", "start".
    std::vector<std::string> Events;

    updater::TUpdaterHost Host() { return {*this, *this, *this, *this}; }
};

} // namespace vxtest
