// The stored form of a binary setting on arbitrary text: what decodes encodes back to the same
// text (hex digits in lower case), and what does not decode leaves the value alone.
#include "platform/qt/SettingsStore.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string stored(reinterpret_cast<const char*>(data), size);
    std::vector<std::uint8_t> value{0x5A};
    if (!vx::DecodeBinarySetting(stored, value)) {
        if (value != std::vector<std::uint8_t>{0x5A})
            std::abort();
        return 0;
    }
    std::string lower = stored;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (vx::EncodeBinarySetting(value) != lower || value.size() != (size - 4) / 2)
        std::abort();
    return 0;
}
