/*
 * Opens a pseudo-terminal pair, makes both ends raw and sets their speed; the object owns both
 * descriptors and closes them at its end.
 */
#include "PtyPair.h"

#include "platform/TermiosSpeed.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace vxsim {

bool MakeRaw(int fd)
{
    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
        return false;
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    // With both values zero a read returns at once, even when nothing has arrived.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

TPtyPair::TPtyPair()
{
    char name[256] = {};
    if (openpty(&FMaster, &FSlave, name, nullptr, nullptr) != 0)
        throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    FSlavePath = name;
    fcntl(FMaster, F_SETFD, FD_CLOEXEC);
    fcntl(FSlave, F_SETFD, FD_CLOEXEC);
    if (!MakeRaw(FMaster) || !MakeRaw(FSlave)) {
        // No destructor runs when a constructor throws, so the descriptors must be closed here.
        close(FMaster);
        close(FSlave);
        throw std::runtime_error("pty: cannot set raw mode");
    }
}

TPtyPair::~TPtyPair()
{
    if (FSlave >= 0)
        close(FSlave);
    if (FMaster >= 0)
        close(FMaster);
}

bool TPtyPair::SetBaud(int baud)
{
    const speed_t speed = vx::TermiosSpeed(baud);
    // B0 asks termios to hang up the line, so it must not reach the settings below.
    if (speed == B0)
        return false;
    for (int fd : {FMaster, FSlave}) {
        termios tio{};
        if (tcgetattr(fd, &tio) != 0 || cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0
            || tcsetattr(fd, TCSANOW, &tio) != 0)
            return false;
    }
    return true;
}

} // namespace vxsim
