#pragma once
// The IP address book's two parallel files: "IPaddresses.IP" (one address a line) and
// "IPAlias.IP" (the name tag of the same line, empty when none), 8-bit text with CR LF line
// ends, kept in the config folder and private to the user.
#include <string>
#include <vector>

namespace vx {

constexpr const char* IpAddressFileName = "IPaddresses.IP";
constexpr const char* IpAliasFileName = "IPAlias.IP";

// The folder of the two files (the config folder).
std::string IpAddressBookFolder();

// The lines of a file (UTF-8); false when it cannot be read. A last line without a line end
// counts; a final line end adds no empty line.
bool ReadBookLines(const std::string& path, std::vector<std::string>& lines);
// Writes the lines, each ended by CR LF, through a temporary file of the same folder that is
// renamed over the file; mode 0600. Throws vx::Exception when it cannot.
void WriteBookLines(const std::string& path, const std::vector<std::string>& lines);

// The main window's IP combo: the addresses, then the name tags, each in file order.
std::vector<std::string> LoadIpList(const std::string& folder);

} // namespace vx
