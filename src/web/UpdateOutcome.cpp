#include "web/UpdateOutcome.h"

#include "platform/Paths.h"
#include "web/HandOverNames.h"

#include <fstream>
#include <unistd.h>

namespace vx {

namespace {

constexpr const char* NotApplied = "not applied: ";
// One line is all the updater writes; a longer file is cut, not shown whole.
constexpr std::size_t LineCap = 1024;

} // namespace

std::optional<std::string> TakeUpdateFailure()
{
    const std::string path = UserDataDir() + "/" + UpdateOutcomeFileName;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string line(LineCap, '\0');
    file.read(line.data(), static_cast<std::streamsize>(line.size()));
    line.resize(static_cast<std::size_t>(file.gcount()));
    file.close();
    unlink(path.c_str());
    line = line.substr(0, line.find_first_of("\r\n"));
    if (line.rfind(NotApplied, 0) != 0)
        return std::nullopt;
    return line.substr(std::string(NotApplied).size());
}

} // namespace vx
