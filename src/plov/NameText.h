#pragma once
// Comparing and upper-casing the 8-bit Windows-1252 names of registers and variables, the same
// under every locale of the user.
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

} // namespace vx
