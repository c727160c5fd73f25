// Arbitrary bytes as a filter data file: the load fails with the size message or gives a table
// whose every record lies inside the bytes read.
#include "filters/ManyFilt.h"
#include "platform/Errors.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vx::CManyFilt file;
    try {
        file.LoadBytes(std::vector<std::uint8_t>(data, data + size), "f");
    } catch (const vx::Exception& error) {
        if (std::string(error.what()) != "Incorrect size of file <f>" || file.Loaded || !file.Data.empty())
            std::abort();
        return 0;
    }
    vx::CManyFilt::TBlock last{};
    for (int k = 1; k <= 7; ++k)
        last[k] = static_cast<std::int16_t>(file.Dimensions[k] - 1);
    const std::uint8_t* record = file.RecordAt(last);
    if (!record || record + file.RecordSize != file.Data.data() + file.Data.size() ||
        file.RecordSize < vx::CManyFilt::MinRecordSize)
        std::abort();
    if (file.VersionText().find('.') == std::string::npos)
        std::abort();
    return 0;
}
