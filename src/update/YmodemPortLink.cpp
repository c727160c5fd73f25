#include "update/YmodemPortLink.h"

#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/Events.h"

#include <algorithm>

namespace vx {

namespace {

// The largest write through the transmit ring at once; a ring holds one byte less than its size.
constexpr std::size_t WriteChunk = 512;
// How often a read looks for the first byte of an answer.
constexpr int ReadPollMs = 1;

} // namespace

bool TYmodemPortLink::Write(const std::uint8_t* data, std::size_t length)
{
    try {
        for (std::size_t done = 0; done < length;) {
            const std::size_t chunk = std::min(WriteChunk, length - done);
            FPort.WriteBlock(data + done, static_cast<unsigned>(chunk));
            FPort.Send();
            done += chunk;
        }
    } catch (const TSerErr&) {
        return false;
    }
    return true;
}

long TYmodemPortLink::Read(std::uint8_t* into, std::size_t max, int waitMs)
{
    const std::uint64_t deadline = GetTickCount64() + static_cast<std::uint64_t>(std::max(waitMs, 0));
    for (;;) {
        if (FPort.RxCount() == 0) {
            try {
                if (FPort.BytesWaiting() > 0)
                    FPort.ReadPending();
            } catch (const TSerErr&) {
                return -1;
            }
        }
        if (FPort.RxCount() > 0) {
            std::size_t n = 0;
            // What does not fit stays in the receive ring for the next read.
            while (n < max && FPort.RxCount() > 0)
                into[n++] = static_cast<std::uint8_t>(FPort.GetByte());
            return static_cast<long>(n);
        }
        if (GetTickCount64() >= deadline)
            return 0;
        if (SleepMs(ReadPollMs) == TWaitResult::Terminated)
            return -1;
    }
}

bool TYmodemPortLink::Pause(int ms)
{
    return SleepMs(ms) != TWaitResult::Terminated;
}

void TYmodemPortLink::Progress(int percent)
{
    if (FProgress)
        FProgress(percent);
}

} // namespace vx
