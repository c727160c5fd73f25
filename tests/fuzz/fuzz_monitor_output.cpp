// Feeds arbitrary monitor output to the router of the CALL output and to the parser of the
// DUMP answer: whatever the monitor prints, they never read past a line and the OK line is
// only ever seen at a line feed.
#include "update/MonitorText.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vx::monitor::ParseDumpAnswer(text);
    vx::monitor::TCallRouter router;
    for (char c : text) {
        const bool before = router.Finished();
        const auto event = router.Feed(c);
        if (event.Finished && c != '\n')
            std::abort();
        if (router.Finished() != (before || event.Finished))
            std::abort();
    }
    return 0;
}
