// Writing a file whole: the target replaced only when complete, its permission bits kept, and
// every failure leaving the old file and no temporary file behind (also when run as root).
#include "platform/FileSave.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so the callers compare with non-empty
// contents.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const fs::path& path, const std::string& bytes)
{
    // The temporary stream is closed at the end of the statement, so the bytes are written out
    // before the caller changes the mode or saves.
    std::ofstream(path, std::ios::binary) << bytes;
}

unsigned ModeOf(const fs::path& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    // The mask drops the file type bits: a regular file's 0100640 becomes 0640.
    return status.st_mode & 07777;
}

TEST(SetupFileWriter, WritesNewAndReplacesKeepingThePermissionBits)
{
    vxtest::TTempDir dir;
    const fs::path target = dir.Path() / "motor.vox";
    EXPECT_EQ(vx::SaveFileAtomically(target.string(), "first\r\n"), "");
    EXPECT_EQ(Read(target), "first\r\n");

    // Under umask 022 a newly created file would get 0644, so finding 0640 after the second save
    // shows the bits were carried over.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    EXPECT_EQ(vx::SaveFileAtomically(target.string(), "second\r\n"), "");
    EXPECT_EQ(Read(target), "second\r\n");
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_EQ(vxtest::SortedNamesIn(dir.Path()), std::vector<std::string>{"motor.vox"});
}

TEST(SetupFileWriter, FailuresLeaveTheOldFileAndNoTemporary)
{
    vxtest::TTempDir dir;
    const fs::path readOnly = dir.Path() / "readonly.vox";
    Put(readOnly, "good\r\n");
    // The directory stays writable, so a rename over this file would succeed despite its mode; the
    // refusal must come from the save itself.
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    const fs::path plainFile = dir.Path() / "plain";
    Put(plainFile, "x");
    fs::create_directory(dir.Path() / "folder.vox");

    const struct {
        const char* Name;
        fs::path Target;
    } cases[] = {
        {"a file of mode 0444", readOnly},
        {"a folder that does not exist", dir.Path() / "missing" / "a.vox"},
        {"a folder that is a regular file", plainFile / "a.vox"},
        {"a name that is a folder", dir.Path() / "folder.vox"},
    };
    // An empty result means success, so each case must return some text.
    for (const auto& c : cases)
        EXPECT_NE(vx::SaveFileAtomically(c.Target.string(), "new\r\n"), "") << c.Name;
    EXPECT_EQ(Read(readOnly), "good\r\n");
    EXPECT_EQ(ModeOf(readOnly), 0444u);
    EXPECT_EQ(Read(plainFile), "x");
    // The exact list also shows that the folder "missing" was not created.
    EXPECT_EQ(vxtest::SortedNamesIn(dir.Path()), (std::vector<std::string>{"folder.vox", "plain", "readonly.vox"}));
    EXPECT_TRUE(fs::is_empty(dir.Path() / "folder.vox"));
}

} // namespace
