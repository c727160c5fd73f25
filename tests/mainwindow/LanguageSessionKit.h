#pragma once
// Sessions with the default language library in the program folder and a data folder of the
// test's own, where a test builds libraries of its own; the working folder, which loading a
// language changes, is restored after.
#include "SessionKit.h"

#include <filesystem>

namespace vxtest {

class TLanguageSession : public TSessionFixture {
protected:
    TLanguageSession() : FFormerFolder(std::filesystem::current_path()) {}
    ~TLanguageSession() override
    {
        Close();
        std::error_code error;
        std::filesystem::current_path(FFormerFolder, error);
    }

    TTempDir Data;
    TScopedEnv DataHome{"XDG_DATA_HOME", Data.Str()};
    TScopedEnv ProgramDir{"VELTRIX_PROGRAM_DIR", std::filesystem::path(VX_DEFAULT_LANGUAGE_DLL).parent_path().string()};

private:
    std::filesystem::path FFormerFolder;
};

} // namespace vxtest
