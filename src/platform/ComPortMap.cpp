/*
 * Resolves a COM port number to a device path by asking the environment, the registered settings
 * lookup and a built-in table in turn. The first source with a non-empty answer wins.
 */
#include "platform/ComPortMap.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace vx {
namespace {

constexpr int FirstPort = 1;
constexpr int LastPort = 256;

// Guards SettingLookup, which may be replaced while another thread resolves a port.
std::mutex LookupMutex;
TComPortSettingLookup SettingLookup;

std::optional<std::string> FromEnvironment(int port)
{
    const std::string name = "VELTRIX_COM" + std::to_string(port);
    const char* value = std::getenv(name.c_str());
    // A variable set to nothing counts as unset, so the search goes on to the settings.
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::string(value);
}

std::optional<std::string> FromSettings(int port)
{
    TComPortSettingLookup lookup;
    {
        std::lock_guard<std::mutex> lock(LookupMutex);
        // The lookup is copied under the lock and called after its release, so it may itself call
        // SetComPortSettingLookup without deadlock.
        lookup = SettingLookup;
    }
    if (!lookup)
        return std::nullopt;
    std::optional<std::string> path = lookup(port);
    if (path && path->empty())
        return std::nullopt;
    return path;
}

bool DefaultTableOff()
{
    const char* value = std::getenv("VELTRIX_NO_DEFAULT_COMS");
    // Unset, empty and exactly "0" leave the table on.
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

std::optional<std::string> FromDefaultTable(int port)
{
    struct TRange {
        int First;
        const char* Prefix;
    };
    static constexpr TRange Ranges[] = {{1, "/dev/ttyS"}, {33, "/dev/ttyUSB"}, {65, "/dev/ttyACM"}};
    // Each range spans 32 ports: port 40 lies in the second and gives 40 - 33 = 7, so
    // /dev/ttyUSB7.
    for (const TRange& range : Ranges)
        if (port >= range.First && port < range.First + 32)
            return range.Prefix + std::to_string(port - range.First);
    return std::nullopt;
}

} // namespace

void SetComPortSettingLookup(TComPortSettingLookup lookup)
{
    std::lock_guard<std::mutex> lock(LookupMutex);
    SettingLookup = std::move(lookup);
}

std::optional<std::string> ComPortPath(int port)
{
    if (port < FirstPort || port > LastPort)
        return std::nullopt;
    if (auto path = FromEnvironment(port))
        return path;
    if (auto path = FromSettings(port))
        return path;
    if (DefaultTableOff())
        return std::nullopt;
    return FromDefaultTable(port);
}

} // namespace vx
