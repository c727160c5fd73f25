// The setup file's bytes into lines, its numbers and the names of its lines.
#include "setupfile/SetupFileReader.h"

#include "platform/Windows1252.h"

#include <QString>

#include <charconv>
#include <cstdint>
#include <limits>

namespace vx {

namespace {

// The text of a file with a byte-order mark, in Windows-1252; nullopt without a mark.
std::optional<std::string> DecodedByMark(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return EncodeWindows1252Lossy(QString::fromUtf8(bytes.data() + 3, static_cast<qsizetype>(bytes.size() - 3))
                                          .toStdString());
    const bool little = bytes.starts_with("\xFF\xFE");
    if (!little && !bytes.starts_with("\xFE\xFF"))
        return std::nullopt;
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t at = 2; at + 1 < bytes.size(); at += 2) {
        const auto first = static_cast<std::uint8_t>(bytes[at]);
        const auto second = static_cast<std::uint8_t>(bytes[at + 1]);
        units.push_back(static_cast<char16_t>(little ? first | second << 8 : first << 8 | second));
    }
    return EncodeWindows1252Lossy(QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size())).toStdString());
}

} // namespace

std::vector<std::string> SetupFileLinesOf(std::string_view bytes)
{
    const std::optional<std::string> decoded = DecodedByMark(bytes);
    const std::string_view text = decoded ? std::string_view(*decoded) : bytes;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\r' && text[at] != '\n')
            continue;
        lines.emplace_back(text.substr(start, at - start));
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
            ++at;
        start = at + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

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
    if (error != std::errc() || stop != end)
        return std::nullopt;
    constexpr std::uint64_t MostNegative = std::uint64_t{1} << 31;
    constexpr std::uint64_t MostPositive = std::numeric_limits<std::uint32_t>::max();
    if (negative ? magnitude > MostNegative : magnitude > MostPositive)
        return std::nullopt;
    const auto value = static_cast<std::int64_t>(magnitude);
    return negative ? -value : value;
}

std::int64_t NumberOrZero(std::string_view text)
{
    return StrictNumber(text).value_or(0);
}

std::string_view LineName(std::string_view line)
{
    std::string_view name = line.substr(0, line.find('='));
    while (!name.empty() && static_cast<unsigned char>(name.back()) <= ' ')
        name.remove_suffix(1);
    return name;
}

} // namespace vx
