/*
 * Builds the text of the three registration files and leaves reading and writing them to the
 * caller. DesktopEntry relies on QuotedExecPath and passes on its refusal, while
 * WithDefaultApplication rewrites an existing list line by line. The same MIME type stands in all
 * three texts, which ties the file pattern to the desktop entry and the entry to the default
 * choice.
 */
#include "Registration.h"

#include "UpdaterNames.h"

#include <sstream>
#include <vector>

namespace updater {

namespace {

constexpr const char* DefaultsSection = "[Default Applications]";

bool IsControl(char c)
{
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters;
    // the cast keeps UTF-8 paths usable.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

bool IsSectionHeader(const std::string& line)
{
    return !line.empty() && line.front() == '[';
}

// The key of a "key=value" line with blanks around the key taken away.
std::string KeyOf(const std::string& line)
{
    const auto equals = line.find('=');
    if (equals == std::string::npos)
        return {};
    const auto first = line.find_first_not_of(" \t");
    const auto last = line.find_last_not_of(" \t", equals - 1);
    // Only blanks before '=' give no key. For " a = b", first and last are both 1 and the key is
    // "a".
    if (first == std::string::npos || first >= equals || last == std::string::npos || last < first)
        return {};
    return line.substr(first, last - first + 1);
}

} // namespace

std::string MimePackage()
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                       "  <mime-type type=\"") +
           SetupMimeType +
           "\">\n"
           "    <comment>VOX Setup file</comment>\n"
           "    <glob pattern=\"*.vox\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

std::optional<std::string> QuotedExecPath(const std::string& programPath)
{
    // For example, /opt/a$b%c becomes "/opt/a\\$b%%c" with its quotes, and a single backslash in
    // the path becomes four.
    std::string quoted = "\"";
    for (const char c : programPath) {
        if (c == '=' || IsControl(c))
            return std::nullopt;
        // The quoting escape, then the string escape of every backslash: two backslashes each.
        if (c == '"' || c == '`' || c == '$')
            quoted += "\\\\";
        else if (c == '\\')
            quoted += "\\\\\\";
        else if (c == '%')
            quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

std::optional<std::string> DesktopEntry(const std::string& programPath)
{
    const std::optional<std::string> exec = QuotedExecPath(programPath);
    if (!exec)
        return std::nullopt;
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Veltrix\n"
           "Exec=" + *exec + " %f\n"
           "MimeType=" + SetupMimeType + ";\n";
}

std::string WithDefaultApplication(const std::string& mimeApps)
{
    const std::string entry = std::string(SetupMimeType) + "=" + DesktopEntryName;
    std::vector<std::string> lines = Lines(mimeApps);
    std::vector<std::string> result;
    bool inDefaults = false;
    bool written = false;
    for (const std::string& line : lines) {
        if (IsSectionHeader(line)) {
            // The section ends here without a line for the type, so the entry goes in just before
            // the next header.
            if (inDefaults && !written) {
                result.push_back(entry);
                written = true;
            }
            inDefaults = line == DefaultsSection;
        } else if (inDefaults && KeyOf(line) == SetupMimeType) {
            // A former choice for the type gives way to ours.
            if (!written)
                result.push_back(entry);
            // Once set, this drops later lines for the type without adding a second entry.
            written = true;
            continue;
        }
        result.push_back(line);
    }
    if (!written) {
        if (!inDefaults) {
            if (!result.empty() && !result.back().empty())
                result.push_back("");
            result.push_back(DefaultsSection);
        }
        result.push_back(entry);
    }
    std::string text;
    for (const std::string& line : result)
        text += line + "\n";
    return text;
}

} // namespace updater
