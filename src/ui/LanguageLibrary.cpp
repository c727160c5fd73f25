/*
 * Reads texts by id from one language library and makes its version text comparable. Until Open
 * has succeeded, and for negative ids, Text gives an empty string. ParseLanguageVersion splits a
 * version at its dots, and Number packs the three fields into one int.
 */
#include "ui/LanguageLibrary.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace vx {

namespace {

// The whole field must be a number that fits an int: "003" gives 3, while "3a", " 3" and an empty
// field give 0.
int FieldNumber(const std::string& field)
{
    int value = 0;
    const char* end = field.data() + field.size();
    const auto [ptr, ec] = std::from_chars(field.data(), end, value);
    return (ec == std::errc() && ptr == end && !field.empty()) ? value : 0;
}

// Cuts a UTF-8 text after count characters.
std::string FirstCharacters(const std::string& text, std::size_t count)
{
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted, so the cut falls
        // before a first byte and splits no character.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == count)
            return text.substr(0, i);
    }
    return text;
}

} // namespace

// "1.02.003" gives 100000 + 2000 + 3 = 102003. A minor of 100 weighs as much as one major, so the
// order of versions holds for minors below 100 and builds below 1000.
int TLanguageVersion::Number() const
{
    // The fields are small by design; clamping keeps an absurd text from overflowing.
    const long long number = static_cast<long long>(std::min(FieldNumber(Major), 9999)) * 100000 +
                             static_cast<long long>(std::min(FieldNumber(Minor), 99999)) * 1000 +
                             std::min(FieldNumber(Build), 999999);
    return static_cast<int>(std::min<long long>(number, 2000000000));
}

TLanguageVersion ParseLanguageVersion(const std::string& text)
{
    TLanguageVersion version;
    const std::size_t first = text.find('.');
    version.Major = text.substr(0, first);
    if (first == std::string::npos)
        return version;
    const std::size_t second = text.find('.', first + 1);
    version.Minor = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (second != std::string::npos)
        version.Build = text.substr(second + 1);
    return version;
}

bool TLanguageLibrary::Open(const std::string& path)
{
    FPath = path;
    FLoaded = FReader.Open(path);
    return FLoaded;
}

std::string TLanguageLibrary::Text(int id) const
{
    if (!FLoaded || id < 0)
        return {};
    return FirstCharacters(FReader.Text(static_cast<unsigned>(id)), MaxLanguageTextLength);
}

std::string GetLangText(const TLanguageLibrary* library, int id)
{
    return library ? library->Text(id) : std::string();
}

bool IsLanguageFileName(const std::string& name)
{
    // 7 is the prefix and the extension with nothing between, 27 adds 20 characters; the lower
    // limit also keeps the two substr calls within the name and apart.
    if (name.size() < 7 || name.size() > 27)
        return false;
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    return lower(name.substr(0, 3)) == "qz_" && lower(name.substr(name.size() - 4)) == ".dll";
}

} // namespace vx
