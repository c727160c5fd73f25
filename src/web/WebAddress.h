#pragma once
// Building the addresses of the web server's folders and files.
#include <string>

namespace vx {

constexpr const char* FirmwareFolder = "firmwares/ZADoru/";
constexpr const char* SoftwareFolder = "software/Veltrix/";

// The server's address and a folder, joined with exactly one "/"; empty without a server.
std::string JoinUrl(const std::string& server, const std::string& folder);

// A file name as one path segment of a URL: every byte but letters, digits and "-._~" is
// percent-encoded.
std::string PercentEncoded(const std::string& name);

} // namespace vx
