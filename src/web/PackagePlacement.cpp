/*
 * Moves a staged file tree into the program folder so that a failure can be undone. Write lists
 * the staged files and copies each to a temporary name; Swap then renames them into place and sets
 * aside what they replace. Both record their progress in FFiles and FCreatedFolders, which
 * RollBack reads to undo just the steps that were taken. After a successful Swap the caller either
 * calls Commit, or WriteList and HandOver. The destructor rolls back when none of these has
 * settled the outcome.
 */
#include "web/PackagePlacement.h"

#include "web/HandOverNames.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace fs = std::filesystem;

namespace {

// Modes come from the name, not from the staged file: only the two programs in the top folder
// become executable.
mode_t ModeOf(const std::string& relative)
{
    return relative == NewProgramFileName || relative == UpdaterFileName ? 0755 : 0644;
}

bool CopyInto(int from, int to)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        for (ssize_t at = 0; at < got;) {
            // A write may take only part of the buffer: if 40000 of 65536 bytes go out, the next
            // round sends the other 25536 from offset 40000.
            const ssize_t written = write(to, buffer + at, static_cast<std::size_t>(got - at));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            at += written;
        }
    }
}

// A new, empty file of a unique name beside path; empty when none could be made.
std::string ReserveBeside(const std::string& path, const char* tag, int& fd)
{
    // Being in the same folder keeps the later rename within one file system. mkostemp fills in
    // the X's in place, so "Updater" with ".new-" becomes something like "Updater.new-a1B2c3".
    std::string pattern = path + tag + "XXXXXX";
    fd = mkostemp(pattern.data(), O_CLOEXEC);
    return fd >= 0 ? pattern : std::string();
}

} // namespace

TPackagePlacement::TPackagePlacement(std::string staging, std::string programDir)
    : FStaging(std::move(staging)), FProgramDir(std::move(programDir))
{
}

TPackagePlacement::~TPackagePlacement()
{
    if (!FDone)
        RollBack();
}

bool TPackagePlacement::Collect()
{
    std::error_code ec;
    for (fs::recursive_directory_iterator it(FStaging, ec), end; !ec && it != end; it.increment(ec)) {
        // The status of the entry itself, not of a link's target, so a link in the staging folder
        // fails the placement.
        const fs::file_status status = it->symlink_status(ec);
        if (ec)
            return false;
        if (fs::is_regular_file(status)) {
            TFile file;
            file.Relative = fs::relative(it->path(), FStaging, ec).generic_string();
            file.Final = FProgramDir + "/" + file.Relative;
            FFiles.push_back(std::move(file));
        } else if (!fs::is_directory(status)) {
            return false;
        }
    }
    return !ec;
}

