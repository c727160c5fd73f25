/*
 * Finds the installed language libraries and decides which one to load. FindLanguageFiles gathers
 * the paths, ScanLanguageFiles opens each to read its name and version, and ScanLanguageLibraries
 * supplies the stored language and the folders. Duplicates are dropped twice: first by file name
 * across folders, then by language name across files, where the higher version wins.
 */
#include "ui/LanguageScan.h"

#include "platform/Paths.h"
#include "platform/qt/SettingsStore.h"
#include "ui/LanguageLibrary.h"

#include <QString>

#include <algorithm>
#include <filesystem>
#include <map>

namespace vx {

namespace {

std::string Folded(const std::string& text)
{
    return QString::fromStdString(text).toCaseFolded().toStdString();
}

} // namespace

std::vector<std::string> FindLanguageFiles(const std::vector<std::string>& folders)
{
    // Keyed by the folded name, so the same library in two folders is read once.
    std::map<std::string, std::string> byName;
    for (const auto& folder : folders) {
        std::error_code ec;
        // A folder that cannot be opened sets ec and is passed over; an error midway ends that
        // folder but keeps what was found in it.
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            std::error_code statError;
            if (!IsLanguageFileName(name) || !it->is_regular_file(statError))
                continue;
            // emplace leaves an existing key alone, which is what makes the earlier folder win,
            // whatever the versions inside the files are.
            byName.emplace(Folded(name), it->path().string());
        }
    }
    std::vector<std::string> files;
    for (const auto& entry : byName)
        files.push_back(entry.second);
    return files;
}

TLanguageScan ScanLanguageFiles(const std::vector<std::string>& files, const std::string& chosen,
                                const std::string& defaultFile)
{
    TLanguageScan scan;
    scan.Language = chosen;
    // This stays the answer when no readable file carries the chosen name.
    scan.File = defaultFile;
    for (const auto& file : files) {
        TLanguageLibrary library;
        if (!library.Open(file))
            continue;
        const std::string name = library.Text(LanguageNameId);
        if (name.empty())
            continue;
        const TLanguageVersion version = ParseLanguageVersion(library.Text(LanguageVersionId));
        const int number = version.Number();
        const std::string folded = Folded(name);
        const auto known = std::find_if(scan.Names.begin(), scan.Names.end(),
                                        [&](const std::string& n) { return Folded(n) == folded; });
        // True when this file starts a new language or beats its version so far. On an equal
        // version the earlier file stays. With "English" chosen, a file of 100000 followed by one
        // of 102003 ends with the second as File, while the list keeps one entry.
        bool counts = false;
        std::size_t index = 0;
        if (known == scan.Names.end()) {
            index = scan.Names.size();
            scan.Names.push_back(name);
            scan.Versions.push_back(number);
            counts = true;
        } else {
            index = static_cast<std::size_t>(known - scan.Names.begin());
            if (number > scan.Versions[index]) {
                scan.Versions[index] = number;
                counts = true;
            }
        }
        // Names are grouped with letter case ignored, but the chosen one must match exactly, so a
        // file named "english" shares the entry of "English" without being picked for it.
        if (counts && name == chosen) {
            scan.File = file;
            scan.ChosenIndex = static_cast<int>(index);
            scan.ChosenFileName = std::filesystem::path(file).filename().string();
            scan.ChosenVersionText = version.Text();
        }
    }
    return scan;
}

TLanguageScan ScanLanguageLibraries(TSettingsStore& settings)
{
    std::string language;
    if (settings.ReadText("Language", language) != TReadStatus::Ok || language.empty()) {
        language = "English";
        settings.WriteText("Language", language);
    }
    // The user data folder comes first, so its copy of a file name hides the one in the program
    // folder.
    const std::vector<std::string> files = FindLanguageFiles({UserDataDir(), ProgramDir()});
    return ScanLanguageFiles(files, language, ProgramFileForRead(DefaultLanguageFile));
}

} // namespace vx
