#pragma once
// Comparing and upper-casing the 8-bit Windows-1252 names of registers and variables, the same
// under every locale of the user.
#include <cstddef>
#include <string>
#include <string_view>

namespace vx {

// The character's simple upper case when that is a Windows-1252 character, else the character
// itself: "é" becomes "É" and "ÿ" "Ÿ", while "ß" and "µ" stay.
char UpperCase1252(char c);
std::string UpperCase1252(std::string_view text);

// Drops leading and trailing bytes up to the blank (code 32 and below, compared unsigned).
std::string_view TrimBlanks(std::string_view text);

bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// Trimmed of blanks, upper case, each blank an underscore.
std::string NormalizedName(std::string_view name);
// Whether NormalizedName (name) equals the normalized text ignoring case, without building it.
bool NormalizesTo(std::string_view name, std::string_view normalized);
// Whether the two names have one NormalizedName, without building it.
bool NormalizeAlike(std::string_view a, std::string_view b);

// Hashes of the upper case of a name and of its normalized form, made without building either:
// NormalizedNameHash (name) is UpperCaseHash (NormalizedName (name)), and names that are equal
// ignoring case have one UpperCaseHash.
std::size_t UpperCaseHash(std::string_view name);
std::size_t NormalizedNameHash(std::string_view name);

} // namespace vx
