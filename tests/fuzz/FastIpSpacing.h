#pragma once
// The spacing of IP sends counts on a clock that a second passes at each reading, so that no run
// of a fuzz target waits for it. Set once per process.
#include "link/SerCom.h"

#include <cstdint>

namespace vxfuzz {

inline void UseFastIpSpacingClock()
{
    static const bool set = [] {
        vx::TSerCom::SetIpSpacingClock([] {
            static std::int64_t now = 0;
            return now += 1000000;
        });
        return true;
    }();
    (void)set;
}

} // namespace vxfuzz