bool TPackagePlacement::MakeFolders(const std::string& relativeFolder)
{
    std::string path = FProgramDir;
    for (const fs::path& part : fs::path(relativeFolder)) {
        path += "/" + part.string();
        struct stat info {};
        // lstat does not follow links: a link to a folder on the way is refused, and nothing is
        // written through it.
        if (lstat(path.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                return false;
            continue;
        }
        if (mkdir(path.c_str(), 0755) != 0)
            return false;
        // Only folders made here are recorded, so RollBack leaves those that were already there. A
        // parent is recorded before its children.
        FCreatedFolders.push_back(path);
    }
    return true;
}

bool TPackagePlacement::WriteTemporary(TFile& file)
{
    const std::string folder = fs::path(file.Relative).parent_path().string();
    if (!folder.empty() && !MakeFolders(folder))
        return false;
    int to = -1;
    // The name is stored in the file's record before any copying, so RollBack can delete even a
    // half-written temporary.
    file.Temporary = ReserveBeside(file.Final, ".new-", to);
    if (to < 0)
        return false;
    const int from = open((FStaging + "/" + file.Relative).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // mkostemp creates the file with mode 0600, so the final mode must be set. fsync puts the
    // content on disk before Swap gives it its final name.
    bool ok = from >= 0 && CopyInto(from, to) && fchmod(to, ModeOf(file.Relative)) == 0 && fsync(to) == 0;
    if (from >= 0)
        close(from);
    // close comes first in the condition so that it runs even after a failed copy.
    ok = close(to) == 0 && ok;
    return ok;
}

void TPackagePlacement::RemoveTemporaries()
{
    for (TFile& file : FFiles) {
        if (!file.Temporary.empty())
            unlink(file.Temporary.c_str());
        file.Temporary.clear();
    }
}

bool TPackagePlacement::Write()
{
    if (!Collect()) {
        FFiles.clear();
        return false;
    }
    for (TFile& file : FFiles)
        if (!WriteTemporary(file)) {
            RollBack();
            return false;
        }
    return true;
}

bool TPackagePlacement::Swap()
{
    for (TFile& file : FFiles) {
        struct stat info {};
        if (lstat(file.Final.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
            int fd = -1;
            // The reserved empty file holds the backup name until the rename below replaces it
            // with the old file.
            file.Backup = ReserveBeside(file.Final, ".old-", fd);
            if (fd < 0) {
                RollBack();
                return false;
            }
            close(fd);
            if (rename(file.Final.c_str(), file.Backup.c_str()) != 0) {
                RollBack();
                return false;
            }
            file.Replaced = true;
        }
        // A folder where the file goes makes this fail, and the backups go back.
        if (rename(file.Temporary.c_str(), file.Final.c_str()) != 0) {
            RollBack();
            return false;
        }
        file.Placed = true;
        file.Temporary.clear();
    }
    return true;
}

void TPackagePlacement::RollBack()
{
    // Works from any point of Write or Swap, as each flag tells which step a file reached. Placed
    // means the new file must go, Replaced means the old one must return, and a Backup name
    // without Replaced is only the reserved empty file.
    for (auto it = FFiles.rbegin(); it != FFiles.rend(); ++it) {
        TFile& file = *it;
        if (file.Placed)
            unlink(file.Final.c_str());
        if (file.Replaced)
            rename(file.Backup.c_str(), file.Final.c_str());
        else if (!file.Backup.empty())
            unlink(file.Backup.c_str());
        file.Placed = file.Replaced = false;
        file.Backup.clear();
    }
    RemoveTemporaries();
    // Children go before their parents, since rmdir removes only empty folders.
    for (auto it = FCreatedFolders.rbegin(); it != FCreatedFolders.rend(); ++it)
        rmdir(it->c_str());
    FCreatedFolders.clear();
    // With both lists empty, a second call has nothing left to undo.
    FFiles.clear();
    FDone = true;
}

// To be called after Swap and before RollBack, which clears the records. A replaced file gives a
// line like "Updater", a tab, "Updater.old-a1B2c3"; a new file has nothing after the tab.
bool TPackagePlacement::WriteList(const std::string& path) const
{
    std::string text;
    for (const TFile& file : FFiles) {
        const std::string backup = file.Replaced ? fs::path(file.Backup).lexically_relative(FProgramDir).generic_string() : "";
        text += file.Relative + "\t" + backup + "\n";
    }
    // Folders this placement made, the deepest first, each with a trailing "/".
    for (auto it = FCreatedFolders.rbegin(); it != FCreatedFolders.rend(); ++it)
        text += fs::path(*it).lexically_relative(FProgramDir).generic_string() + "/\t\n";
    int fd = -1;
    const std::string temporary = ReserveBeside(path, ".new-", fd);
    if (fd < 0)
        return false;
    bool ok = fchmod(fd, 0644) == 0;
    for (std::size_t at = 0; ok && at < text.size();) {
        const ssize_t written = write(fd, text.data() + at, text.size() - at);
        if (written < 0 && errno == EINTR)
            continue;
        ok = written > 0;
        at += ok ? static_cast<std::size_t>(written) : 0;
    }
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    // The rename makes the list appear under its name only when complete; a failure deletes the
    // temporary and leaves any earlier list alone.
    if (!ok || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

// The point of no return: once the backups are deleted, the earlier files cannot be put back.
void TPackagePlacement::Commit()
{
    for (TFile& file : FFiles)
        if (file.Replaced)
            unlink(file.Backup.c_str());
    FDone = true;
}

} // namespace vx
