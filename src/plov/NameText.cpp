#include "plov/NameText.h"

namespace vx {

char UpperCase1252(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7))
        return static_cast<char>(byte - 0x20);
    switch (byte) {
    case 0x9A: return static_cast<char>(0x8A);  // š
    case 0x9C: return static_cast<char>(0x8C);  // œ
    case 0x9E: return static_cast<char>(0x8E);  // ž
    case 0xFF: return static_cast<char>(0x9F);  // ÿ
    default: return c;
    }
}

std::string UpperCase1252(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        c = UpperCase1252(c);
    return upper;
}

std::string_view TrimBlanks(std::string_view text)
{
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperCase1252(a[i]) != UpperCase1252(b[i]))
            return false;
    return true;
}

namespace {

char NormalizedChar(char c)
{
    return c == ' ' ? '_' : UpperCase1252(c);
}

} // namespace

std::string NormalizedName(std::string_view name)
{
    std::string normalized(TrimBlanks(name));
    for (char& c : normalized)
        c = NormalizedChar(c);
    return normalized;
}

bool NormalizesTo(std::string_view name, std::string_view normalized)
{
    name = TrimBlanks(name);
    if (name.size() != normalized.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (NormalizedChar(name[i]) != UpperCase1252(normalized[i]))
            return false;
    return true;
}

} // namespace vx
