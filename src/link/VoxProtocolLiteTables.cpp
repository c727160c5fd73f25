// The name tables of the scan's grid and its firmware version texts.
#include "link/VoxProtocolLite.h"

#include <cstdio>

namespace vx {

namespace {

struct TCodeName {
    int Code;
    const char* Name;
};

// Keyed by the result of GetFamily. A family added here gets a firmware text only if
// ScanMotorFirmwareText knows its layout too.
constexpr TCodeName FamilyNames[] = {
    {0, "Vox50-141"}, {1, "DUL75"},    {6, "Vox800"},    {14, "Vox400"},   {17, "DUL85"},    {22, "Vox1500"},
    {38, "Vox3000"},  {46, "Vox402"},  {54, "Vox4500"},  {70, "WZ301K6"},  {78, "WZ302K6"},  {86, "WZ303K6"},
    {94, "WZ401K6"},  {102, "WZ501K3"}, {110, "WZ502K3"}, {118, "WZ503K3"}, {126, "WZ505K3"},
};

// Keyed by the model register the auto scan reads. Its FillRow shows codes 64 to 79 without a
// module, so a new code in that range gets the same treatment.
constexpr TCodeName ModelNames[] = {
    {1, "Vox50"},         {2, "Vox95"},          {3, "Vox140"},         {4, "Vox141"},
    {12, "Vox400"},       {13, "Vox400 -D5/D6"}, {14, "Vox800"},        {15, "Vox800 -D5/D6"},
    {16, "Vox402"},       {17, "Vox402 -D5/D6"}, {18, "Vox1500"},       {22, "Vox1500 -D5/D6"},
    {24, "Vox3000"},      {25, "Vox3000 -D5/D6"}, {40, "WZ301K6"},      {41, "WZ301K6xxxxP"},
    {42, "WZ302K6"},      {43, "WZ302K6xxxxP"},  {44, "WZ303K6"},       {45, "WZ303K6xxxxP"},
    {46, "WZ401K6"},      {47, "WZ401K6xxxxP"},  {48, "WZ501K3"},       {49, "WZ501K3xxxxP"},
    {50, "WZ502K3"},      {51, "WZ502K3xxxxP"},  {52, "WZ503K3"},       {53, "WZ503K3xxxxP"},
    {54, "WZ505K3"},      {55, "WZ505K3xxxxP"},  {64, "DUL75"},         {65, "RUK231"},
    {66, "RUK232"},       {67, "RUK234"},        {68, "RUK230"},        {69, "RUK233"},
    {80, "DUL85"},        {81, "RUK340"},        {82, "RUK341"},        {83, "RUK342"},
    {84, "RUK343"},       {85, "RUK344"},        {86, "RUK345"},        {90, "RUK430"},
    {91, "RUK431"},       {92, "RUK432"},        {100, "RUK511"},       {101, "RUK512"},
    {102, "RUK513"},
};

// Types 4, 7 and 8 share a name, so a name does not lead back to one type.
constexpr TCodeName ModuleNames[] = {
    {1, "VOX00-Rx"},   {2, "VOX00-FPx"},  {3, "VOX00-FCx"},  {4, "VOX00-Zek"},  {5, "VOX00-FDx"},
    {6, "VOX00-FSx"},  {7, "VOX00-Zek"},  {8, "VOX00-Zek"},  {50, "VOX00-B41"}, {51, "VOX00-P5"},
    {52, "VOX00-EIx"}, {53, "VOX00-ECx"}, {54, "VOX00-ELx"}, {55, "VOX00-EPx"}, {56, "VOX00-EMx"},
    {57, "VOX00-B42"},
};

template <std::size_t N>
std::string Lookup(const TCodeName (&table)[N], int code)
{
    // The first match wins, so a duplicate code later in a table would not be found.
    for (const TCodeName& entry : table)
        if (entry.Code == code)
            return entry.Name;
    return {};
}

// "major.minor" with the minor's leading zero below ten.
std::string MajorMinor(int major, int minor, bool zeroBelowTen)
{
    // Room for two ints of 11 characters, the dot, the zero and the terminator: 25 bytes.
    char text[32];
    std::snprintf(text, sizeof text, "%d.%s%d", major, zeroBelowTen ? "0" : "", minor);
    return text;
}

bool IsServoFamily(int family)
{
    // Accepts 6, 14, 22 and so on up to 126. That includes 30 and 62, which have no family name
    // but still get a firmware text.
    return family >= 6 && family <= 126 && (family - 6) % 8 == 0;
}

} // namespace

std::string ScanFamilyName(int family)
{
    return Lookup(FamilyNames, family);
}

std::string ScanModelName(int modelCode)
{
    return Lookup(ModelNames, modelCode);
}

std::string ScanModuleName(int moduleType)
{
    return Lookup(ModuleNames, moduleType);
}

std::string ScanFastModuleSuffix(int moduleType)
{
    if (moduleType == 1)
        return " + VOX00-Rx (Not supported)";
    const std::string name = Lookup(ModuleNames, moduleType);
    return name.empty() ? name : " + " + name;
}

std::string ScanMotorFirmwareText(int family, std::uint16_t word, bool beta)
{
    int major = 0;
    int minor = 0;
    // These families use two four-bit fields: 0x0012 gives "v1.02".
    if (family == 0 || family == 1 || family == 17) {
        major = (word >> 4) & 0x0F;
        minor = word & 0x0F;
    } else if (IsServoFamily(family)) {
        // Seven bits of major above six of minor: 0x0083 gives 2 and 3, so "v2.03". Bits 13 to 15
        // belong to neither: bit 13 is the beta flag and the two above it take part in the family.
        major = (word >> 6) & 0x7F;
        minor = word & 0x3F;
    } else {
        return {};
    }
    return "v" + MajorMinor(major, minor, minor < 10) + (beta ? " beta" : "");
}

std::string ScanModuleFirmwareText(int moduleType, std::uint8_t versionByte, std::uint32_t ethernetVersion)
{
    // High four bits major, low four minor: 0x1A gives "v1.10".
    if (moduleType >= 1 && moduleType <= 8) {
        const int minor = versionByte & 0x0F;
        return "v" + MajorMinor(versionByte >> 4, minor, minor <= 9);
    }
    // Here the major is in the lowest byte and the minor in the next: 0x0301 gives "v1.03". The
    // upper two bytes are not shown.
    if (moduleType >= 52 && moduleType <= 56) {
        const int minor = (ethernetVersion >> 8) & 0xFF;
        return "v" + MajorMinor(static_cast<int>(ethernetVersion & 0xFF), minor, minor <= 9);
    }
    // Types 50, 51 and 57 end here: they have a name but no version text.
    return "N/A";
}

} // namespace vx
