#pragma once
// Where the RidaDID formats come from: the files "format*.rxf" (case ignored) of the folder
// "VOX00-Rx" in the user data folder and in the program folder, never of the current folder.
// A name present in both is taken from the user data folder.
#include "modules/RidaDIDFormat.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vx {
struct TErr;

inline constexpr const char* RidaDidFormatFolder = "VOX00-Rx";

bool IsRidaDidFormatName(std::string_view name);

// Absolute paths of the regular files to load, in sorted name order. Folders that are missing
// or not absolute give nothing.
std::vector<std::string> FindRidaDidFormatFiles(const std::string& userDataDir, const std::string& programDir);
// The same for UserDataDir() and ProgramDir().
std::vector<std::string> FindRidaDidFormatFiles();

using TFormatLoadFailure = std::function<void(const std::string& fileName, const TErr& error)>;

// Loads every file; a file that fails is reported to onFailure and left out. The formats come
// back sorted by CompareRidaDidFormats; equal ones keep the order of the files.
std::vector<std::unique_ptr<TRidaDIDFormat>> LoadRidaDidFormatFiles(
    const std::vector<std::string>& files, const TFormatLoadFailure& onFailure);

} // namespace vx
