/*
 * Reads the server's release text into a version, a package name and notes, and decides whether
 * that version is worth offering. ParseReleaseInfo walks the text with one position that
 * ReadDecimal moves past each number, and fills the caller's struct only after every check has
 * passed. The version helpers build the pair and the number; the comparison uses the pair alone.
 */
#include "web/ReleaseInfo.h"

#include "web/WebFileList.h"

#include <tuple>

namespace vx {

namespace {

// Nine digits at most, so the value fits an int.
constexpr std::size_t MaxDigits = 9;

// Leaves at behind the last digit taken. A tenth digit stops the loop but fails the final test, so
// "1234567890" is refused rather than cut to 123456789.
bool ReadDecimal(const std::string& text, std::size_t& at, int& value)
{
    const std::size_t start = at;
    value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < MaxDigits)
        value = value * 10 + (text[at++] - '0');
    return at > start && (at == text.size() || text[at] < '0' || text[at] > '9');
}

std::string Trimmed(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 32)
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32)
        --end;
    return text.substr(begin, end - begin);
}

// The size test refuses a bare ".zip". Only A to Z are folded, so the result does not depend on
// the locale.
bool IsZipName(const std::string& name)
{
    if (name.size() <= 4 || !IsPlainFileName(name))
        return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ".zip";
}

} // namespace

// "1.6043 A.zip" followed by LF and "Fixes" gives Major 1, MinorField 6043, PackageName "A.zip"
// and ReleaseNotes "Fixes". Without an LF the notes stay empty.
bool ParseReleaseInfo(const std::string& text, SReleaseInfo& info)
{
    SReleaseInfo parsed;
    std::size_t at = 0;
    if (!ReadDecimal(text, at, parsed.Major) || at >= text.size() || text[at++] != '.')
        return false;
    if (!ReadDecimal(text, at, parsed.MinorField) || at >= text.size() || text[at++] != ' ')
        return false;
    const std::size_t lineEnd = text.find('\n', at);
    parsed.PackageName = Trimmed(text.substr(at, lineEnd == std::string::npos ? std::string::npos : lineEnd - at));
    if (!IsZipName(parsed.PackageName))
        return false;
    if (lineEnd != std::string::npos)
        parsed.ReleaseNotes = text.substr(lineEnd + 1);
    info = std::move(parsed);
    return true;
}

int MinorField(int minor, int build)
{
    return minor * 100 + build;
}

// 1.60 build 43 gives 256 + 6043 = 6299, while 2.00 build 0 gives only 512.
std::int64_t ProgramVersionNumber(int major, int minorField)
{
    return std::int64_t{major} * 256 + minorField;
}

bool NewerVersionOffered(int localMajor, int localMinorField, bool localDebug, int webMajor, int webMinorField)
{
    // Tuples compare the major first, so (2, 0) is newer than (1, 6043).
    const auto local = std::tie(localMajor, localMinorField);
    const auto web = std::tie(webMajor, webMinorField);
    return web > local || (web == local && localDebug);
}

} // namespace vx
