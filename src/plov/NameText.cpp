#include "plov/NameText.h"

#include <cstdint>

namespace vx {

namespace {

constexpr char UpperOf(unsigned char byte)
{
    if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7))
        return static_cast<char>(byte - 0x20);
    switch (byte) {
    case 0x9A: return static_cast<char>(0x8A);  // š
    case 0x9C: return static_cast<char>(0x8C);  // œ
    case 0x9E: return static_cast<char>(0x8E);  // ž
    case 0xFF: return static_cast<char>(0x9F);  // ÿ
    default: return static_cast<char>(byte);
    }
}

struct SByteMap {
    char To[256];
};

// Looked up, not computed: names are mapped byte by byte on every lookup of a name.
constexpr SByteMap UpperMap = [] {
    SByteMap map{};
    for (int byte = 0; byte < 256; ++byte)
        map.To[byte] = UpperOf(static_cast<unsigned char>(byte));
    return map;
}();

// Upper case, each blank an underscore.
constexpr SByteMap NormalizedMap = [] {
    SByteMap map = UpperMap;
    map.To[static_cast<unsigned char>(' ')] = '_';
    return map;
}();

char NormalizedChar(char c)
{
    return NormalizedMap.To[static_cast<unsigned char>(c)];
}

// FNV-1a over the length and the bytes as the map gives them; of a long name only its first and
// last eight, so that a hash costs the same whatever the length.
std::size_t HashOfBytes(std::string_view bytes, const SByteMap& map)
{
    constexpr std::size_t Sampled = 8;
    std::uint64_t hash = (14695981039346656037ULL ^ bytes.size()) * 1099511628211ULL;
    auto add = [&hash, &map](std::string_view part) {
        for (const char c : part)
            hash = (hash ^ static_cast<unsigned char>(map.To[static_cast<unsigned char>(c)])) * 1099511628211ULL;
    };
    if (bytes.size() <= 2 * Sampled) {
        add(bytes);
    } else {
        add(bytes.substr(0, Sampled));
        add(bytes.substr(bytes.size() - Sampled));
    }
    return static_cast<std::size_t>(hash);
}

// Whether the texts are equal byte for byte once each is mapped by its map.
bool SameMapped(std::string_view a, const SByteMap& mapA, std::string_view b, const SByteMap& mapB)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (mapA.To[static_cast<unsigned char>(a[i])] != mapB.To[static_cast<unsigned char>(b[i])])
            return false;
    return true;
}

} // namespace

char UpperCase1252(char c)
{
    return UpperMap.To[static_cast<unsigned char>(c)];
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
    return SameMapped(a, UpperMap, b, UpperMap);
}

std::string NormalizedName(std::string_view name)
{
    std::string normalized(TrimBlanks(name));
    for (char& c : normalized)
        c = NormalizedChar(c);
    return normalized;
}

bool NormalizesTo(std::string_view name, std::string_view normalized)
{
    return SameMapped(TrimBlanks(name), NormalizedMap, normalized, UpperMap);
}

bool NormalizeAlike(std::string_view a, std::string_view b)
{
    return SameMapped(TrimBlanks(a), NormalizedMap, TrimBlanks(b), NormalizedMap);
}

std::size_t UpperCaseHash(std::string_view name)
{
    return HashOfBytes(name, UpperMap);
}

std::size_t NormalizedNameHash(std::string_view name)
{
    return HashOfBytes(TrimBlanks(name), NormalizedMap);
}

} // namespace vx
