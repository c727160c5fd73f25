#pragma once
// Sets (or unsets) an environment variable for one scope and restores the former state after.
#include <filesystem>
#include <optional>
#include <string>

namespace vxtest {

class TScopedEnv {
public:
    // value nullopt unsets the variable.
    TScopedEnv(std::string name, std::optional<std::string> value);
    ~TScopedEnv();
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    std::string FName;
    std::optional<std::string> FFormer;
};

// Brings the working folder back at the end of a scope: the program moves into its own folder
// (a test's temporary one), which is gone once the test ends.
class TScopedWorkingFolder {
public:
    TScopedWorkingFolder();
    ~TScopedWorkingFolder();
    TScopedWorkingFolder(const TScopedWorkingFolder&) = delete;
    TScopedWorkingFolder& operator=(const TScopedWorkingFolder&) = delete;

private:
    std::filesystem::path FFormer;
};

} // namespace vxtest
