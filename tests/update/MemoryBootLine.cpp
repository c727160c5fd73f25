#include "MemoryBootLine.h"

#include "link/SerCom.h"

#include <chrono>
#include <vector>

namespace vxtest {

void TMemoryBootLine::Take(const std::uint8_t* data, unsigned count)
{
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch());
    const vxsim::TSimRawBytes bytes{data, count, FPort ? FPort->GetBaudRate() : 0, now.count()};
    // The bytes the boot loader leaves once it has started the motor are dropped: no motor
    // answers here.
    std::vector<vxsim::TSimReply> replies;
    FBoot->Take(bytes, replies);
    for (const vxsim::TSimReply& reply : replies)
        FAnswers.insert(FAnswers.end(), reply.Bytes.begin(), reply.Bytes.end());
}

unsigned TMemoryBootLine::Give(std::uint8_t* data, unsigned count)
{
    unsigned n = 0;
    for (; n < count && !FAnswers.empty(); ++n) {
        data[n] = FAnswers.front();
        FAnswers.pop_front();
    }
    return n;
}

} // namespace vxtest
