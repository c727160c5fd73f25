// The string-table reader of language libraries on arbitrary bytes.
#include "platform/PeStringReader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vx::TPeStringReader reader;
    if (reader.Load(data, size)) {
        for (unsigned id : {100u, 110u, 1000u, 2163u, 64999u})
            (void)reader.Text(id).size();
    } else if (reader.Error().empty()) {
        std::abort();
    }
    return 0;
}
