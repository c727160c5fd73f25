#pragma once
// What the updater's steps ask of the system, so that tests can stand in for the clock, the
// locks, the file system and the starter.
#include <optional>
#include <string>
#include <vector>

namespace updater {

class IUpdaterClock {
public:
    virtual ~IUpdaterClock() = default;
    virtual void Sleep(int ms) = 0;
};

class IUpdaterLocks {
public:
    virtual ~IUpdaterLocks() = default;
    // Waits without a time limit for the updaters' mutex; false when there is no mutex to take
    // (then nothing waits and nothing is released).
    virtual bool TakeMutex() = 0;
    virtual void ReleaseMutex() = 0;
    // One attempt, without waiting, to lock the program file exclusively: true when no running
    // program holds it (or there is no such file).
    virtual bool TryProgramLock(const std::string& programPath) = 0;
    virtual void ReleaseProgramLock() = 0;
};

enum class TFileKind { Missing, Regular, Other };

class IUpdaterFiles {
public:
    virtual ~IUpdaterFiles() = default;
    // What stands at path itself (a link is Other).
    virtual TFileKind Kind(const std::string& path) = 0;
    // Makes from executable (0755) and renames it over to in one step, then syncs the folder;
    // the error's text on failure, "" on success.
    virtual std::string ReplaceWith(const std::string& from, const std::string& to) = 0;
    // The whole file; nullopt when it is missing; throws when it is there and cannot be read.
    virtual std::optional<std::string> Read(const std::string& path) = 0;
    // Writes bytes to a temporary name beside path, then renames it; the folders are made as
    // needed. False on failure, with path as it was.
    virtual bool Write(const std::string& path, const std::string& bytes) = 0;
    // Renames from over to; false on failure.
    virtual bool Rename(const std::string& from, const std::string& to) = 0;
    // Deletes the file (a link itself, never what it names); false on failure.
    virtual bool Remove(const std::string& path) = 0;
    // Deletes the folder when it is empty; false otherwise.
    virtual bool RemoveFolder(const std::string& path) = 0;
};

class IUpdaterStarter {
public:
    virtual ~IUpdaterStarter() = default;
    // Starts the program detached, without waiting for it.
    virtual void StartProgram(const std::string& path) = 0;
    // Runs a tool of the system to its end (bounded); false when it is not installed or fails.
    virtual bool RunTool(const std::string& path, const std::vector<std::string>& args) = 0;
};

struct TUpdaterHost {
    IUpdaterClock& Clock;
    IUpdaterLocks& Locks;
    IUpdaterFiles& Files;
    IUpdaterStarter& Starter;
};

} // namespace updater
