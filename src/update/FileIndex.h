#pragma once
// The firmware dialog's index of container files and the rows it shows: either every file, or
// per target the newest file that suits the connected motor and module.
//
// Threading: plain functions; the dialog calls them on the GUI thread.
#include "web/ContainerFileName.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vx {

class TVoxLoadCore;

// One container file found.
struct SFileInfo {
    // Path of the file in the folder it was found in.
    std::string FileName;
    // The header's description (not GetDescription's text with its version).
    std::string Description;
    std::int32_t Target = 0;
    std::uint32_t VersionWord = 0;
    std::uint32_t HardwareMask = 0;
};

struct SFileScan {
    std::vector<SFileInfo> Files;
    // Names of the files that could not be read, left out of the index; empty when every file
    // was read.
    std::vector<std::string> FailedFiles;
};

// The folders containers are read from: the user data folder (where downloads go) first, then
// the program folder.
std::vector<std::string> FirmwareFolders();

// The files matching "*.vaf*" (letter case ignored) in the folders, in name order; a name in an
// earlier folder hides the same name (letter case ignored) in a later one.
std::vector<std::string> FindFirmwareFiles(const std::vector<std::string>& folders);

// Reads one file with the index loader and appends its entry; false (nothing appended) when
// LoadFile fails.
bool AddFileInfo(TVoxLoadCore& indexLoader, const std::string& fileName, std::vector<SFileInfo>& index);

// The index of the folders' containers; a file that fails is left out and named.
SFileScan RefreshFileList(TVoxLoadCore& indexLoader, const std::vector<std::string>& folders);

// What the list is filled for: the dialog's state and the connected motor and module.
struct SFileListFilter {
    bool ShowAll = false;
    int ModuleType = 0;
    int MotorFamily = 0;
    // The motor's hardware mask, compared with that of target 1 to 9 files.
    std::uint32_t HardwareMask = 0;
    // Encoder type of a family-17 motor; 2 offers the encoder firmware.
    int EncoderOption = 0;
};

// One row of the list: the entry's position in the index and the three column texts.
struct SFileItem {
    std::size_t Entry = 0;
    std::string Caption;
    std::string Version;
    std::string Hardware;
};

SFileItem AddFileItem(std::size_t entry, const SFileInfo& info);

// Sort order of the rows: by target, target 0 by family group, then newest first. Negative
// when a comes first, 0 for equal rank.
int CompareFileItems(const SFileInfo& a, const SFileInfo& b);

// The rows for the filter, sorted.
std::vector<SFileItem> FillFileList(const std::vector<SFileInfo>& index, const SFileListFilter& filter);

} // namespace vx
