/*
 * Works out the folders for program files, user data, settings and temporary files from
 * environment variables, with fallbacks when those are unusable. Program files are layered: a read
 * prefers the copy under the user data folder, and writes are directed there, so a file once
 * written hides the one of the same name in the program folder. Results are not cached; each call
 * reads the environment again.
 */
#include "platform/Paths.h"

#include "platform/Errors.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vx {
namespace {

// An environment variable that names an absolute path; relative ones are ignored, as the
// XDG rules ask.
std::string AbsoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    // An empty value fails this test too, so it counts as unset.
    if (value == nullptr || value[0] != '/')
        return {};
    return value;
}

std::string HomeDir()
{
    std::string home = AbsoluteFromEnvironment("HOME");
    if (!home.empty())
        return home;
    // Reached when HOME is unset or not absolute; the account's entry then names the folder.
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/";
}

std::string XdgDir(const char* variable, const char* fallbackUnderHome)
{
    std::string base = AbsoluteFromEnvironment(variable);
    if (base.empty())
        base = HomeDir() + "/" + fallbackUnderHome;
    return base;
}

// "/a/b" gives "/a", "/a" gives "/", and a bare "b" gives ".".
std::string ParentOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool IsDirectory(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// stat follows links, so a link to a file counts as that file and a dangling link as missing.
bool FileExists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// The folder under which the private folder is made: the user's runtime folder when there is
// one, else the temporary folder shared by all users.
std::string PrivateTempPath()
{
    const std::string runtime = AbsoluteFromEnvironment("XDG_RUNTIME_DIR");
    if (!runtime.empty() && IsDirectory(runtime))
        return runtime + "/veltrix";
    std::string tmp = AbsoluteFromEnvironment("TMPDIR");
    if (tmp.empty() || !IsDirectory(tmp))
        tmp = "/tmp";
    // The user id in the name keeps users who share this folder from colliding.
    return tmp + "/veltrix-" + std::to_string(geteuid());
}

} // namespace

std::string ProgramDir()
{
    const char* relocated = std::getenv("VELTRIX_PROGRAM_DIR");
    if (relocated != nullptr && *relocated != '\0')
        return relocated;
    std::vector<char> buffer(4096);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0)
        return ".";
    // readlink writes no terminating null, so the string is built from the returned length.
    return ParentOf(std::string(buffer.data(), static_cast<std::size_t>(length)));
}

std::string UserDataDir()
{
    return XdgDir("XDG_DATA_HOME", ".local/share") + "/Veltrix";
}

std::string ConfigDir()
{
    return XdgDir("XDG_CONFIG_HOME", ".config") + "/Halvex";
}

std::string PrivateTempDir()
{
    const std::string path = PrivateTempPath();
    // Creation is tried without asking first whether the folder exists. EEXIST is not an error
    // here: old and new folders alike go through the checks below.
    if (mkdir(path.c_str(), 0700) == 0) {
        // A strict umask may have taken bits we need.
        chmod(path.c_str(), 0700);
    } else if (errno != EEXIST) {
        throw Exception("Cannot create the temporary folder " + path + ": " + std::strerror(errno));
    }
    // lstat: a link planted in the place of the folder is refused, not followed.
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        throw Exception("Cannot read the temporary folder " + path + ": " + std::strerror(errno));
    if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        throw Exception("The temporary folder " + path + " is not a folder of this user");
    // Any group or other bit is refused: 0750 & 077 leaves 050, while 0700 leaves 0.
    if ((info.st_mode & 077) != 0)
        throw Exception("The temporary folder " + path + " is open to other users");
    return path;
}

std::string ProgramFileForRead(const std::string& relativeName)
{
    const std::string userCopy = UserDataDir() + "/" + relativeName;
    if (FileExists(userCopy))
        return userCopy;
    return ProgramDir() + "/" + relativeName;
}

std::string ProgramFileForWrite(const std::string& relativeName)
{
    const std::string path = UserDataDir() + "/" + relativeName;
    MakeDirs(ParentOf(path));
    return path;
}

bool MakeDirs(const std::string& path, unsigned mode)
{
    if (path.empty())
        return false;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        // The search starts one past the last slash, so a leading "/" is not taken as a part:
        // "/a/b" is handled as "/a", then "/a/b". The final part is the whole path, when no
        // further slash is found.
        pos = path.find('/', pos + 1);
        const std::string part = path.substr(0, pos);
        if (part.empty() || IsDirectory(part))
            continue;
        // Another process may create the folder between the check and mkdir; EEXIST on a real
        // folder therefore counts as success.
        if (mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && !(errno == EEXIST && IsDirectory(part)))
            return false;
    }
    return true;
}

} // namespace vx
