#pragma once
// The passwords of the hidden divider choice. Each is kept as a salted hash,
// "sha256:" + salt in hex + ":" + SHA-256 of the salt's bytes and the word, in hex: the
// setting "FilterPassword" (the expected word) and "FilterPasswordDefault" (the fallback used
// when the expected one is set empty). A missing or unreadable setting means the program's own
// default, which it carries only in that form.
#include <string>

namespace vx {

class TSettingsStore;

std::string HashFilterPassword(const std::string& word, const std::string& saltHex);
// True when the stored value is of the form above and the word hashes to it (case-sensitive).
bool FilterPasswordMatches(const std::string& stored, const std::string& word);

// The hash the entered word is compared with, from the settings (null: the defaults).
std::string ExpectedFilterPassword(const TSettingsStore* settings);

extern const char* const FilterPasswordSetting;
extern const char* const FilterPasswordDefaultSetting;

} // namespace vx
