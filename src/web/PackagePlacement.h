#pragma once
// Placing the staged files of a program update in the program folder, in two steps: every file
// is first written to a temporary name beside its final one, then the temporaries are renamed
// over their final names, each replaced file kept under a backup name. Any failure, and
// RollBack after a successful Swap, leave the program folder as it was. After HandOver the
// updater, which swaps the program, deletes the backups or puts them back by the list.
//
// Threading: used by one thread at a time (the GUI thread).
#include <string>
#include <vector>

namespace vx {

class TPackagePlacement {
public:
    TPackagePlacement(std::string staging, std::string programDir);
    // Puts back what is not committed.
    ~TPackagePlacement();
    TPackagePlacement(const TPackagePlacement&) = delete;
    TPackagePlacement& operator=(const TPackagePlacement&) = delete;

    // Step one; false when a file could not be written (every temporary is then deleted).
    bool Write();
    // Step two; false when a rename failed (everything is then put back).
    bool Swap();
    // Renames the backups back and removes what was placed.
    void RollBack();
    // Deletes the backups: the placed files stay.
    void Commit();
    // Writes the list the updater settles after its swap: one line a placed file, its name and
    // its backup's (empty for a new file), relative to the program folder, split by a tab; then
    // one line a folder it made, its name ending in "/".
    bool WriteList(const std::string& path) const;
    // Leaves the placed files and their backups to the updater; RollBack still puts them back.
    void HandOver() { FDone = true; }

private:
    struct TFile {
        std::string Relative;
        std::string Final;
        std::string Temporary;
        std::string Backup;
        bool Replaced = false;
        bool Placed = false;
    };

    bool Collect();
    bool WriteTemporary(TFile& file);
    bool MakeFolders(const std::string& relativeFolder);
    void RemoveTemporaries();

    std::string FStaging;
    std::string FProgramDir;
    std::vector<TFile> FFiles;
    // Folders this placement created in the program folder, in creation order.
    std::vector<std::string> FCreatedFolders;
    bool FDone = false;
};

} // namespace vx
