#pragma once
// The checks every entry of a program update package passes before anything is unpacked: the
// package is refused whole when one entry fails.
#include <cstdint>
#include <string>
#include <vector>

namespace vx {

constexpr std::uint64_t MaxPackageUnpackedBytes = 512ull << 20;
constexpr std::size_t MaxPackageEntries = 10000;

struct SPackageEntry {
    std::string Name;
    // The unix mode of the external attributes, when the entry has one.
    bool HasUnixMode = false;
    std::uint32_t UnixMode = 0;
    std::uint64_t Size = 0;
};

// True for a name that stays inside the folder it is unpacked to: not absolute, no backslash,
// no drive, no empty, "." or ".." part (a folder's one trailing "/" aside).
bool IsSafeEntryName(const std::string& name);

// Empty when the package may be unpacked; else the text that refuses it.
std::string CheckPackageEntries(const std::vector<SPackageEntry>& entries);

} // namespace vx
