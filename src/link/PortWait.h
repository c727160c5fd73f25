#pragma once
// The waits of the port: poll() with a deadline that also ends when the calling thread's
// worker is told to terminate, so that a bounded stop of the port's owner always works.
#include <chrono>
#include <cstdint>

namespace vx {

enum class TPortWait { Ready, Timeout, Terminated, Failed };

// Waits until fd has one of events, the deadline (on GetTickCount64) passes, or the caller's
// worker is told to terminate. fd < 0 waits for the deadline (or the terminate) alone.
TPortWait WaitForFd(int fd, short events, std::uint64_t deadline);

// Sleeps until the deadline; Terminated when the caller's worker was told to stop first.
TPortWait SleepUntil(std::uint64_t deadline);

// Now on the millisecond clock, plus ms.
std::uint64_t DeadlineIn(std::uint64_t ms);

// The millisecond clock of the port's deadlines and wire time: GetTickCount64.
std::uint64_t PortNow();
// Sets that clock for the whole process; null: GetTickCount64 again. For programs that play the
// device faster than real time (the fuzz targets): a clock that has passed every deadline
// makes each wait look once and end as on its time-out.
void SetPortClock(std::uint64_t (*nowMs)());

// The pacing of the link (the gap after an exchange, the spacing of IP sends) waits for
// steady-clock times to the nanosecond; the time-outs above keep their millisecond deadlines.
using TSteadyTime = std::chrono::steady_clock::time_point;

// As SleepUntil, for a steady-clock time.
TPortWait SleepUntilTime(TSteadyTime deadline);

// Sleeps until the time has passed, whatever else happens (no early end on terminate).
void SleepThrough(TSteadyTime deadline);

// Lets the kernel end the calling thread's timed waits within a microsecond instead of its
// default 50 us, which is more than half a character at 115200 baud. For the link's worker.
void UseFineTimerSlack();

} // namespace vx
