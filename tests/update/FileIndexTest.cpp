/*
 * Writes firmware files into two temporary folders, scans them and checks which are offered, in
 * what order and with what texts. RefreshFileList turns the folders into entries by way of a
 * loader, and FillFileList narrows and sorts these for a motor and module. A row points back to
 * its file by an index into the scan, so it is only valid together with that scan. Folder order
 * matters too: of two files with the same name, the one from the first folder is kept.
 */
#include "update/FileIndex.h"

#include "platform/Paths.h"
#include "update/VoxLoadCore.h"

#include "ContainerBuilder.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vxtest::SHeaderSpec;
using vxtest::TContainerBuilder;

// The family-22 files: 2.05, 2.10 and the beta of 2.10.
constexpr std::uint32_t Vox1500v205 = 0x00048085;
constexpr std::uint32_t Vox1500v210 = 0x0004808A;
constexpr std::uint32_t Vox1500v210Beta = 0x0004A08A;
// 0x80000 shifted once equals 8 << 17, and the family is 8 * k + 6, here 70.
constexpr std::uint32_t Wz301v110 = 0x80000u << 1 | 0x8000u | 0x4A; // k = 8, family 70
constexpr std::uint32_t Vox400v130 = 1u << 17 | 0x8000u | 0x52;      // k = 1, family 14
// Older than every big-servo word here, so a family test that admits those would pick one of them.
constexpr std::uint32_t SmallServoWord = 0x0021;

using Names = std::vector<std::string>;

vx::SFileInfo Info(int target, std::uint32_t word, const std::string& description = "fw")
{
    vx::SFileInfo info;
    info.Description = description;
    info.Target = target;
    info.VersionWord = word;
    return info;
}

class FileIndexTest : public ::testing::Test {
protected:
    void Write(const fs::path& folder, const std::string& name, const SHeaderSpec& header)
    {
        TContainerBuilder().Header(header).CheckedFlashBlock(0, {1, 2, 3, 4}).WriteTo(folder / name);
    }

    // A motor or module file of the given target: kind 2 with u32 words for target 0, kind 0 else.
    void WriteFile(const std::string& name, int target, std::uint32_t word, const std::string& description = "fw",
                   std::uint16_t mask = 0)
    {
        // Target 0 needs the 32-bit word because its family pattern reaches up to bit 20 and would
        // be lost in 16 bits.
        SHeaderSpec header{.LoaderKind = target == 0 ? 2 : 0, .Target = target, .VersionWord = word,
                           .Description = description, .WideVersion = target == 0, .HardwareMask = mask};
        Write(FProgram.Path(), name, header);
    }

    vx::SFileScan Scan() { return vx::RefreshFileList(FIndexLoader, {FUser.Str(), FProgram.Str()}); }

    // Each call scans again and replaces FScan, so NameOf must not be given rows of an earlier
    // call. Tests with damaged files call Scan instead, as a failed file is an error here.
    std::vector<vx::SFileItem> Rows(const vx::SFileListFilter& filter)
    {
        FScan = Scan();
        // EXPECT, because ASSERT returns without a value and compiles only in a void function.
        EXPECT_TRUE(FScan.FailedFiles.empty());
        return vx::FillFileList(FScan.Files, filter);
    }

    std::string NameOf(const vx::SFileItem& row) const
    {
        return fs::path(FScan.Files[row.Entry].FileName).filename().string();
    }

    std::vector<std::string> RowNames(const std::vector<vx::SFileItem>& rows) const
    {
        std::vector<std::string> names;
        for (const vx::SFileItem& row : rows)
            names.push_back(NameOf(row));
        return names;
    }

    vxtest::TTempDir FUser, FProgram;
    vx::TVoxLoadCore FIndexLoader;
    vx::SFileScan FScan;
};

