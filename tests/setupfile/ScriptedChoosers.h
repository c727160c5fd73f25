#pragma once
// The save and open dialogs answered by the test: the name set, empty for a cancel, and how
// often they were asked.
#include "setupfile/FileChoosers.h"

#include <string>

namespace vxtest {

class TScriptedSaveChooser : public vx::ISaveFileChooser {
public:
    std::string ChooseSaveFile() override
    {
        ++Calls;
        return Name;
    }
    std::string Name;
    int Calls = 0;
};

class TScriptedOpenChooser : public vx::IOpenFileChooser {
public:
    std::string ChooseOpenFile() override
    {
        ++Calls;
        return Name;
    }
    std::string Name;
    int Calls = 0;
};

} // namespace vxtest
