/*
 * Creates a uniquely named folder under the system's temporary path and deletes the tree on
 * destruction. The listing helpers sort, because directory iteration has no fixed order.
 */
#include "TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace vxtest {

TTempDir::TTempDir()
{
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::string pattern = (base / "vxtest-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer with its own terminating
    // zero.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("cannot create a temporary folder under " + base.string());
    FPath = buffer.data();
}

TTempDir::~TTempDir()
{
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
}

std::vector<std::string> SortedNamesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> SortedPathsUnder(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    // A missing folder sets ec at once and gives an empty list; a later error ends the walk with
    // the names found so far.
    for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(std::filesystem::relative(it->path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace vxtest
