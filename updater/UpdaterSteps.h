#pragma once
// The updater's one pass: take the updaters' mutex, pause, register the setup-file type, swap in
// the new program when there is one, release the mutex and start the program.
#include "UpdaterHost.h"

#include <string>

namespace updater {

struct TUpdaterPaths {
    // The updater's own folder; empty when it cannot be told (then nothing is swapped or started).
    std::string ProgramDir;
    // $XDG_DATA_HOME and $XDG_CONFIG_HOME, resolved.
    std::string DataHome;
    std::string ConfigHome;

    std::string InProgramDir(const char* name) const;
    std::string OutcomeFile() const;
};

constexpr int StartPauseMs = 2000;
constexpr int LockAttempts = 11;
constexpr int LockRetryPauseMs = 2000;
constexpr const char* MimeDatabaseTool = "/usr/bin/update-mime-database";

void RunUpdater(const TUpdaterPaths& paths, TUpdaterHost& host);

// The steps of RunUpdater. Register swallows every failure and stops at the first one.
void Register(const TUpdaterPaths& paths, TUpdaterHost& host);
void SwapProgram(const TUpdaterPaths& paths, TUpdaterHost& host);
// After the swap: deletes the backups of the files placed with VeltrixU when it was applied,
// else puts every placed file back and deletes VeltrixU, so that the folder holds the old set.
void SettlePlacedFiles(const TUpdaterPaths& paths, TUpdaterHost& host, bool applied);

} // namespace updater
