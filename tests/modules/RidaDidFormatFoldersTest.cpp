/*
 * Covers the way from file names to a sorted list of formats, with a temporary folder each for
 * user data and program. Finding filters by name and file kind, merges the two folders and sorts
 * by name; loading takes those paths, passes failed files to a callback and sorts the rest by
 * number and version. The two orders are independent, which is why the names in the loading test
 * run against the format numbers.
 */
#include "modules/RidaDidFormatFolders.h"

#include "platform/Errors.h"

#include "FormatFileKit.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vxtest::FormatRecord;
using vxtest::TTempDir;
using vxtest::WriteFile;

TEST(RidaDidFormatFolders, NamesMatchFormatStarRxfWithoutRegardToCase)
{
    struct Case {
        const char* Name;
        bool Matches;
    };
    // The name must begin with format and end with .rxf, with anything or nothing between:
    // Format.rxf fits, formatrxf lacks the dot.
    const Case cases[] = {
        {"format1.rxf", true}, {"FORMAT_12.RXF", true}, {"Format.rxf", true}, {"formatX.Rxf", true},
        {"format1.rxf.bak", false}, {"myformat1.rxf", false}, {"format1.rx", false}, {"formatrxf", false},
        {"format1.txt", false}, {".rxf", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vx::IsRidaDidFormatName(c.Name), c.Matches) << c.Name;
}

// The format folders themselves are not made here, so a test that writes no files sees them
// missing.
class FormatFolders : public ::testing::Test {
protected:
    fs::path UserFolder() const { return FUser / vx::RidaDidFormatFolder; }
    fs::path ProgramFolder() const { return FProgram / vx::RidaDidFormatFolder; }
    std::vector<std::string> Find() const { return vx::FindRidaDidFormatFiles(FUser.Str(), FProgram.Str()); }

    TTempDir FUser;
    TTempDir FProgram;
};

TEST_F(FormatFolders, SortedByNameAndTheUserDataCopyFirst)
{
    // format2.rxf is in both folders with different versions. Only the user's path may be listed,
    // once.
    WriteFile(ProgramFolder() / "format2.rxf", FormatRecord(2, 0x10));
    WriteFile(ProgramFolder() / "format1.rxf", FormatRecord(1, 0x10));
    WriteFile(ProgramFolder() / "FORMAT9.RXF", FormatRecord(9, 0x10));
    WriteFile(ProgramFolder() / "readme.txt", "");
    WriteFile(UserFolder() / "format2.rxf", FormatRecord(2, 0x20));
    WriteFile(UserFolder() / "format3.rxf", FormatRecord(3, 0x10));
    // Made after the files, because create_directory throws when the parent folder is missing.
    fs::create_directory(ProgramFolder() / "format5.rxf");
    // A pipe would block the reading; it is no format file.
    ASSERT_EQ(mkfifo((ProgramFolder() / "format6.rxf").c_str(), 0600), 0);
    // A link to a regular file counts as a format file, unlike the directory and the pipe.
    fs::create_symlink(ProgramFolder() / "format1.rxf", UserFolder() / "format7.rxf");

    // Sorting goes by the bare name across both folders, not by path, and capitals come first: F
    // is 0x46 and f is 0x66.
    const std::vector<std::string> expected = {
        (ProgramFolder() / "FORMAT9.RXF").string(),
        (ProgramFolder() / "format1.rxf").string(),
        (UserFolder() / "format2.rxf").string(),
        (UserFolder() / "format3.rxf").string(),
        (UserFolder() / "format7.rxf").string(),
    };
    EXPECT_EQ(Find(), expected);
}

TEST_F(FormatFolders, MissingOrRelativeFoldersGiveNothing)
{
    EXPECT_TRUE(Find().empty());
    // Empty folder names must not turn into a path relative to the current folder.
    EXPECT_TRUE(vx::FindRidaDidFormatFiles("", "").empty());

    // A folder planted in the current folder is never read, even when a folder is named
    // relative to it.
    TTempDir current;
    WriteFile(current / vx::RidaDidFormatFolder / "format1.rxf", FormatRecord(1, 0x10));
    // The current folder belongs to the whole process. It is put back before the results are
    // checked, so later tests do not run in a temporary folder.
    const fs::path former = fs::current_path();
    fs::current_path(current.Path());
    const auto relative = vx::FindRidaDidFormatFiles(".", "");
    const auto found = Find();
    fs::current_path(former);
    EXPECT_TRUE(relative.empty());
    EXPECT_TRUE(found.empty());
}

TEST_F(FormatFolders, LoadingSortsAndReportsEachFailedFile)
{
    WriteFile(ProgramFolder() / "format_a.rxf", FormatRecord(3, 0x21));
    WriteFile(ProgramFolder() / "format_b.rxf", FormatRecord(1, 0x10));
    // The right checksum is EF, so EE fails. The second bad file, format_e, puts two bytes at
    // 0x1FF, one more than fits.
    WriteFile(ProgramFolder() / "format_c.rxf", ":0201F9000312EE");
    WriteFile(ProgramFolder() / "format_d.rxf", FormatRecord(3, 0x12));
    WriteFile(ProgramFolder() / "format_e.rxf", ":0201FF000102FB");
    // Two equal formats keep the order of their names.
    WriteFile(ProgramFolder() / "format_f.rxf", ";first\r\n" + FormatRecord(1, 0x10));
    WriteFile(ProgramFolder() / "format_g.rxf", ";second\r\n" + FormatRecord(1, 0x10));

    std::vector<std::string> failed;
    // The callback gets path and error, and loading then goes on with the next file. Temporary
    // paths vary, so just the file name is kept.
    const auto formats = vx::LoadRidaDidFormatFiles(Find(), [&](const std::string& file, const vx::TErr& error) {
        EXPECT_EQ(error.Code, 1);
        failed.push_back(fs::path(file).filename().string() + ": " + error.Message);
    });

    std::vector<std::string> listed;
    // The description tells equal formats apart: format_b has none and leaves a trailing blank,
    // format_f and format_g carry first and second.
    for (const auto& format : formats)
        listed.push_back(format->ListText() + " " + format->Description());
    const std::vector<std::string> expectedList = {
        "Format 1(Ver 1.0) ",
        "Format 1(Ver 1.0) first\r\n",
        "Format 1(Ver 1.0) second\r\n",
        "Format 3(Ver 1.2) ",
        "Format 3(Ver 2.1) ",
    };
    EXPECT_EQ(listed, expectedList);
    const std::vector<std::string> expectedFailures = {
        "format_c.rxf: Checksum error in hexfile in Line 1",
        "format_e.rxf: Buffer overflow loading hexfile",
    };
    EXPECT_EQ(failed, expectedFailures);
}

} // namespace
