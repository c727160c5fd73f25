/*
 * Replaces a file's whole content by writing a hidden sibling and renaming it over the target.
 * Both public functions go through SaveWhole, which checks what stands at the path, creates the
 * sibling, sets its mode, writes, flushes, closes and renames, in that order. From its creation
 * on, a TTemporary owns the sibling's descriptor and name, so an early return cleans up by itself.
 */
#include "platform/FileSave.h"

#include "platform/FileRead.h"

#include <cerrno>
#include <cstdlib>
#include <random>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace {

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// write may take fewer bytes than offered, so the view shrinks by what was taken until it is
// empty. On failure errno is left for the caller to turn into words.
bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The temporary file, removed unless it was renamed.
class TTemporary {
public:
    explicit TTemporary(std::string name) : FName(std::move(name)) {}
    ~TTemporary()
    {
        if (FFd >= 0)
            ::close(FFd);
        if (!FKept)
            ::unlink(FName.c_str());
    }
    TTemporary(const TTemporary&) = delete;
    TTemporary& operator=(const TTemporary&) = delete;

    std::string FName;
    int FFd = -1;
    bool FKept = false;
};

std::string SaveWhole(const std::string& path, std::string_view bytes, unsigned newFileMode, bool keepMode)
{
    struct stat old {};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return "the name is a folder";
    if (exists && !S_ISREG(old.st_mode))
        return "the name is not a regular file";
    if (!exists && errno != ENOENT)
        return SystemErrorText(errno);
    // The rename would replace a read-only file as well: such a file is kept as it says.
    if (exists && ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0))
        return "the file is read-only";

    const std::size_t slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // A new file is created with its mode, which the kernel cuts by the umask; a replaced one
    // gets the old file's mode.
    const bool ownMode = exists && keepMode;
    int fd = -1;
    std::string name;
    std::random_device random;
    // For "/a/b.txt" a candidate is "/a/.b.txt.4711". O_EXCL makes a name already in use fail with
    // EEXIST, the only error that leads to another number.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        name = FolderOf(path) + "/." + base + "." + std::to_string(random() % 1000000);
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ownMode ? 0600 : newFileMode);
        if (fd < 0 && errno != EEXIST)
            return SystemErrorText(errno);
    }
    if (fd < 0)
        return SystemErrorText(EEXIST);
    TTemporary temporary(name);
    temporary.FFd = fd;
    // The chain stops at the first failing call, so errno still belongs to it. The error text is
    // built before TTemporary's destructor makes its own system calls.
    const bool modeSet = !ownMode || ::fchmod(fd, old.st_mode & 07777) == 0;
    if (!modeSet || !WriteAll(fd, bytes) || ::fsync(fd) != 0)
        return SystemErrorText(errno);
    // Cleared before close, so that the destructor does not close the same descriptor number
    // again, even when close reports an error.
    temporary.FFd = -1;
    if (::close(fd) != 0)
        return SystemErrorText(errno);
    if (::rename(temporary.FName.c_str(), path.c_str()) != 0)
        return SystemErrorText(errno);
    temporary.FKept = true;
    // The new name itself reaches the disk with its folder.
    const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The rename is already done here, so a folder that cannot be opened or flushed does not turn
    // the save into a failure.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
}

} // namespace

std::string SaveFileAtomically(const std::string& path, std::string_view bytes, unsigned newFileMode)
{
    return SaveWhole(path, bytes, newFileMode, true);
}

std::string SavePrivateFileAtomically(const std::string& path, std::string_view bytes)
{
    return SaveWhole(path, bytes, 0600, false);
}

} // namespace vx
