// The setup file's bytes into lines, its numbers and the names of its lines.
#include "setupfile/SetupFileReader.h"

#include "platform/FileRead.h"
#include "platform/Windows1252.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

namespace vx {

namespace {

// The text of a file with a byte-order mark, in Windows-1252; nullopt without a mark.
std::optional<std::string> DecodedByMark(std::string_view bytes)
{
    // The three mark bytes are dropped before decoding, otherwise they would become part of the
    // first line and spoil its comparison with a section name.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return EncodeWindows1252Lossy(QString::fromUtf8(bytes.data() + 3, static_cast<qsizetype>(bytes.size() - 3))
                                          .toStdString());
    const bool little = bytes.starts_with("\xFF\xFE");
    if (!little && !bytes.starts_with("\xFE\xFF"))
        return std::nullopt;
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // Starts behind the two mark bytes. An odd byte at the end is half a unit and is dropped.
    for (std::size_t at = 2; at + 1 < bytes.size(); at += 2) {
        const auto first = static_cast<std::uint8_t>(bytes[at]);
        const auto second = static_cast<std::uint8_t>(bytes[at + 1]);
        // The bytes 41 00 in a little-endian file and 00 41 in a big-endian one both give 0x0041,
        // "A".
        units.push_back(static_cast<char16_t>(little ? first | second << 8 : first << 8 | second));
    }
    return EncodeWindows1252Lossy(QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size())).toStdString());
}

} // namespace

std::string ReadSetupFileBytes(const std::string& fileName)
{
    TFileError error;
    std::optional<std::string> bytes = ReadRegularFile(fileName, error);
    if (!bytes)
        throw TSetupReadError("the file cannot be read: " + error.Reason, 0, {}, error.Code);
    return std::move(*bytes);
}

// The lines must come from the same bytes. Both are needed because splitting drops the line ends,
// so the last line alone cannot tell whether it was finished. With no lines the error carries
// number 0 and an empty text.
void CheckSetupFileComplete(std::string_view bytes, const std::vector<std::string>& lines)
{
    const int last = static_cast<int>(lines.size());
    const std::string lastLine = lines.empty() ? std::string() : lines.back();
    // Searches all lines, not just the last, because a module's section may follow its type line.
    const bool moduleLine = std::any_of(lines.begin(), lines.end(),
                                        [](const std::string& line) { return line.starts_with("[ModuleType"); });
    if (!moduleLine)
        throw TSetupReadError("the file is cut short or is no setup file: it has no \"[ModuleType\" line", last,
                              lastLine);
    // A UTF-16 file's line end is two bytes, one of them zero.
    std::string_view end = bytes;
    const bool wide = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
    // A little-endian LF is 0A 00, so the zero has to go before the LF shows; a big-endian one is
    // 00 0A and ends in the LF already. Without a mark zeros stay, and a file ending in them is
    // refused.
    while (wide && !end.empty() && end.back() == '\0')
        end.remove_suffix(1);
    if (end.empty() || (end.back() != '\n' && end.back() != '\r'))
        throw TSetupReadError("the file is cut short: its last line has no line end", last, lastLine);
}

std::vector<std::string> SetupFileLinesOf(std::string_view bytes)
{
    // Must live until the function returns, since text is only a view into it; the lines are
    // copies.
    const std::optional<std::string> decoded = DecodedByMark(bytes);
    const std::string_view text = decoded ? std::string_view(*decoded) : bytes;
    std::vector<std::string> lines;
    // The next CR and the next LF, each searched again only once passed: one pass over the text.
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    // Returns end when the character does not occur, so that std::min below works without a
    // special case.
    auto next = [end](const char* from, char c) {
        const void* at = from < end ? std::memchr(from, c, static_cast<std::size_t>(end - from)) : nullptr;
        return at ? static_cast<const char*>(at) : end;
    };
    const char* cr = next(begin, '\r');
    const char* lf = next(begin, '\n');
    const char* start = begin;
    while (start < end) {
        const char* stop = std::min(cr, lf);
        lines.emplace_back(start, stop);
        // The last line had no line end. It is kept here; CheckSetupFileComplete is what refuses
        // it.
        if (stop == end)
            break;
        // Steps over CR LF as one end: in "a\r\nb" the CR is at 1 and the LF at 2, so the next
        // line starts at 3. LF followed by CR counts as two ends with an empty line between them,
        // which ScanSections rejects.
        start = stop + (stop == cr && stop + 1 == lf ? 2 : 1);
        if (cr < start)
            cr = next(start, '\r');
        if (lf < start)
            lf = next(start, '\n');
    }
    return lines;
}

// Only spaces are skipped in front, not tabs, and a trailing blank makes the text no number: " 12"
// gives 12, "12 " nothing.
std::optional<std::int64_t> StrictNumber(std::string_view text)
{
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string_view::npos)
        return std::nullopt;
    bool negative = false;
    if (text[at] == '+' || text[at] == '-') {
        negative = text[at] == '-';
        ++at;
    }
    // Digits only: from_chars alone would take a second sign.
    if (at == text.size() || text[at] < '0' || text[at] > '9')
        return std::nullopt;
    std::uint64_t magnitude = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data() + at, end, magnitude);
    // Digits too many for 64 bits set the error; a stop before the end means other characters
    // follow the digits.
    if (error != std::errc() || stop != end)
        return std::nullopt;
    constexpr std::uint64_t MostNegative = std::uint64_t{1} << 31;
    constexpr std::uint64_t MostPositive = std::numeric_limits<std::uint32_t>::max();
    // The limits differ by sign so that signed and unsigned 32-bit values both pass: -2147483648
    // and 4294967295 are taken, -2147483649 and 4294967296 are not.
    if (negative ? magnitude > MostNegative : magnitude > MostPositive)
        return std::nullopt;
    const auto value = static_cast<std::int64_t>(magnitude);
    return negative ? -value : value;
}

// A result of 0 does not tell a real zero from bad text; use StrictNumber where that matters.
std::int64_t NumberOrZero(std::string_view text)
{
    return StrictNumber(text).value_or(0);
}

// Returns a view into the line, which must outlive it. Leading blanks stay in the name.
std::string_view LineName(std::string_view line)
{
    std::string_view name = line.substr(0, line.find('='));
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would be cut
    // off as if they were blanks.
    while (!name.empty() && static_cast<unsigned char>(name.back()) <= ' ')
        name.remove_suffix(1);
    return name;
}

std::string TrimmedBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    // Needed before the substr, which throws for a start of npos.
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

} // namespace vx
