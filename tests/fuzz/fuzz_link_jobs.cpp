// Feeds arbitrary reply bytes to the readers of the module, scope and program jobs. First
// byte: which reader; second: its size argument (a block's sample count, a room, a count).
#include "link/ModuleReplies.h"
#include "link/ProgramReplies.h"
#include "link/ScopeReplies.h"
#include "platform/Errors.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int Readers = 11;

void Run(int which, int size, vx::TReplyReader& reader, const std::uint8_t* rest, std::size_t restLength)
{
    std::array<std::uint8_t, 256> room{};
    int length = 0;
    switch (which) {
    case 0: vx::ReadLengthReply(reader, 0x80, room.data(), size % 257); break;
    case 1: vx::ReadBoundedReply(reader, 0x40, room.data(), vx::ProfibusStatusMax); break;
    case 2: {
        std::array<std::uint8_t, vx::RidaDidStatusSize> status{};
        vx::ReadRidaDidStatus(reader, status);
        break;
    }
    case 3: vx::ReadModuleRegisterReply(reader, (size & 1) != 0); break;
    case 4: vx::ReadModuleStatusAnswer(reader, room.data(), 100, length); break;
    case 5: {
        const auto rows = vx::ReadScopeBlock(reader, size % 70);
        if (rows.size() > vx::ScopeBlockMax)
            std::abort();
        break;
    }
    case 6: {
        std::array<std::uint8_t, vx::ScopeSampleBytesMax> bytes{};
        const int n = vx::ReadScopeSample(reader, bytes);
        vx::TScopeChannelState state{(size & 1) != 0, size, -size};
        long long estimate = 0;
        for (int c = 0; c < 4; ++c)
            vx::ScopeSampleValue(n, bytes, c, size, state, estimate);
        break;
    }
    case 7: vx::ReadProgramReply(reader, 0x91); break;
    case 8: {
        // Exactly count bytes of room, so a write past it is seen by the sanitizer.
        const int count = size % 129;
        std::vector<std::uint8_t> dest(static_cast<std::size_t>(count));
        vx::ReadProgramMemoryReply(reader, 'c', dest.data(), count);
        break;
    }
    case 9: vx::ParseEthernetText(rest, restLength); break;
    default: vx::ReadModuleAck(reader); break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int which = data[0] % Readers;
    const int argument = data[1];
    vx::TSpanReplyBytes bytes(data + 2, size - 2);
    vx::TReplyReader reader(bytes);
    try {
        Run(which, argument, reader, data + 2, size - 2);
    } catch (const vx::Exception&) {
    } catch (const vx::TSerErr&) {
    } catch (int) {
    }
    return 0;
}
