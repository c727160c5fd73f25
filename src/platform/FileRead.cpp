/*
 * Opens and reads regular files only, giving a reason for each refusal. OpenRegularFile checks the
 * type by path, opens without blocking, checks the descriptor again and then restores blocking
 * mode. ReadRegularFile builds on it and collects the content up to a size limit. The descriptor
 * belongs to a TReadableFile throughout, so an early return closes it.
 */
#include "platform/FileRead.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace {

// Why a file of this type is not read; empty for a regular file.
std::string RefusalOf(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return "it is a folder, not a file";
    if (S_ISFIFO(mode))
        return "it is a pipe (FIFO), not a file";
    if (S_ISSOCK(mode))
        return "it is a socket, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device, not a file";
    return "it is not a regular file";
}

} // namespace

TReadableFile::~TReadableFile()
{
    if (FFd >= 0)
        ::close(FFd);
}

TReadableFile& TReadableFile::operator=(TReadableFile&& other) noexcept
{
    // Without this test, assigning an object to itself would close the descriptor it is meant to
    // keep.
    if (this != &other) {
        if (FFd >= 0)
            ::close(FFd);
        FFd = other.Release();
    }
    return *this;
}

// Hands the descriptor to the caller, who must close it; the object is left empty and its
// destructor does nothing.
int TReadableFile::Release()
{
    const int fd = FFd;
    FFd = -1;
    return fd;
}

std::string SystemErrorText(int code)
{
    return std::strerror(code);
}

TReadableFile OpenRegularFile(const std::string& path, TFileError& error)
{
    // Clears what an earlier call may have left in the caller's error.
    error = {};
    struct stat before {};
    // Checked before the open because opening a device can already have an effect on it. stat
    // follows symbolic links, so a link to a regular file is accepted.
    if (::stat(path.c_str(), &before) != 0) {
        error = {errno, SystemErrorText(errno)};
        return {};
    }
    if (std::string refusal = RefusalOf(before.st_mode); !refusal.empty()) {
        error = {0, std::move(refusal)};
        return {};
    }
    // Without blocking: the path may have become a FIFO since the check.
    TReadableFile file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file.IsOpen()) {
        error = {errno, SystemErrorText(errno)};
        return {};
    }
    // This check looks at the file actually opened, which a later change of the path can no longer
    // replace.
    struct stat opened {};
    if (::fstat(file.Fd(), &opened) != 0) {
        // Filled in before the return, as closing the descriptor there could overwrite errno.
        error = {errno, SystemErrorText(errno)};
        return {};
    }
    if (std::string refusal = RefusalOf(opened.st_mode); !refusal.empty()) {
        error = {0, std::move(refusal)};
        return {};
    }
    // Non-blocking mode was needed only for the open; the other status flags are kept as they are.
    const int flags = ::fcntl(file.Fd(), F_GETFL);
    if (flags < 0 || ::fcntl(file.Fd(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        error = {errno, SystemErrorText(errno)};
        return {};
    }
    return file;
}

std::optional<std::string> ReadRegularFile(const std::string& path, TFileError& error, std::uint64_t maxSize)
{
    TReadableFile file = OpenRegularFile(path, error);
    if (!file.IsOpen())
        return std::nullopt;
    struct stat status {};
    std::string bytes;
    // The size serves as an early refusal and a reservation. If it is zero or cannot be had, the
    // loop below still reads whatever the file yields.
    if (::fstat(file.Fd(), &status) == 0 && status.st_size > 0) {
        if (static_cast<std::uint64_t>(status.st_size) > maxSize) {
            error = {EFBIG, "the file is too large"};
            return std::nullopt;
        }
        bytes.reserve(static_cast<std::size_t>(status.st_size));
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.Fd(), buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            // A signal interrupted the read before any data arrived, so it is simply tried again.
            if (errno == EINTR)
                continue;
            error = {errno, SystemErrorText(errno)};
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
        // The file may grow while it is read, so the limit is also applied to the bytes received.
        // With maxSize 100, a file of 100 bytes passes and one of 101 is refused.
        if (bytes.size() > maxSize) {
            error = {EFBIG, "the file is too large"};
            return std::nullopt;
        }
    }
    return bytes;
}

} // namespace vx
