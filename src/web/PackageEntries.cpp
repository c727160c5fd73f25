/*
 * Decides from an archive's listing alone whether a program update may be unpacked.
 * CheckPackageEntries walks the entries and returns the first refusal as text, testing the name
 * through IsSafeEntryName, then the kind and the running total of sizes. It touches no file and
 * keeps no state between calls.
 */
#include "web/PackageEntries.h"

#include "web/HandOverNames.h"

#include <sys/stat.h>

namespace vx {

namespace {

bool IsFolderEntry(const SPackageEntry& entry)
{
    if (entry.HasUnixMode)
        return S_ISDIR(entry.UnixMode);
    return !entry.Name.empty() && entry.Name.back() == '/';
}

// Links, devices and sockets are refused by their mode; an entry without a mode passes here.
bool IsFileOrFolder(const SPackageEntry& entry)
{
    return !entry.HasUnixMode || S_ISREG(entry.UnixMode) || S_ISDIR(entry.UnixMode);
}

std::string Refused(const std::string& name)
{
    return "The update package holds an entry that is not unpacked: " + name;
}

} // namespace

bool IsSafeEntryName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find(':') != std::string::npos)
        return false;
    std::string path = name;
    if (path.back() == '/')
        path.pop_back();
    // "a/b/" has lost its last slash and gives the parts "a" and "b"; "a//b" gives an empty part
    // and is refused.
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::string CheckPackageEntries(const std::vector<SPackageEntry>& entries)
{
    if (entries.size() > MaxPackageEntries)
        return "The update package holds more than " + std::to_string(MaxPackageEntries) + " entries";
    std::uint64_t total = 0;
    bool newProgram = false;
    for (const SPackageEntry& entry : entries) {
        if (!IsSafeEntryName(entry.Name) || !IsFileOrFolder(entry) || entry.Name == ProgramFileName ||
            entry.Name == std::string(ProgramFileName) + "/")
            return Refused(entry.Name);
        // Subtracting avoids overflow: total never exceeds the limit, so even a huge Size is
        // caught.
        if (entry.Size > MaxPackageUnpackedBytes - total)
            return "The update package unpacks to more than 512 MiB";
        total += entry.Size;
        // A folder of that name does not count as the new program.
        newProgram = newProgram || (entry.Name == NewProgramFileName && !IsFolderEntry(entry));
    }
    if (!newProgram)
        return std::string("The update package holds no ") + NewProgramFileName;
    return {};
}

} // namespace vx
