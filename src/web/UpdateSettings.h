#pragma once
// Where the web updates come from: the settings "UpdateServer", "UpdateCAFile", "UpdateKeyFile"
// and "PackagePassword", each from the user's settings or else from Veltrix.defaults.conf in the
// program folder. The settings belong to the GUI thread: the creator of a web thread reads them
// and hands the thread what it needs (SWebAccess).
#include "web/HTTPClient.h"
#include "web/TrustedKeys.h"

#include <string>

namespace vx {

class TSettingsStore;

constexpr const char* UpdateDefaultsFileName = "Veltrix.defaults.conf";

struct SUpdateSettings {
    std::string Server;
    std::string CAFile;
    std::string KeyFile;
    std::string PackagePassword;
};

// Each value from the store, or from the defaults file of the program folder where the store
// has none (the user data folder is never read for it).
SUpdateSettings ReadUpdateSettings(const TSettingsStore& store);

// What a web thread is given by its creator.
struct SWebAccess {
    // The folder's full address, ending in "/"; empty when no server is set.
    std::string BaseUrl;
    // Certificates to trust in place of the system's store; empty for the system's.
    std::string CAFile;
    TTrustedKeys Keys;
    THTTPLimits Limits;

    // A server address and at least one trusted key.
    bool Configured() const { return !BaseUrl.empty() && !Keys.Empty(); }
};

// The access to one folder of the server ("firmwares/ZADoru/"), with the trusted keys loaded.
SWebAccess MakeWebAccess(const SUpdateSettings& settings, const std::string& folder);

} // namespace vx