// The version keys are 267 for 2.05, 276 for the beta and 277 for the release of 2.10, so the
// release wins. The full list is the reverse of the name order, so plain scan order cannot pass
// for sorting.
TEST_F(FileIndexTest, NewestReleaseOfTheFamilyOrAllFilesNewestFirst)
{
    WriteFile("a205.vaf", 0, Vox1500v205, "Vox1500");
    WriteFile("b210beta.vaf", 0, Vox1500v210Beta, "Vox1500");
    WriteFile("c210.vaf", 0, Vox1500v210, "Vox1500");

    const std::vector<vx::SFileItem> newest = Rows({.ShowAll = false, .ModuleType = 0, .MotorFamily = 22});
    ASSERT_EQ(newest.size(), 1u);
    EXPECT_EQ(NameOf(newest[0]), "c210.vaf");
    EXPECT_EQ(newest[0].Caption, "Vox1500");
    EXPECT_EQ(newest[0].Version, "2.10");
    EXPECT_EQ(newest[0].Hardware, "VOX1500");

    const std::vector<vx::SFileItem> all = Rows({.ShowAll = true, .ModuleType = 0, .MotorFamily = 22});
    EXPECT_EQ(RowNames(all), (Names{"c210.vaf", "b210beta.vaf", "a205.vaf"}));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].Version, "2.10 Beta");
    EXPECT_EQ(all[2].Version, "2.05");
}

// Target decides first, then the family group within target 0, then the version, newest first.
// 7.vaf with 0x90 precedes 5.vaf with 0x21 because both are in one group; for target 3, 0x0142
// precedes 0x0131.
TEST_F(FileIndexTest, AllFilesGroupByTargetThenFamily)
{
    WriteFile("1.vaf", 10, 0x0203, "VOX00-EIx EtherNetIP");
    WriteFile("2.vaf", 0, Vox400v130, "Vox400");
    WriteFile("3.vaf", 3, 0x0131, "FCx");
    WriteFile("4.vaf", 0, Wz301v110, "WZ301");
    WriteFile("5.vaf", 0, SmallServoWord, "Vox50");
    WriteFile("6.vaf", 3, 0x0142, "FCx");
    WriteFile("7.vaf", 0, 0x6u << 17 | 0x8000u | 0x90, "Vox4500"); // family 54 groups with the small servos
    const std::vector<vx::SFileItem> rows = Rows({.ShowAll = true});
    EXPECT_EQ(RowNames(rows), (Names{"7.vaf", "5.vaf", "4.vaf", "2.vaf", "6.vaf", "3.vaf", "1.vaf"}));
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[2].Hardware, "WZ301K6");
    EXPECT_EQ(rows[3].Hardware, "VOX400");
    EXPECT_EQ(rows[6].Hardware, "VOX00-Exx");
}

// Compares neighbouring groups in both directions, so the sign has to flip with the arguments. k =
// 6 is absent because it shares the small servos' group, 3 and 7 because they form no pattern.
TEST_F(FileIndexTest, CompareFileItemsOrdersAllFamilyGroups)
{
    const unsigned kInOrder[] = {15, 14, 13, 12, 11, 10, 9, 8, 1, 5, 0, 2, 4};
    // Version 0x21 is older than the 0x41 of the others and still comes first: the group outweighs
    // the version.
    vx::SFileInfo previous = Info(0, SmallServoWord);
    for (unsigned k : kInOrder) {
        const vx::SFileInfo next = Info(0, k << 17 | 0x8000u | 0x41);
        EXPECT_LT(vx::CompareFileItems(previous, next), 0) << "k " << k;
        EXPECT_GT(vx::CompareFileItems(next, previous), 0) << "k " << k;
        previous = next;
    }
    const vx::SFileInfo release = Info(5, 0x0131);
    const vx::SFileInfo beta = Info(5, 0x2131);
    EXPECT_LT(vx::CompareFileItems(release, beta), 0);
    EXPECT_EQ(vx::CompareFileItems(release, release), 0);
    // Target outweighs version as well: 0x0999 is far newer, yet target 6 stays behind target 5.
    EXPECT_LT(vx::CompareFileItems(beta, Info(6, 0x0999)), 0);
}

