#pragma once
// Helpers of the module, program, scope and report job tests: a session whose line carries
// replies at once (the jobs' own pauses remain), and copies of what messages point at, taken
// in the handler as the main window would.
#include "ComThreadFixture.h"
#include "LinkFixture.h"
#include "SimModules.h"
#include "SimProgramModule.h"
#include "SimScope.h"

#include <cstdint>
#include <map>
#include <vector>

namespace vxtest {

using TBytes = std::vector<std::uint8_t>;

// The bytes a message's wParam points at, copied while the sender still owns them.
class TBufferCopies {
public:
    void Copy(TRecordingTarget& target, std::uint32_t code)
    {
        target.OnCode(code, [this, code](vx::TMessage& m) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(m.WParam);
            FCopies[code].push_back(bytes ? TBytes(bytes, bytes + m.LParam) : TBytes{});
        });
    }
    const std::vector<TBytes>& Of(std::uint32_t code) { return FCopies[code]; }

private:
    std::map<std::uint32_t, std::vector<TBytes>> FCopies;
};

// The frames of one command byte the line received, as parameter bytes.
inline std::vector<TBytes> ParamsOf(const vxsim::TSimLine& line, std::uint8_t command)
{
    std::vector<TBytes> params;
    for (const auto& frame : line.Frames())
        if (frame.Command == command)
            params.push_back(frame.Params);
    return params;
}

// The values written to one register, in order (16-bit writes).
inline std::vector<int> WritesOf(const vxsim::TSimLine& line, int reg)
{
    std::vector<int> values;
    for (const auto& p : ParamsOf(line, 'R')) {
        if (p.size() < 3 || p[1] != reg)
            continue;
        std::uint32_t v = 0;
        for (int i = 0; i < p[2] && 3 + i < static_cast<int>(p.size()); ++i)
            v |= static_cast<std::uint32_t>(p[3 + static_cast<std::size_t>(i)]) << (8 * i);
        values.push_back(p[2] == 2 ? static_cast<std::int16_t>(v) : static_cast<std::int32_t>(v));
    }
    return values;
}

} // namespace vxtest
