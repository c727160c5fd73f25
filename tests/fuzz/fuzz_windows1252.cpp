// The Windows-1252 codec on arbitrary bytes: decoding always gives valid UTF-8 that encodes
// back to the same bytes; encoding either fails or gives bytes that decode back to the input.
#include "platform/Windows1252.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string utf8 = vx::DecodeWindows1252(bytes);
    const auto back = vx::EncodeWindows1252(utf8);
    if (!back || *back != bytes)
        std::abort();

    if (const auto encoded = vx::EncodeWindows1252(bytes)) {
        if (vx::DecodeWindows1252(*encoded) != bytes)
            std::abort();
    }
    // Every character becomes at most one byte, good or '?'.
    if (vx::EncodeWindows1252Lossy(bytes).size() > size)
        std::abort();
    return 0;
}
