#pragma once
// One language library: a resource-only PE file whose string table holds the language name
// (string 100), its version (110) and the program's texts (1000 to 64999). Read as data.
#include "platform/PeStringReader.h"

#include <string>
#include <vector>

namespace vx {

constexpr const char* DefaultLanguageFile = "QZ_DEFAULT_1_00_000.dll";
constexpr int LanguageNameId = 100;
constexpr int LanguageVersionId = 110;
constexpr int FirstLanguageTextId = 1000;
constexpr int LastLanguageTextId = 64999;
// A text is read into a buffer of 8192 bytes: at most 8191 characters are used.
constexpr std::size_t MaxLanguageTextLength = 8191;

// The fields of a version text "major.minor.build"; a field that is no number counts 0.
struct TLanguageVersion {
    std::string Major, Minor, Build;
    // major x 100000 + minor x 1000 + build.
    int Number() const;
    // major + "." + minor + "." + build, as the setup dialog shows it.
    std::string Text() const { return Major + "." + Minor + "." + Build; }
};
TLanguageVersion ParseLanguageVersion(const std::string& text);

class TLanguageLibrary {
public:
    bool Open(const std::string& path);
    bool Loaded() const { return FLoaded; }
    const std::string& Path() const { return FPath; }
    const std::string& Error() const { return FReader.Error(); }

    // The text of an id (UTF-8, at most MaxLanguageTextLength characters); empty when missing.
    std::string Text(int id) const;

private:
    TPeStringReader FReader;
    std::string FPath;
    bool FLoaded = false;
};

// The text of an id from the library, empty when there is none or it lacks the id.
std::string GetLangText(const TLanguageLibrary* library, int id);

// File names "QZ_" + up to 20 characters + ".dll", letter case ignored.
bool IsLanguageFileName(const std::string& name);

} // namespace vx
