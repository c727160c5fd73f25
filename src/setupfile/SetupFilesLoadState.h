#pragma once
// The working state of one setup-file load, shared by the window's reader files.
#include "modules/ModulePages.h"
#include "setupfile/SetupFileReader.h"
#include "setupfile/SetupFiles.h"

#include <string>
#include <vector>

namespace vx {

struct TSetupFiles::TLoad {
    std::vector<std::string> Lines;
    TSetupSections Sections;
    TModuleKeys Keys = TModuleKeys::None;
    TSetupValues Values;
    TModulePages::TModuleInfo Record{};
    // A motor was connected when the file was read, and how the file fits it.
    bool Online = false;
    TMotorFit Fit;
    // The FS frame as the load stored it, and whether each of its lists had a selection.
    std::vector<std::uint8_t> FsFrame;
    bool FsListsSelected = false;
};

} // namespace vx
