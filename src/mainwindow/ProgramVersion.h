#pragma once
// The program's version, given by the build.
#include <string>

namespace vx {

constexpr int ProgramVersionMajor = VX_VERSION_MAJOR;
constexpr int ProgramVersionMinor = VX_VERSION_MINOR;
constexpr int ProgramVersionRelease = VX_VERSION_RELEASE;
constexpr int ProgramVersionBuild = VX_VERSION_BUILD;

// "1.60.042": the minor with two digits, the build with three.
inline std::string FormatProgramVersion(int major, int minor, int build)
{
    std::string text = std::to_string(major) + "." + (minor < 10 ? "0" : "") + std::to_string(minor);
    text += build <= 9 ? ".00" : build >= 100 ? "." : ".0";
    return text + std::to_string(build);
}

} // namespace vx
