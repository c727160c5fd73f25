// Arbitrary bytes as a scope file: the load either fails with its text or gives sets whose
// zoom is one of the three, whose channels hold exactly their count of samples, and whose
// samples stay within the bound of one load. Whatever loaded can be written again.
#include "platform/Windows1252.h"
#include "scope/ScopeFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::unique_ptr<vx::TSampleSet>> sets;
    const std::string error = vx::ReadSampleSets(vx::SplitLines(vx::DecodeWindows1252(bytes)), sets);
    if (!error.empty() && !error.starts_with(vx::ScopeFileLoadFailure))
        std::abort();
    std::int64_t samples = 0;
    for (const auto& set : sets) {
        if (set->ZoomXType < 0 || set->ZoomXType > 2 || set->Count < 0)
            std::abort();
        for (const auto& channel : set->Channels) {
            if (channel->Count < 0 || channel->Data.size() != static_cast<std::size_t>(channel->Count))
                std::abort();
            samples += channel->Count;
        }
        std::vector<std::string> lines;
        vx::WriteSampleSet(*set, lines);
        if (lines.empty() || lines.front() != "[Scope v0.9]")
            std::abort();
    }
    if (samples > vx::MaxLoadedSamples)
        std::abort();
    return 0;
}
