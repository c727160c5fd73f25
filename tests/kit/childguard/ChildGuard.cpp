// vx_child_guard PARENT_PID PROGRAM [ARG...]: becomes PROGRAM (same process id) after asking the
// kernel to kill it when the thread that started it ends, so that a test program that dies
// leaves none of its servers or simulators running. posix_spawn offers no such setting.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PARENT_PID PROGRAM [ARG...]\n", argv[0]);
        return 2;
    }
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) {
        std::fprintf(stderr, "vx_child_guard: PR_SET_PDEATHSIG: %s\n", std::strerror(errno));
        return 127;
    }
    // The parent may have ended before the setting took hold.
    if (getppid() != static_cast<pid_t>(std::strtol(argv[1], nullptr, 10)))
        return 127;
    execv(argv[2], argv + 2);
    std::fprintf(stderr, "vx_child_guard: cannot start %s: %s\n", argv[2], std::strerror(errno));
    return 127;
}
