// The release information and the package entry checks on arbitrary bytes. A read release
// information names a plain zip package and its version is made of what the text holds; an
// accepted package has only safe names, only files and folders, the new executable, and never
// the running program.
// Entries: one a line, its first byte choosing the mode (bit 0: has a unix mode, bits 1-3 the
// file type) and its second the size in MiB.
#include "web/HandOverNames.h"
#include "web/PackageEntries.h"
#include "web/ReleaseInfo.h"
#include "web/WebFileList.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr std::uint32_t Types[] = {S_IFREG, S_IFDIR, S_IFLNK, S_IFCHR, S_IFBLK, S_IFIFO, S_IFSOCK, 0};

void CheckReleaseInfo(const std::string& text)
{
    vx::SReleaseInfo info;
    if (!vx::ParseReleaseInfo(text, info))
        return;
    if (info.Major < 0 || info.MinorField < 0 || !vx::IsPlainFileName(info.PackageName) ||
        text.find(info.PackageName) == std::string::npos || info.PackageName.size() < 5)
        std::abort();
    // Digits, ".", digits, one blank: the major and the minor field are what they spell.
    const std::size_t dot = text.find('.');
    const std::size_t blank = text.find(' ');
    if (dot == std::string::npos || blank == std::string::npos || dot > blank ||
        std::stoll(text.substr(0, dot)) != info.Major || std::stoll(text.substr(dot + 1, blank - dot - 1)) != info.MinorField)
        std::abort();
    if (!info.ReleaseNotes.empty() && text.substr(text.size() - info.ReleaseNotes.size()) != info.ReleaseNotes)
        std::abort();
}

std::vector<vx::SPackageEntry> EntriesOf(const std::string& text)
{
    std::vector<vx::SPackageEntry> entries;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.size() < 2)
            continue;
        vx::SPackageEntry entry;
        const auto kind = static_cast<unsigned char>(line[0]);
        entry.HasUnixMode = kind & 1;
        entry.UnixMode = Types[(kind >> 1) & 7] | 0644;
        entry.Size = static_cast<std::uint64_t>(static_cast<unsigned char>(line[1])) << 20;
        entry.Name = line.substr(2);
        entries.push_back(entry);
    }
    return entries;
}

void CheckEntries(const std::vector<vx::SPackageEntry>& entries)
{
    if (!vx::CheckPackageEntries(entries).empty())
        return;
    bool newProgram = false;
    std::uint64_t total = 0;
    for (const vx::SPackageEntry& entry : entries) {
        if (!vx::IsSafeEntryName(entry.Name) || ("/" + entry.Name + "/").find("/../") != std::string::npos || entry.Name.front() == '/' ||
            entry.Name.find('\\') != std::string::npos || entry.Name == vx::ProgramFileName)
            std::abort();
        if (entry.HasUnixMode && !S_ISREG(entry.UnixMode) && !S_ISDIR(entry.UnixMode))
            std::abort();
        total += entry.Size;
        newProgram = newProgram || entry.Name == vx::NewProgramFileName;
    }
    if (!newProgram || total > vx::MaxPackageUnpackedBytes || entries.size() > vx::MaxPackageEntries)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckReleaseInfo(text);
    std::vector<vx::SPackageEntry> entries = EntriesOf(text);
    CheckEntries(entries);
    // The same entries with the new executable added, so the other checks are reached.
    entries.push_back({vx::NewProgramFileName, false, 0, 0});
    CheckEntries(entries);
    return 0;
}
