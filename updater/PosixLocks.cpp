/*
 * Gives the updater its pause and its two flock locks, each held through a descriptor that stays
 * open until the matching release or the destructor. TakeMutex waits once the lock folder has
 * passed its check, while TryProgramLock makes one attempt and leaves repeating it to the caller.
 */
#include "PosixHost.h"

#include "UpdaterNames.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace updater {

namespace {

void CloseFd(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

} // namespace

void TSystemClock::Sleep(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

TFileLocks::~TFileLocks()
{
    CloseFd(FMutexFd);
    CloseFd(FProgramFd);
}

bool TFileLocks::LockFolderIsPrivate() const
{
    // The umask can cut the mode given to mkdir, so chmod sets 0700 on a new folder; an existing
    // one is only checked.
    if (mkdir(FLockFolder.c_str(), 0700) == 0)
        chmod(FLockFolder.c_str(), 0700);
    else if (errno != EEXIST)
        return false;
    // lstat does not follow a link, so one standing here fails the folder test.
    struct stat info {};
    return lstat(FLockFolder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 077) == 0;
}

bool TFileLocks::TakeMutex()
{
    if (FMutexFd >= 0 || !LockFolderIsPrivate())
        return false;
    const std::string path = FLockFolder + "/" + MutexFileName;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    int result = 0;
    while ((result = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (result != 0) {
        close(fd);
        return false;
    }
    FMutexFd = fd;
    return true;
}

void TFileLocks::ReleaseMutex()
{
    if (FMutexFd >= 0)
        flock(FMutexFd, LOCK_UN);
    CloseFd(FMutexFd);
}

bool TFileLocks::TryProgramLock(const std::string& programPath)
{
    CloseFd(FProgramFd);
    // Non-blocking open: something other than a file in the program's place must not stall us.
    const int fd = open(programPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    // With no program file there is nothing to lock: the answer is true and FProgramFd stays -1.
    if (fd < 0)
        return errno == ENOENT;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    FProgramFd = fd;
    return true;
}

void TFileLocks::ReleaseProgramLock()
{
    CloseFd(FProgramFd);
}

} // namespace updater
