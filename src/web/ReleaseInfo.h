#pragma once
// The release information "releaseinfoA.txt" of the program's web folder, and the comparison
// of program versions.
//
// A version is (major, minor field), the minor field being the minor version followed by the
// build as two digits: 1.60 build 43 is (1, 6043). Its number, major x 256 + minor field, is
// what the windows show and keep; versions are compared as pairs, since the number ranks 2.00
// below 1.60.
#include <cstdint>
#include <string>

namespace vx {

constexpr const char* ReleaseInfoName = "releaseinfoA.txt";

struct SReleaseInfo {
    int Major = 0;
    int MinorField = 0;
    // A plain "*.zip" file name, as the server wrote it.
    std::string PackageName;
    std::string ReleaseNotes;
};

// Strictly: a decimal major, ".", a decimal minor field, one blank, the package name up to the
// first LF (trimmed of codes 0 to 32), then the notes. False when any of it does not hold.
bool ParseReleaseInfo(const std::string& text, SReleaseInfo& info);

// The minor field of minor version and build: minor followed by the build as two digits.
int MinorField(int minor, int build);
// major x 256 + minor field.
std::int64_t ProgramVersionNumber(int major, int minorField);

// True when the web's version is newer than the running one, or the same while the running
// program is a debug build.
bool NewerVersionOffered(int localMajor, int localMinorField, bool localDebug, int webMajor, int webMinorField);

} // namespace vx
