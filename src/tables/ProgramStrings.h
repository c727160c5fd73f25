#pragma once
// The program's own string table: hint texts (8000 and up) and warning texts (20000 + index),
// as Windows-1252 bytes.
#include <algorithm>
#include <span>
#include <string_view>

namespace vx {

struct TProgramString {
    int Id;
    std::string_view Text;
};

// The text of a string id; empty when the table has none.
std::string_view ProgramString(int id);

// Every source of entries that ProgramString searches. An id belongs to one source only: a text
// that two families share stays with the family that brought it first.
std::span<const std::span<const TProgramString>> ProgramStringSources();

// Each source of entries keeps them in ascending id order, so a look-up is a binary search.
constexpr bool IsSortedById(std::span<const TProgramString> entries)
{
    return std::adjacent_find(entries.begin(), entries.end(), [](const TProgramString& a, const TProgramString& b) {
               return a.Id >= b.Id;
           }) == entries.end();
}

} // namespace vx
