// The web server's list files on arbitrary text: every entry is a plain, trimmed file name.
#include "web/ContainerFileName.h"
#include "web/WebFileList.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

// Parses the same text twice, first unfiltered and then with the container-name filter, and aborts
// if the second list holds a name that fails the filter or that the first one lacks.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto entries = vx::WebFileList(text);
    // The text after the last newline counts as a line, so one newline allows two entries and an
    // empty text allows one.
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (entries.size() > lines)
        std::abort();
    for (const std::string& entry : entries) {
        const auto first = static_cast<unsigned char>(entry.front());
        const auto last = static_cast<unsigned char>(entry.back());
        if (first <= 32 || last <= 32 || !vx::IsPlainFileName(entry)
            || entry.find_first_of("/\\:") != std::string::npos || text.find(entry) == std::string::npos)
            std::abort();
    }
    for (const std::string& name : vx::WebFileList(text, vx::IsContainerFileName))
        if (!vx::IsContainerFileName(name) || std::find(entries.begin(), entries.end(), name) == entries.end())
            std::abort();
    return 0;
}
