/*
 * Tries a non-waiting exclusive flock on a read-only descriptor; a file that cannot be opened also
 * gives false.
 */
#include "LockProbe.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vxtest {

bool ExclusiveAttemptSucceeds(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool taken = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return taken;
}

} // namespace vxtest
