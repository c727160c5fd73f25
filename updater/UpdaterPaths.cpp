/*
 * Works out the updater's folders from the environment, the user database and /proc, creating none
 * of them. Environment values pass through AbsoluteFromEnvironment, which gives an empty string
 * for an unset or relative one, and its callers take that as the signal to use their next source.
 */
#include "UpdaterPaths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace updater {

namespace {

std::string AbsoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return {};
    return value;
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string HomeFolder()
{
    std::string home = AbsoluteFromEnvironment("HOME");
    if (!home.empty())
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/";
}

std::string XdgFolder(const char* variable, const char* underHome)
{
    const std::string value = AbsoluteFromEnvironment(variable);
    if (!value.empty())
        return value;
    const std::string home = HomeFolder();
    // A home of "/" gives "/.config", without a doubled slash.
    return (home.back() == '/' ? home : home + "/") + underHome;
}

std::string OwnFolder()
{
    std::vector<char> buffer(4096);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0)
        return {};
    // readlink writes no terminating null, so the string is built from the returned length.
    const std::string exe(buffer.data(), static_cast<std::size_t>(length));
    const auto slash = exe.find_last_of('/');
    if (exe.front() != '/' || slash == std::string::npos)
        return {};
    // /opt/v/x gives /opt/v, and /x gives "/", since an empty result would mean an unknown folder.
    return slash == 0 ? "/" : exe.substr(0, slash);
}

} // namespace

TUpdaterPaths PathsFromEnvironment()
{
    TUpdaterPaths paths;
    paths.ProgramDir = OwnFolder();
    paths.DataHome = XdgFolder("XDG_DATA_HOME", ".local/share");
    paths.ConfigHome = XdgFolder("XDG_CONFIG_HOME", ".config");
    return paths;
}

std::string LockFolderPath()
{
    const std::string runtime = AbsoluteFromEnvironment("XDG_RUNTIME_DIR");
    if (!runtime.empty() && IsFolder(runtime))
        return runtime + "/veltrix";
    std::string tmp = AbsoluteFromEnvironment("TMPDIR");
    if (tmp.empty() || !IsFolder(tmp))
        tmp = "/tmp";
    // The effective user id keeps users apart in a shared temporary folder; TFileLocks compares
    // the folder's owner with the same id.
    return tmp + "/veltrix-" + std::to_string(geteuid());
}

} // namespace updater
