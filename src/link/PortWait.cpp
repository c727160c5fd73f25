#include "link/PortWait.h"

#include "platform/Clock.h"
#include "platform/Worker.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace vx {

std::uint64_t DeadlineIn(std::uint64_t ms)
{
    return GetTickCount64() + ms;
}

TPortWait WaitForFd(int fd, short events, std::uint64_t deadline)
{
    TWorker* worker = TWorker::Current();
    for (;;) {
        if (worker && worker->Terminated())
            return TPortWait::Terminated;
        const std::uint64_t now = GetTickCount64();
        const int waitMs = now >= deadline ? 0 : static_cast<int>(std::min<std::uint64_t>(deadline - now, 60000));
        pollfd fds[2];
        int count = 0;
        if (fd >= 0)
            fds[count++] = {fd, events, 0};
        const int terminateIndex = worker ? count : -1;
        if (worker)
            fds[count++] = {worker->TerminateFd(), POLLIN, 0};
        const int rc = poll(fds, static_cast<nfds_t>(count), waitMs);
        if (rc < 0) {
            if (errno == EINTR)
                continue;
            return TPortWait::Failed;
        }
        if (terminateIndex >= 0 && fds[terminateIndex].revents)
            return TPortWait::Terminated;
        if (fd >= 0 && fds[0].revents) {
            // Errors and hang-ups count as ready: the read or write that follows reports them.
            return TPortWait::Ready;
        }
        if (GetTickCount64() >= deadline)
            return TPortWait::Timeout;
    }
}

TPortWait SleepUntil(std::uint64_t deadline)
{
    return WaitForFd(-1, 0, deadline);
}

} // namespace vx
