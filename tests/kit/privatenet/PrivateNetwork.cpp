// vx_private_network PROGRAM [ARG...]: runs PROGRAM in a network namespace of its own whose
// loopback is up, so that nothing outside the test reaches its ports (and it reaches no one
// else's). As root a plain network namespace; otherwise a user namespace that maps the caller
// onto itself, so the program runs with the caller's rights. Where neither can be made, it says
// so once on stderr and runs PROGRAM in the machine's network.
//
// vx_private_network --probe: exits 0 when a namespace can be made, 1 when not.
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool WriteFile(const char* path, const std::string& text)
{
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return written;
}

bool EnterUserAndNetworkNamespace()
{
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
        return false;
    return WriteFile("/proc/self/setgroups", "deny")
           && WriteFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n")
           && WriteFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n");
}

bool LoopbackUp()
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP | IFF_RUNNING;
    up = up && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    close(fd);
    return up;
}

// Empty when the program now runs in its own network; otherwise why not.
std::string EnterPrivateNetwork()
{
    if (unshare(CLONE_NEWNET) != 0 && !EnterUserAndNetworkNamespace())
        return std::string("no network namespace can be made: ") + std::strerror(errno);
    if (!LoopbackUp())
        return std::string("the private loopback does not come up: ") + std::strerror(errno);
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARG...] | --probe\n", argv[0]);
        return 2;
    }
    const std::string failure = EnterPrivateNetwork();
    if (std::strcmp(argv[1], "--probe") == 0)
        return failure.empty() ? 0 : 1;
    if (!failure.empty())
        std::fprintf(stderr, "vx_private_network: %s; %s runs in the machine's network\n", failure.c_str(), argv[1]);
    execv(argv[1], argv + 1);
    std::fprintf(stderr, "vx_private_network: cannot start %s: %s\n", argv[1], std::strerror(errno));
    return 127;
}
