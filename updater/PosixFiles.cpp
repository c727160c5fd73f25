/*
 * Implements the updater's file operations on POSIX calls. Replacing, writing and renaming all end
 * in a rename followed by a sync of the target's folder, so a reader sees either the old file or
 * the new one. Failures come back as error text, false or an exception, depending on the method.
 */
#include "PosixHost.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace updater {

namespace {

// "a" gives ".", "/a" gives "/" and "/a/b" gives "/a".
std::string ParentOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Climbs until it meets an existing path, then creates folders on the way back down. EEXIST counts
// as success, as another process may have made the folder in between.
bool MakeFolders(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    if (path == "/" || path == "." || !MakeFolders(ParentOf(path)))
        return false;
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

// Makes a rename in the folder survive a power loss. Failure is ignored, since the rename itself
// is already done.
void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

// write may take only part of the bytes or be interrupted by a signal, so it repeats from where it
// stopped.
bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

TFileKind TSystemFiles::Kind(const std::string& path)
{
    struct stat info {};
    // lstat does not follow links, so a symbolic link is Other even if it points to a regular
    // file.
    if (lstat(path.c_str(), &info) != 0)
        return TFileKind::Missing;
    return S_ISREG(info.st_mode) ? TFileKind::Regular : TFileKind::Other;
}

std::string TSystemFiles::ReplaceWith(const std::string& from, const std::string& to)
{
    // The mode goes on the file that is renamed, not on what a link in its place would name.
    const int fd = open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    struct stat info {};
    std::string error;
    if (fstat(fd, &info) != 0 || (S_ISREG(info.st_mode) && fchmod(fd, 0755) != 0))
        error = std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
        error = "VeltrixU is not a regular file";
    close(fd);
    if (!error.empty())
        return error;
    if (rename(from.c_str(), to.c_str()) != 0)
        return std::strerror(errno);
    SyncFolder(ParentOf(to));
    return {};
}

std::optional<std::string> TSystemFiles::Read(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Only a missing file gives an empty optional; other failures throw, so they are not
        // mistaken for absence.
        if (errno == ENOENT)
            return std::nullopt;
        throw std::runtime_error(path);
    }
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            close(fd);
            throw std::runtime_error(path);
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return bytes;
}

bool TSystemFiles::Write(const std::string& path, const std::string& bytes)
{
    const std::string folder = ParentOf(path);
    if (!MakeFolders(folder))
        return false;
    // The temporary file sits in the target's folder because rename cannot cross file systems.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // mkostemp creates the file with mode 0600, hence the fchmod. The data is synced before the
    // rename, so the final name does not point to unwritten content after a crash.
    const bool written = fchmod(fd, 0644) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

bool TSystemFiles::Rename(const std::string& from, const std::string& to)
{
    if (rename(from.c_str(), to.c_str()) != 0)
        return false;
    SyncFolder(ParentOf(to));
    return true;
}

bool TSystemFiles::Remove(const std::string& path)
{
    return unlink(path.c_str()) == 0;
}

bool TSystemFiles::RemoveFolder(const std::string& path)
{
    return rmdir(path.c_str()) == 0;
}

} // namespace updater
