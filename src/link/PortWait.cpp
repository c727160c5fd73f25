/*
 * Waits for a descriptor or a moment in time, and lets a worker's termination request cut most
 * waits short. WaitForFd and SleepUntil count milliseconds on the port clock, which SetPortClock
 * can replace. SleepUntilTime and SleepThrough use the steady clock instead, so deadlines of the
 * two kinds must not be mixed. SleepThrough is the one wait that termination does not end.
 */
#include "link/PortWait.h"

#include "platform/Clock.h"
#include "platform/Worker.h"

#include <poll.h>
#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

namespace vx {

namespace {

std::atomic<std::uint64_t (*)()> PortClock{nullptr};

} // namespace

std::uint64_t PortNow()
{
    // A relaxed load orders no other memory, so data that a replacement clock reads needs its own
    // synchronisation.
    const auto clock = PortClock.load(std::memory_order_relaxed);
    return clock ? clock() : GetTickCount64();
}

void SetPortClock(std::uint64_t (*nowMs)())
{
    PortClock = nowMs;
}

std::uint64_t DeadlineIn(std::uint64_t ms)
{
    return PortNow() + ms;
}

TPortWait WaitForFd(int fd, short events, std::uint64_t deadline)
{
    TWorker* worker = TWorker::Current();
    for (;;) {
        if (worker && worker->Terminated())
            return TPortWait::Terminated;
        const std::uint64_t now = PortNow();
        // The cap keeps the wait within poll's int, and the loop covers the rest: 150000 ms are
        // waited as 60000, 60000 and 30000. A deadline already past still polls once with 0, so a
        // ready descriptor is reported as Ready rather than Timeout.
        const int waitMs = now >= deadline ? 0 : static_cast<int>(std::min<std::uint64_t>(deadline - now, 60000));
        pollfd fds[2];
        int count = 0;
        if (fd >= 0)
            fds[count++] = {fd, events, 0};
        // The slot depends on whether fd is in use: 1 with a descriptor, 0 for a pure sleep, -1
        // outside a worker.
        const int terminateIndex = worker ? count : -1;
        if (worker)
            fds[count++] = {worker->TerminateFd(), POLLIN, 0};
        const int rc = poll(fds, static_cast<nfds_t>(count), waitMs);
        if (rc < 0) {
            if (errno == EINTR)
                continue;
            return TPortWait::Failed;
        }
        // Checked before fd, so termination wins when both are ready.
        if (terminateIndex >= 0 && fds[terminateIndex].revents)
            return TPortWait::Terminated;
        if (fd >= 0 && fds[0].revents) {
            // Errors and hang-ups count as ready: the read or write that follows reports them.
            return TPortWait::Ready;
        }
        if (PortNow() >= deadline)
            return TPortWait::Timeout;
    }
}

TPortWait SleepUntil(std::uint64_t deadline)
{
    return WaitForFd(-1, 0, deadline);
}

TPortWait SleepUntilTime(TSteadyTime deadline)
{
    TWorker* worker = TWorker::Current();
    for (;;) {
        if (worker && worker->Terminated())
            return TPortWait::Terminated;
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= left.zero())
            return TPortWait::Timeout;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        // Split into seconds and the remainder in nanoseconds: 1.5 s is {1, 500000000}.
        const timespec timeout{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        pollfd terminate{worker ? worker->TerminateFd() : -1, POLLIN, 0};
        const int rc = ppoll(&terminate, worker ? 1 : 0, &timeout, nullptr);
        if (rc < 0 && errno != EINTR)
            return TPortWait::Failed;
        // Only the terminate descriptor is polled, so a positive result can mean nothing else. A
        // timeout or a signal goes round and measures the time left again.
        if (rc > 0)
            return TPortWait::Terminated;
    }
}

void SleepThrough(TSteadyTime deadline)
{
    // CLOCK_MONOTONIC is the steady clock's; an absolute wait cannot end early.
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch()).count();
    const timespec until{static_cast<time_t>(sinceEpoch / 1000000000), static_cast<long>(sinceEpoch % 1000000000)};
    // A signal can break the sleep off; since the target is absolute, repeating the call adds no
    // delay.
    while (std::chrono::steady_clock::now() < deadline)
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
}

void UseFineTimerSlack()
{
    // The slack is in nanoseconds, so this is 1 microsecond. It applies to the calling thread, so
    // each thread that needs precise sleeps has to call it.
    prctl(PR_SET_TIMERSLACK, 1000UL);
}

} // namespace vx
