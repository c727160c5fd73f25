/*
 * Makes a temporary folder and, as root, tries to mount a small tmpfs on it. Fill uses up that
 * mount or, without one, sets the file size limit to 0; the destructor undoes whichever took
 * effect.
 */
#include "FullDisk.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace vxtest {

TFullDisk::TFullDisk()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vx-full-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        ADD_FAILURE() << "no temporary folder";
        return;
    }
    FPath = pattern;
    const std::string options = "size=" + std::to_string(Room) + ",mode=0700";
    FMounted = ::geteuid() == 0 && ::mount("tmpfs", FPath.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

void TFullDisk::Fill()
{
    if (FMounted) {
        const int fd = ::open((FPath / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        // The last partial block, byte by byte.
        while (::write(fd, "f", 1) == 1) {
        }
        ::close(fd);
        return;
    }
    ::getrlimit(RLIMIT_FSIZE, &FFormerLimit);
    rlimit limit = FFormerLimit;
    // Only the soft limit drops, so the destructor can raise it again without privileges.
    limit.rlim_cur = 0;
    // The signal would end the process; the write is to fail with EFBIG instead.
    std::signal(SIGXFSZ, SIG_IGN);
    FLimited = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

TFullDisk::~TFullDisk()
{
    if (FMounted)
        ::umount2(FPath.c_str(), MNT_DETACH);
    if (FLimited)
        ::setrlimit(RLIMIT_FSIZE, &FFormerLimit);
    // The unmount has to come first, as a mount point cannot be removed. The error code keeps the
    // destructor from throwing.
    std::error_code error;
    std::filesystem::remove_all(FPath, error);
}

} // namespace vxtest
