#pragma once
// The waits of the port: poll() with a deadline that also ends when the calling thread's
// worker is told to terminate, so that a bounded stop of the port's owner always works.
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

} // namespace vx
