#pragma once
// The maker's details and the program's version block, as the product sets them.
#include <cstdint>

namespace vx {

constexpr const char* MakerName = "Halvex";
constexpr const char* MakerAddressLines = "Halvex\nIndustrivej 1\nDK-0000 Halvex\nPhone: +00 00 00 00 00\nFax: +00 00 00 00 01";
constexpr const char* MakerHomePage = "https://www.halvex.example/";
constexpr const char* MakerEmail = "info@halvex.example";
constexpr const char* CopyrightLine = "Copyright (C) Halvex";

// The fields of the executable's fixed version record.
struct TFixedFileInfo {
    std::uint16_t FileMajor = 0, FileMinor = 0, FileRelease = 0, FileBuild = 0;
    std::uint16_t ProductMajor = 0, ProductMinor = 0, ProductRelease = 0, ProductBuild = 0;
    std::uint32_t FileFlags = 0;  // bit 0: a debug (beta) build
};

// The running program's version record.
TFixedFileInfo GetFixedFileInfo();

} // namespace vx
