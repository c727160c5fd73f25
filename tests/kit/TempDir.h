#pragma once
// A fresh private folder for one test, removed with everything in it at the end of its scope.
#include <filesystem>
#include <string>
#include <vector>

namespace vxtest {

class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    std::string Str() const { return FPath.string(); }
    // Path of a file or folder inside, created by the caller.
    std::filesystem::path operator/(const std::string& name) const { return FPath / name; }

private:
    std::filesystem::path FPath;
};

// The names of what a folder holds, sorted.
std::vector<std::string> SortedNamesIn(const std::filesystem::path& folder);
// The paths of everything below a folder, relative to it and sorted; none when it is missing.
std::vector<std::string> SortedPathsUnder(const std::filesystem::path& folder);

} // namespace vxtest
