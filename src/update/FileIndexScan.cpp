// Finding and reading the container files of the index.
#include "update/FileIndex.h"

#include "platform/Errors.h"
#include "platform/Paths.h"
#include "update/VoxLoadCore.h"

#include <filesystem>
#include <map>

namespace vx {

namespace {

// File names are compared with ASCII letter case folded.
std::string Folded(const std::string& text)
{
    std::string folded = text;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

} // namespace

std::vector<std::string> FirmwareFolders()
{
    // The order matters: FindFirmwareFiles keeps the first file of a name, so one in the user's
    // folder hides its namesake in the program folder.
    return {UserDataDir(), ProgramDir()};
}

std::vector<std::string> FindFirmwareFiles(const std::vector<std::string>& folders)
{
    // Keyed by folded name, which drops duplicates across folders and returns the paths sorted by
    // that name, whatever order the directories list them in.
    std::map<std::string, std::string> byName;
    for (const std::string& folder : folders) {
        std::error_code ec;
        // A folder that cannot be opened sets ec and adds nothing; an error on the way ends that
        // folder but keeps the files found so far.
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            std::error_code statError;
            if (IsContainerFileName(name) && it->is_regular_file(statError))
                byName.emplace(Folded(name), it->path().string());
        }
    }
    std::vector<std::string> files;
    files.reserve(byName.size());
    for (auto& entry : byName)
        files.push_back(std::move(entry.second));
    return files;
}

// Loads the file into the shared loader and copies its fields out before the next load replaces
// them. On a TErr the index is left as it was.
bool AddFileInfo(TVoxLoadCore& indexLoader, const std::string& fileName, std::vector<SFileInfo>& index)
{
    try {
        indexLoader.LoadFile(fileName);
    } catch (const TErr&) {
        return false;
    }
    SFileInfo info;
    info.FileName = fileName;
    info.Description = indexLoader.FDescription;
    info.Target = indexLoader.FTarget;
    info.VersionWord = indexLoader.FVersionWord;
    info.HardwareMask = indexLoader.FHardwareMask;
    index.push_back(std::move(info));
    return true;
}

SFileScan RefreshFileList(TVoxLoadCore& indexLoader, const std::vector<std::string>& folders)
{
    SFileScan scan;
    for (const std::string& file : FindFirmwareFiles(folders)) {
        if (!AddFileInfo(indexLoader, file, scan.Files))
            scan.FailedFiles.push_back(std::filesystem::path(file).filename().string());
    }
    return scan;
}

} // namespace vx
