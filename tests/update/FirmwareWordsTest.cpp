/*
 * Checks how firmware words and descriptions are interpreted, using plain values and no files. One
 * word yields a sortable version key, a motor family and, for target 0, a hardware name that
 * follows from the family pattern. The Ethernet module type comes from the description text
 * instead. Input that is not recognized has fixed answers, such as family -1 or module type 0.
 */
#include "update/FirmwareWords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// A big-servo pattern with k in bits 17 to 20.
constexpr std::uint32_t Pattern(unsigned k, std::uint32_t version)
{
    // For k = 2 and version 0x85 this is 0x48085, and the family is 8 * 2 + 6 = 22.
    return 0x8000u | (k << 17) | version;
}

// The key is twice the low 13 bits, plus 1 for a release: 0x8A = 138 gives 277 and its beta 276. A
// beta so lands just below its release and above older versions.
TEST(FirmwareWords, VersionKeyRanksReleaseAboveItsBeta)
{
    EXPECT_EQ(vx::VersionKey(0x00048085), 267);
    EXPECT_EQ(vx::VersionKey(0x0004808A), 277);
    EXPECT_EQ(vx::VersionKey(0x0004A08A), 276);
    // Bits above 12 other than the beta bit do not count.
    EXPECT_EQ(vx::VersionKey(0xFFFFDFFFu), vx::VersionKey(0x1FFF));
}

struct SWordCase {
    std::uint32_t Word;
    int Family;
    const char* Hardware;
};

TEST(FirmwareWords, FamilyPatternNamesTheMotor)
{
    const SWordCase cases[] = {
        {Pattern(0, 0x85), 6, "VOX800"},
        {Pattern(1, 0x85), 14, "VOX400"},
        {Pattern(2, 0x85), 22, "VOX1500"},
        {Pattern(4, 0x85), 38, "VOX3000"},
        {Pattern(5, 0x85), 46, "VOX402"},
        {Pattern(6, 0x85), 54, "VOX4500"},
        {Pattern(8, 0x85), 70, "WZ301K6"},
        {Pattern(9, 0x85), 78, "WZ302K6"},
        {Pattern(10, 0x85), 86, "WZ303K6"},
        {Pattern(11, 0x85), 94, "WZ401K6"},
        {Pattern(12, 0x85), 102, "WZ501K3"},
        {Pattern(13, 0x85), 110, "WZ502K3"},
        {Pattern(14, 0x85), 118, "WZ503K3"},
        {Pattern(15, 0x85), 126, "WZ505K3"},
        // Bit 16 is not examined, bits 26 to 31 never.
        {Pattern(2, 0x85) | 0x10000u, 22, "VOX1500"},
        {Pattern(2, 0x85) | 0xFC000000u, 22, "VOX1500"},
        // No pattern: k = 3 or 7, bits 21 to 25 set, or bits 15 and 14 not 1 and 0.
        {Pattern(3, 0x85), -1, "VOX50-141"},
        {Pattern(7, 0x85), -1, "VOX50-141"},
        {Pattern(2, 0x85) | 0x200000u, -1, "VOX50-141"},
        {Pattern(2, 0x85) | 0x4000u, -1, "VOX50-141"},
        {(2u << 17) | 0x85, -1, "VOX50-141"},
        {0x0123, -1, "VOX50-141"},
    };
    // 30 and 62 are what k = 3 and 7 would give; like 0, 1 and 17 they must match no word.
    const int families[] = {0, 1, 6, 14, 17, 22, 30, 38, 46, 54, 62, 70, 78, 86, 94, 102, 110, 118, 126};
    for (const SWordCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.Word);
        EXPECT_EQ(vx::PatternFamily(c.Word), c.Family);
        EXPECT_EQ(vx::HardwareName(0, c.Word), c.Hardware);
        // For a word without pattern Family is -1, so it must belong to none, not even family 0.
        for (int family : families)
            EXPECT_EQ(vx::IsFamilyWord(c.Word, family), family == c.Family) << "family " << family;
    }
}

TEST(FirmwareWords, HardwareNameOfTheOtherTargets)
{
    const char* names[] = {"VOX00-Rx", "VOX00-FPx", "VOX00-FCx", "VOX00-Rx", "VOX00-FDx", "VOX00-FSx",
                           "KEL70", "DUL75/RUK23x", "DUL85/RUK34x/RUK43x", "VOX00-Exx", "DUL85 Encoder"};
    // The word carries the pattern of family 22, which must not affect the name of these targets.
    for (int target = 1; target <= 11; ++target)
        EXPECT_EQ(vx::HardwareName(target, Pattern(2, 0x85)), names[target - 1]) << target;
    EXPECT_EQ(vx::HardwareName(12, 0), "Unknown");
    EXPECT_EQ(vx::HardwareName(-1, 0), "Unknown");
}

// The whole text must match: other letter case, a trailing space or a missing suffix gives 0.
TEST(FirmwareWords, EthernetModuleTypeByExactDescription)
{
    const std::pair<const char*, int> cases[] = {
        {"VOX00-EIx EtherNetIP", 52}, {"VOX00/RUK34-EI EtherNetIP", 52},
        {"VOX00-ECx EtherCAT", 53}, {"VOX00/RUK34-EC EtherCAT", 53},
        {"VOX00-ELx Powerlink", 54}, {"VOX00/RUK34-EL Powerlink", 54},
        {"VOX00-EPx Profinet", 55}, {"VOX00/RUK34-EP Profinet", 55},
        {"VOX00-EMx Modbus TCP", 56}, {"VOX00/RUK34-EM Modbus TCP", 56},
        {"vox00-EPx Profinet", 0}, {"VOX00-EPx Profinet ", 0}, {"VOX00-EPx", 0}, {"", 0},
    };
    for (const auto& [description, type] : cases)
        EXPECT_EQ(vx::EthernetModuleType(description), type) << '"' << description << '"';
}

} // namespace
