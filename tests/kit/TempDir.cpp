#include "TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace vxtest {

TTempDir::TTempDir()
{
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::string pattern = (base / "vxtest-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("cannot create a temporary folder under " + base.string());
    FPath = buffer.data();
}

TTempDir::~TTempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
}

} // namespace vxtest
