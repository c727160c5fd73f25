// What the machine itself adds to every exchange over a pseudo-terminal: one byte written,
// echoed and read back by two threads that wait in poll(), with the link's 2 ms rest between
// round trips, so that the processors idle as they do between exchanges. The wire limits leave
// it out (a real line has no pseudo-terminal); the link benchmarks print it beside their figures
// so that a miss can be told apart from the host's wake-up time.
#pragma once

#include "PtyPair.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

namespace vxbench {

struct THostRoundTrip {
    bool Ok = false;
    double MedianUs = 0;
    double MeanUs = 0;
};

inline bool ReadOneByte(int fd)
{
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0)
            return false;
        std::uint8_t b = 0;
        if (read(fd, &b, 1) == 1)
            return true;
    }
}

inline THostRoundTrip MeasureHostRoundTrip(int count = 1000)
{
    constexpr auto Rest = std::chrono::milliseconds(2);
    vxsim::TPtyPair pty;
    std::thread echo([&] {
        const std::uint8_t answer = 'r';
        for (int i = 0; i < count && ReadOneByte(pty.MasterFd()); ++i)
            if (write(pty.MasterFd(), &answer, 1) != 1)
                return;
    });
    std::vector<double> us;
    const std::uint8_t request = 'q';
    for (int i = 0; i < count; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (write(pty.SlaveFd(), &request, 1) != 1 || !ReadOneByte(pty.SlaveFd()))
            break;
        const auto end = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        std::this_thread::sleep_until(end + Rest);
    }
    echo.join();
    THostRoundTrip result;
    if (us.size() != static_cast<std::size_t>(count))
        return result;
    result.Ok = true;
    for (double u : us)
        result.MeanUs += u / count;
    std::nth_element(us.begin(), us.begin() + count / 2, us.end());
    result.MedianUs = us[static_cast<std::size_t>(count / 2)];
    return result;
}

// One line: the round trip, and the most an exchange of exchangeMs at its wire floor can reach
// when it is added once.
inline void PrintHostRoundTrip(const THostRoundTrip& trip, const char* exchange, double exchangeMs)
{
    if (!trip.Ok) {
        std::printf("host: no pseudo-terminal round trip measured\n");
        return;
    }
    std::printf("host: a pseudo-terminal round trip takes median %.0f us, mean %.0f us (not in the limits); "
                "once per exchange it leaves %s at most %.1f %%\n",
                trip.MedianUs, trip.MeanUs, exchange, 100.0 * exchangeMs / (exchangeMs + trip.MeanUs / 1000.0));
}

} // namespace vxbench
