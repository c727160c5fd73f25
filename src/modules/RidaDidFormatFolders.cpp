/*
 * Finds the format files of two folders and loads them into a sorted list. FindRidaDidFormatFiles
 * gathers paths in a map keyed by file name, so the folder collected first wins when a name occurs
 * in both. LoadRidaDidFormatFiles then gives each path a format object of its own and keeps only
 * those whose load did not throw.
 */
#include "modules/RidaDidFormatFolders.h"

#include "platform/Errors.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <map>
#include <system_error>

namespace vx {
namespace {

namespace fs = std::filesystem;

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        // std::tolower is defined only for unsigned char values and EOF, and a plain char above
        // 127 may be negative.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Adds the format files of folder/VOX00-Rx by name; names already present are kept.
void CollectFormatFiles(const std::string& folder, std::map<std::string, std::string>& byName)
{
    // A relative path would be resolved against the current folder, so only paths from the root
    // are searched.
    if (folder.empty() || folder.front() != '/')
        return;
    const fs::path dir = fs::path(folder) / RidaDidFormatFolder;
    std::error_code error;
    // With an error code a missing folder ends the loop before it starts instead of throwing. An
    // error while stepping on ends it too, and the names found so far stay.
    fs::directory_iterator it(dir, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Kept apart from the loop's error, so that an entry whose type cannot be read is skipped
        // without ending the search.
        std::error_code statError;
        if (IsRidaDidFormatName(name) && it->is_regular_file(statError))
            byName.emplace(name, it->path().string());
    }
}

} // namespace

bool IsRidaDidFormatName(std::string_view name)
{
    constexpr std::string_view prefix = "format";
    constexpr std::string_view suffix = ".rxf";
    // The length test comes first so that prefix and suffix cannot overlap and the subtraction
    // cannot wrap. The shortest name accepted is "format.rxf".
    return name.size() >= prefix.size() + suffix.size() && EqualsIgnoringCase(name.substr(0, prefix.size()), prefix)
        && EqualsIgnoringCase(name.substr(name.size() - suffix.size()), suffix);
}

std::vector<std::string> FindRidaDidFormatFiles(const std::string& userDataDir, const std::string& programDir)
{
    std::map<std::string, std::string> byName;
    CollectFormatFiles(userDataDir, byName);
    CollectFormatFiles(programDir, byName);
    std::vector<std::string> files;
    files.reserve(byName.size());
    // The map is walked in character order, so "format10.rxf" comes before "format2.rxf". Names
    // that differ only in case are separate entries.
    for (auto& [name, path] : byName)
        files.push_back(std::move(path));
    return files;
}

std::vector<std::string> FindRidaDidFormatFiles()
{
    return FindRidaDidFormatFiles(UserDataDir(), ProgramDir());
}

std::vector<std::unique_ptr<TRidaDIDFormat>> LoadRidaDidFormatFiles(
    const std::vector<std::string>& files, const TFormatLoadFailure& onFailure)
{
    std::vector<std::unique_ptr<TRidaDIDFormat>> formats;
    for (const std::string& file : files) {
        auto format = std::make_unique<TRidaDIDFormat>();
        try {
            format->LoadFromFile(file);
        } catch (const TErr& error) {
            // Calling an empty std::function would throw, so a caller may pass none and failed
            // files are then just left out.
            if (onFailure)
                onFailure(file, error);
            continue;
        } catch (const std::exception& error) {
            // Out of memory on a huge file, say: that file fails like any other.
            if (onFailure)
                onFailure(file, TErr(TRidaDIDFormat::ErrorCode, error.what()));
            continue;
        }
        formats.push_back(std::move(format));
    }
    std::stable_sort(formats.begin(), formats.end(),
        [](const auto& a, const auto& b) { return CompareRidaDidFormats(*a, *b) < 0; });
    return formats;
}

} // namespace vx
