/*
 * Reads and writes text files as lists of lines, converting between Windows-1252 on disk and UTF-8
 * in memory. LoadIpList reads the address file and then the alias file through ReadBookLines and
 * joins them. A line's position is what ties an address to its alias, so blank lines are kept in
 * both directions.
 */
#include "mainwindow/dialogs/IpAddressBook.h"

#include "platform/Errors.h"
#include "platform/FileRead.h"
#include "platform/FileSave.h"
#include "platform/Paths.h"
#include "platform/Windows1252.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

std::string IpAddressBookFolder()
{
    return ConfigDir();
}

bool ReadBookLines(const std::string& path, std::vector<std::string>& lines)
{
    lines.clear();
    TFileError error;
    const std::optional<std::string> content = ReadRegularFile(path, error);
    if (!content)
        return false;
    const std::string& bytes = *content;
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(DecodeWindows1252(line));
            line.clear();
            // CR LF counts as one line end: "A\r\n\r\nB" gives A, an empty line and B. A lone CR
            // or LF ends a line too.
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(DecodeWindows1252(line));
    return true;
}

void WriteBookLines(const std::string& path, const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const auto& line : lines)
        bytes += EncodeWindows1252Lossy(line) + "\r\n";
    // A path without a slash gives an empty folder, and the folder step is then skipped.
    const std::string folder = path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
    if (!folder.empty() && !MakeDirs(folder, 0700))
        throw Exception("Cannot create the folder " + folder);
    if (const std::string failure = SavePrivateFileAtomically(path, bytes); !failure.empty())
        throw Exception("Cannot write " + path + ": " + failure);
}

std::vector<std::string> LoadIpList(const std::string& folder)
{
    std::vector<std::string> addresses, aliases;
    if (!ReadBookLines(folder + "/" + IpAddressFileName, addresses))
        throw Exception("Cannot open file \"" + folder + "/" + IpAddressFileName + "\"");
    if (!ReadBookLines(folder + "/" + IpAliasFileName, aliases))
        throw Exception("Cannot open file \"" + folder + "/" + IpAliasFileName + "\"");
    // Nothing marks the seam: two addresses and two aliases come back as four entries, empty
    // aliases included.
    addresses.insert(addresses.end(), aliases.begin(), aliases.end());
    return addresses;
}

} // namespace vx
