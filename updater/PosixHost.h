#pragma once
// The updater's host on this system: flock locks, files written through a temporary name and a
// rename, and processes started with posix_spawn.
#include "UpdaterHost.h"

#include <string>

namespace updater {

class TSystemClock : public IUpdaterClock {
public:
    void Sleep(int ms) override;
};

class TFileLocks : public IUpdaterLocks {
public:
    // lockFolder holds the mutex file; it is made private when missing and refused when it is
    // not a folder of this user or is open to others.
    explicit TFileLocks(std::string lockFolder) : FLockFolder(std::move(lockFolder)) {}
    ~TFileLocks() override;
    TFileLocks(const TFileLocks&) = delete;
    TFileLocks& operator=(const TFileLocks&) = delete;

    bool TakeMutex() override;
    void ReleaseMutex() override;
    bool TryProgramLock(const std::string& programPath) override;
    void ReleaseProgramLock() override;

private:
    bool LockFolderIsPrivate() const;

    std::string FLockFolder;
    int FMutexFd = -1;
    int FProgramFd = -1;
};

class TSystemFiles : public IUpdaterFiles {
public:
    TFileKind Kind(const std::string& path) override;
    std::string ReplaceWith(const std::string& from, const std::string& to) override;
    std::optional<std::string> Read(const std::string& path) override;
    bool Write(const std::string& path, const std::string& bytes) override;
    bool Rename(const std::string& from, const std::string& to) override;
    bool Remove(const std::string& path) override;
    bool RemoveFolder(const std::string& path) override;
};

class TSpawnStarter : public IUpdaterStarter {
public:
    static constexpr int ToolBoundMs = 30000;
    void StartProgram(const std::string& path) override;
    bool RunTool(const std::string& path, const std::vector<std::string>& args) override;
};

} // namespace updater
