#include "platform/RunLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vx {

TRunLock& TRunLock::operator=(TRunLock&& other) noexcept
{
    if (this != &other) {
        Release();
        FFd = other.FFd;
        other.FFd = -1;
    }
    return *this;
}

void TRunLock::Release()
{
    if (FFd >= 0)
        close(FFd);
    FFd = -1;
}

TRunLock HoldRunLock(const std::string& path)
{
    TRunLock lock;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return lock;
    // Not waiting: only an updater in the middle of its swap locks the file exclusively.
    if (flock(fd, LOCK_SH | LOCK_NB) != 0) {
        close(fd);
        return lock;
    }
    lock.FFd = fd;
    return lock;
}

} // namespace vx
