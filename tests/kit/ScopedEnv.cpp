/*
 * Sets or unsets an environment variable through one helper on entry and exit, so a variable that
 * was absent before is removed again instead of being left empty.
 */
#include "ScopedEnv.h"

#include <cstdlib>

namespace vxtest {

namespace {

void Apply(const std::string& name, const std::optional<std::string>& value)
{
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}

} // namespace

TScopedEnv::TScopedEnv(std::string name, std::optional<std::string> value)
    : FName(std::move(name))
{
    if (const char* former = std::getenv(FName.c_str()))
        FFormer = former;
    Apply(FName, value);
}

TScopedEnv::~TScopedEnv()
{
    Apply(FName, FFormer);
}

} // namespace vxtest
