#pragma once
// The choice of the language library: every "QZ_*.dll" of the user data folder and the program
// folder, each language listed once with its newest version, and the file of the chosen one.
#include <string>
#include <vector>

namespace vx {

class TSettingsStore;

struct TLanguageScan {
    // One entry per language, in the order first found.
    std::vector<std::string> Names;
    std::vector<int> Versions;
    // The stored language ("Language"; "English" when it was missing or empty).
    std::string Language;
    // Path of the library to load: the newest file of Language, else the default library.
    std::string File;
    // The chosen language's list index, its file name and version text; -1 and empty without.
    int ChosenIndex = -1;
    std::string ChosenFileName;
    std::string ChosenVersionText;
};

// The language files of the folders, sorted by name; a name in an earlier folder hides the
// same name (letter case ignored) in a later one.
std::vector<std::string> FindLanguageFiles(const std::vector<std::string>& folders);

// Scans the files; chosen is the stored language name, compared exactly.
TLanguageScan ScanLanguageFiles(const std::vector<std::string>& files, const std::string& chosen,
                                const std::string& defaultFile);

// Reads "Language" (writing "English" when missing or empty) and scans the user data folder
// and the program folder.
TLanguageScan ScanLanguageLibraries(TSettingsStore& settings);

} // namespace vx
