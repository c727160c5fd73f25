// The RidaDID format reader on arbitrary file bytes: it loads, or fails with a TErr of code 1;
// a loaded description is made of whole lines.
#include "modules/RidaDIDFormat.h"

#include "platform/Errors.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vx::TRidaDIDFormat format;
    try {
        format.LoadFromMemory(data, size);
        const std::string& description = format.Description();
        if (!description.empty() && description.compare(description.size() - 2, 2, "\r\n") != 0)
            std::abort();
        (void)format.ListText();
    } catch (const vx::TErr& e) {
        if (e.Code != 1 || e.Message.empty())
            std::abort();
    }
    return 0;
}
