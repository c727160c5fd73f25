#pragma once
// Sets (or unsets) an environment variable for one scope and restores the former state after.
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

} // namespace vxtest