// Targets 10 and 11 read the word as two bytes, so 0x0A0B is 10.11. For target 6, 0x0207 splits
// above its low four bits into 0x20 = 32 and 7.
TEST_F(FileIndexTest, RowTextsOfTheVersionColumn)
{
    struct SRowCase {
        vx::SFileInfo Info;
        const char* Version;
        const char* Hardware;
    };
    const SRowCase cases[] = {
        {Info(10, 0x0203, "Eth"), "2.03", "VOX00-Exx"},
        {Info(11, 0x0A0B, "Enc"), "10.11", "DUL85 Encoder"},
        // Every other target takes the bit layout, also where the description shows the byte form.
        {Info(6, 0x0207, "FSx"), "32.07", "VOX00-FSx"},
        {Info(8, 0x0109, "Dul"), "16.09", "DUL75/RUK23x"},
        {Info(0, Vox1500v210Beta, "Vox1500"), "2.10 Beta", "VOX1500"},
    };
    for (const SRowCase& c : cases) {
        const vx::SFileItem item = vx::AddFileItem(4, c.Info);
        EXPECT_EQ(item.Entry, 4u);
        EXPECT_EQ(item.Caption, c.Info.Description);
        EXPECT_EQ(item.Version, c.Version);
        EXPECT_EQ(item.Hardware, c.Hardware);
    }
}

// Target 10 files are told apart by description. VOX00-EPx alone names no known module, so
// other.vaf is not offered even to module type 0, although it is the newer file; it appears only
// with ShowAll.
TEST_F(FileIndexTest, EthernetFirmwareOnlyForItsModuleType)
{
    WriteFile("pn.vaf", 10, 0x0203, "VOX00-EPx Profinet");
    WriteFile("other.vaf", 10, 0x0305, "VOX00-EPx");
    const std::pair<int, Names> cases[] = {{55, {"pn.vaf"}}, {53, {}}, {52, {}}, {0, {}}};
    for (const auto& [moduleType, offered] : cases)
        EXPECT_EQ(RowNames(Rows({.ModuleType = moduleType, .MotorFamily = 6})), offered) << moduleType;
    EXPECT_EQ(RowNames(Rows({.ShowAll = true, .ModuleType = 0})), (Names{"other.vaf", "pn.vaf"}));
}

// A file fits when its mask shares a bit with the filter's: 0x06 contains 0x02 and 0x04 but not
// 0x01. Mask 0x01 gets nothing, not even the file without a mask, and mask 0 gets that file
// although the other is newer.
TEST_F(FileIndexTest, HardwareMaskOfStepperFirmware)
{
    WriteFile("mask6.vaf", 8, 0x0150, "Dul75", 0x06);
    WriteFile("mask0.vaf", 8, 0x0120, "Dul75");
    const std::pair<std::uint32_t, Names> cases[] = {{0x02, {"mask6.vaf"}}, {0x04, {"mask6.vaf"}}, {0x01, {}}, {0, {"mask0.vaf"}}};
    for (const auto& [mask, offered] : cases)
        EXPECT_EQ(RowNames(Rows({.ModuleType = 0, .MotorFamily = 1, .HardwareMask = mask})), offered) << mask;
}

struct STargetCase {
    int Family;
    int ModuleType;
    int EncoderOption;
    std::vector<int> Targets;
};

