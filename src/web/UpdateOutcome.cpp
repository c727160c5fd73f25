/*
 * Turns the updater's outcome file into a message that is given once: the file is deleted after
 * the read, and only a first line starting with the NotApplied prefix yields a reason.
 */
#include "web/UpdateOutcome.h"

#include "platform/FileRead.h"
#include "platform/Paths.h"
#include "web/HandOverNames.h"

#include <cerrno>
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
    TFileError error;
    const TReadableFile file = OpenRegularFile(path, error);
    if (!file.IsOpen())
        return std::nullopt;
    std::string line(LineCap, '\0');
    ssize_t n = 0;
    do
        n = ::read(file.Fd(), line.data(), line.size());
    while (n < 0 && errno == EINTR);
    line.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    // Deleted before the line is judged, so an outcome without the prefix is not left behind
    // either.
    unlink(path.c_str());
    line = line.substr(0, line.find_first_of("\r\n"));
    if (line.rfind(NotApplied, 0) != 0)
        return std::nullopt;
    // "not applied: disk full" becomes "disk full".
    return line.substr(std::string(NotApplied).size());
}

} // namespace vx