TEST_F(FileIndexTest, OfferedTargetsFollowMotorAndModule)
{
    // Adding 100 keeps the names equally long, so name order is target order.
    for (int target = 0; target <= 12; ++target)
        WriteFile("t" + std::to_string(100 + target) + ".vaf", target, target == 0 ? SmallServoWord : 0x0150,
                  target == 10 ? "VOX00-EIx EtherNetIP" : "fw");
    // Target 0 exists only with a small servo word, so family 22 gets nothing and family 38 just
    // its module file. The Ethernet file is of type 52, so module 57 adds nothing.
    const STargetCase cases[] = {
        {0, 0, 0, {0}},
        {0, 3, 0, {0, 3}},
        {0, 4, 0, {0, 4}},
        // The programmable modules 7 and 8 take the Rx module firmware, not the motor firmware of 7 and 8.
        {0, 7, 0, {0, 1, 4}},
        {0, 8, 0, {0, 1, 4}},
        {0, 52, 0, {0, 10}},
        {0, 57, 0, {0}},
        {1, 0, 0, {8}},
        {17, 0, 2, {9, 11}},
        {17, 0, 1, {9}},
        {22, 0, 0, {}},
        {38, 2, 0, {2}},
    };
    for (const STargetCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "family " << c.Family << " module " << c.ModuleType);
        std::vector<int> targets;
        for (const vx::SFileItem& row : Rows({.ModuleType = c.ModuleType, .MotorFamily = c.Family, .EncoderOption = c.EncoderOption}))
            targets.push_back(FScan.Files[row.Entry].Target);
        EXPECT_EQ(targets, c.Targets);
    }
}

// Families 14 and 30 have no file here and must get an empty list, not some other family's
// firmware.
TEST_F(FileIndexTest, SmallServoIsOfferedNoBigServoFirmware)
{
    WriteFile("small.vaf", 0, SmallServoWord, "Vox50");
    WriteFile("vox1500.vaf", 0, Vox1500v210, "Vox1500");
    WriteFile("wz.vaf", 0, Wz301v110, "WZ301");
    const std::pair<int, Names> cases[] = {{0, {"small.vaf"}}, {22, {"vox1500.vaf"}}, {70, {"wz.vaf"}}, {14, {}}, {30, {}}};
    for (const auto& [family, offered] : cases)
        EXPECT_EQ(RowNames(Rows({.MotorFamily = family})), offered) << family;
}

TEST_F(FileIndexTest, EmptyFoldersGiveAnEmptyList)
{
    for (bool showAll : {false, true}) {
        EXPECT_TRUE(Rows({.ShowAll = showAll}).empty());
        EXPECT_TRUE(FScan.Files.empty());
    }
    // A folder that does not exist is an empty one.
    EXPECT_TRUE(vx::RefreshFileList(FIndexLoader, {(FUser / "gone").string()}).Files.empty());
}

// A damaged file must not end the scan: c.vaf comes after b.vaf in name order and still has to be
// listed.
TEST_F(FileIndexTest, DamagedFilesAreNamedAndLeftOutAndTheOthersListed)
{
    WriteFile("a.vaf", 3, 0x0131, "FCx");
    TContainerBuilder().Header({.LoaderKind = 0, .Target = 3, .VersionWord = 0x0140, .Description = "FCx"})
        .FlashBlock(0, {1, 2, 3})
        .WrongCrc()
        .WriteTo(FProgram / "b.vaf");
    WriteFile("c.vaf", 3, 0x0150, "FCx");
    WriteFile("d_trunc.vaf", 3, 0x0160, "FCx");
    // Three bytes are the record CRC and the last payload byte, so the file ends inside a record.
    fs::resize_file(FProgram / "d_trunc.vaf", fs::file_size(FProgram / "d_trunc.vaf") - 3);
    const vx::SFileScan scan = Scan();
    EXPECT_EQ(scan.FailedFiles, (Names{"b.vaf", "d_trunc.vaf"}));
    Names listed;
    for (const vx::SFileInfo& info : scan.Files)
        listed.push_back(fs::path(info.FileName).filename().string());
    EXPECT_EQ(listed, (Names{"a.vaf", "c.vaf"}));
}

// The ending .vaf counts in any letter case and also with .new behind it, but not with .sig;
// folders are left out. Names sort regardless of case: a.Vaf precedes B.vaf.new, although B has
// the lower character code.
TEST_F(FileIndexTest, ScanFindsVafNamesInNameOrderUserCopyFirst)
{
    Write(FUser.Path(), "Same.VAF", {.LoaderKind = 0, .Target = 3, .VersionWord = 0x0150, .Description = "user copy"});
    // This name differs from the user copy only in letter case, so it counts as the same and is
    // hidden.
    Write(FProgram.Path(), "same.vaf", {.LoaderKind = 0, .Target = 3, .VersionWord = 0x0120, .Description = "shipped"});
    WriteFile("B.vaf.new", 5, 0x0101);
    WriteFile("a.Vaf", 5, 0x0101);
    WriteFile("c.bin", 5, 0x0101);
    WriteFile("a.Vaf.sig", 5, 0x0101);
    WriteFile("vaf", 5, 0x0101);
    fs::create_directory(FProgram / "d.vaf");
    TContainerBuilder().Append({'n', 'o', 't', ' ', 'o', 'n', 'e'}).WriteTo(FProgram / "e.vaf");
    const fs::path before = fs::current_path();

    const vx::SFileScan scan = Scan();
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_TRUE(scan.FailedFiles.empty());
    FScan = scan;
    std::vector<std::string> names;
    for (const vx::SFileInfo& info : scan.Files)
        names.push_back(fs::path(info.FileName).filename().string());
    EXPECT_EQ(names, (Names{"a.Vaf", "B.vaf.new", "e.vaf", "Same.VAF"}));
    ASSERT_EQ(scan.Files.size(), 4u);
    EXPECT_EQ(fs::path(scan.Files[3].FileName).parent_path(), FUser.Path());
    EXPECT_EQ(scan.Files[3].Description, "user copy");
    // A file that is no container is listed as target 0 with nothing known.
    const vx::SFileInfo& unknown = scan.Files[2];
    EXPECT_EQ(unknown.Target, 0);
    EXPECT_EQ(unknown.VersionWord, 0u);
    EXPECT_EQ(unknown.HardwareMask, 0u);
    EXPECT_EQ(unknown.Description, "");
}

// An unknown kind is no failure: the entry keeps its target 3, but the word 0x0150 becomes 0.
TEST_F(FileIndexTest, EntryOfAnUnknownLoaderKind)
{
    Write(FProgram.Path(), "next.vaf", {.LoaderKind = 9, .Target = 3, .VersionWord = 0x0150, .Description = "FCx"});
    const vx::SFileScan scan = Scan();
    ASSERT_EQ(scan.Files.size(), 1u);
    EXPECT_EQ(scan.Files[0].Description, "Type not recognizable");
    EXPECT_EQ(scan.Files[0].VersionWord, 0u);
    EXPECT_EQ(scan.Files[0].Target, 3);
}

TEST_F(FileIndexTest, FirmwareFoldersAreUserDataThenProgram)
{
    // Both variables must be set before UserDataDir and FirmwareFolders are called, or the test
    // would work in the real folders.
    vxtest::TScopedEnv data("XDG_DATA_HOME", FUser.Str());
    vxtest::TScopedEnv program("VELTRIX_PROGRAM_DIR", FProgram.Str());
    fs::create_directories(vx::UserDataDir());
    Write(vx::UserDataDir(), "fcx.vaf", {.LoaderKind = 0, .Target = 3, .VersionWord = 0x0150, .Description = "downloaded"});
    Write(FProgram.Path(), "FCX.vaf", {.LoaderKind = 0, .Target = 3, .VersionWord = 0x0120, .Description = "shipped"});
    Write(FProgram.Path(), "fdx.vaf", {.LoaderKind = 0, .Target = 5, .VersionWord = 0x0120, .Description = "shipped"});
    const vx::SFileScan scan = vx::RefreshFileList(FIndexLoader, vx::FirmwareFolders());
    ASSERT_EQ(scan.Files.size(), 2u);
    EXPECT_EQ(scan.Files[0].Description, "downloaded");
    EXPECT_EQ(scan.Files[1].Description, "shipped");
    EXPECT_EQ(scan.Files[1].Target, 5);
}

} // namespace
