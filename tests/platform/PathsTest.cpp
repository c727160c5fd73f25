/*
 * Checks where the program looks for its own files, user data, configuration and private temporary
 * files, and which existing folders it refuses to use. The environment decides these paths, so the
 * tests set variables through scoped guards and point them at temporary folders. The private
 * folder's tests plant unsuitable entries at the expected path and require an exception. The
 * program file tests show how reads and writes fit together: a write goes to the user's folder,
 * and a later read prefers that copy.
 */
#include "platform/Paths.h"

#include "platform/Errors.h"

#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using vxtest::TScopedEnv;
using vxtest::TTempDir;

TEST(Paths, ProgramDirIsTheExecutablesFolderUnlessRelocated)
{
    {
        TScopedEnv relocated("VELTRIX_PROGRAM_DIR", std::nullopt);
        // The kernel's link to the running binary gives the expected folder without relying on the
        // working directory or argv.
        const fs::path exe = fs::read_symlink("/proc/self/exe");
        EXPECT_EQ(vx::ProgramDir(), exe.parent_path().string());
        EXPECT_TRUE(fs::exists(vx::ProgramDir() + "/" + exe.filename().string()));
    }
    // The guard in the inner block has ended by now, so the two settings of the variable do not
    // overlap.
    TScopedEnv relocated("VELTRIX_PROGRAM_DIR", "/opt/veltrix-test");
    EXPECT_EQ(vx::ProgramDir(), "/opt/veltrix-test");
}

TEST(Paths, DataAndConfigFoldersFollowXdgThenHome)
{
    TScopedEnv home("HOME", "/home/tester");
    {
        TScopedEnv data("XDG_DATA_HOME", "/x/data");
        TScopedEnv config("XDG_CONFIG_HOME", "/x/config");
        EXPECT_EQ(vx::UserDataDir(), "/x/data/Veltrix");
        EXPECT_EQ(vx::ConfigDir(), "/x/config/Halvex");
    }
    // An empty or relative value counts as not set, so both folders fall back to their places
    // under HOME.
    for (const char* unusable : {"", "relative/dir"}) {
        TScopedEnv data("XDG_DATA_HOME", unusable);
        TScopedEnv config("XDG_CONFIG_HOME", unusable);
        EXPECT_EQ(vx::UserDataDir(), "/home/tester/.local/share/Veltrix") << '"' << unusable << '"';
        EXPECT_EQ(vx::ConfigDir(), "/home/tester/.config/Halvex") << '"' << unusable << '"';
    }
}

class PrivateTemp : public ::testing::Test {
protected:
    // Uses lstat, so a symbolic link would be reported as itself and not as the folder behind it.
    // Callers mask with 07777 to compare the set-id and sticky bits along with the permissions.
    mode_t ModeOf(const std::string& path)
    {
        struct stat info {};
        EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
        return info.st_mode;
    }

    // The order of these members matters: the variable and the expected path are both initialised
    // from FRuntime.
    TTempDir FRuntime;
    TScopedEnv FXdg{"XDG_RUNTIME_DIR", FRuntime.Str()};
    std::string FExpected = (FRuntime / "veltrix").string();
};

TEST_F(PrivateTemp, CreatedPrivateUnderTheRuntimeFolder)
{
    EXPECT_EQ(vx::PrivateTempDir(), FExpected);
    EXPECT_EQ(ModeOf(FExpected) & 07777, 0700u);
    EXPECT_EQ(vx::PrivateTempDir(), FExpected); // the second call takes the same folder
}

// A umask of 0777 strips every permission from a new folder, so mkdir with 0700 would leave mode
// 0. The result can be 0700 only if the mode does not depend on the umask.
TEST_F(PrivateTemp, CreatedPrivateEvenUnderAStrictUmask)
{
    const mode_t old = umask(0777);
    std::string path;
    // Catches an exception here so that the next line still restores the umask, which belongs to
    // the whole process.
    EXPECT_NO_THROW(path = vx::PrivateTempDir());
    umask(old);
    EXPECT_EQ(path, FExpected);
    EXPECT_EQ(ModeOf(FExpected) & 07777, 0700u);
}

TEST_F(PrivateTemp, WithoutRuntimeFolderUnderTmpdirPerUser)
{
    TTempDir tmp;
    TScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    TScopedEnv tmpdir("TMPDIR", tmp.Str());
    // The user id is part of the name because a folder such as TMPDIR may be shared, and users
    // must not meet in one folder.
    const std::string expected = (tmp / ("veltrix-" + std::to_string(geteuid()))).string();
    EXPECT_EQ(vx::PrivateTempDir(), expected);
    EXPECT_EQ(ModeOf(expected) & 07777, 0700u);
}

TEST_F(PrivateTemp, RefusesAFolderOthersCouldUse)
{
    const struct {
        const char* What;
        // A plain function pointer is enough, as the lambdas capture nothing and get both paths as
        // arguments.
        void (*Plant)(const std::string& path, const std::string& elsewhere);
    } cases[] = {
        {"open to the group", [](const std::string& p, const std::string&) { EXPECT_EQ(mkdir(p.c_str(), 0770), 0); EXPECT_EQ(chmod(p.c_str(), 0770), 0); }},
        {"open to all", [](const std::string& p, const std::string&) { EXPECT_EQ(mkdir(p.c_str(), 0700), 0); EXPECT_EQ(chmod(p.c_str(), 01777), 0); }},
        {"a plain file", [](const std::string& p, const std::string&) { std::ofstream(p) << "x"; }},
        {"a link to a private folder", [](const std::string& p, const std::string& elsewhere) {
             // The target has mode 0700 and would pass by itself, so a check that followed the
             // link would accept it. The link must be the reason for refusing.
             EXPECT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
             EXPECT_EQ(symlink(elsewhere.c_str(), p.c_str()), 0);
         }},
    };
    for (const auto& c : cases) {
        std::error_code ignored;
        // Clears what the previous case planted, as mkdir and symlink fail on an existing path.
        // For a link this removes the link and not its target.
        fs::remove_all(FExpected, ignored);
        c.Plant(FExpected, (FRuntime / "elsewhere").string());
        EXPECT_THROW(vx::PrivateTempDir(), vx::Exception) << c.What;
    }
}

TEST_F(PrivateTemp, RefusesAFolderOfAnotherUser)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    // The mode is right, which leaves the foreign owner as the reason to refuse.
    ASSERT_EQ(mkdir(FExpected.c_str(), 0700), 0);
    // Root of a user namespace that maps no other user cannot hand the folder over.
    if (chown(FExpected.c_str(), 65534, 65534) != 0 && errno == EINVAL)
        GTEST_SKIP() << "no other user is mapped here";
    struct stat info {};
    ASSERT_EQ(stat(FExpected.c_str(), &info), 0);
    // Confirms that the folder changed hands; a chown that failed for a reason other than EINVAL
    // ends the test here.
    ASSERT_EQ(info.st_uid, 65534u);
    EXPECT_THROW(vx::PrivateTempDir(), vx::Exception);
}

class ProgramFiles : public ::testing::Test {
protected:
    TTempDir FProgram;
    TTempDir FData;
    TScopedEnv FProgramDir{"VELTRIX_PROGRAM_DIR", FProgram.Str()};
    TScopedEnv FDataHome{"XDG_DATA_HOME", FData.Str()};
};

TEST_F(ProgramFiles, ReadsTheUserCopyFirst)
{
    // Without a user copy the program folder's path is returned, although this test has not
    // created the file there.
    EXPECT_EQ(vx::ProgramFileForRead("Update/list.txt"), (FProgram / "Update/list.txt").string());
    ASSERT_TRUE(vx::MakeDirs(FData / "Veltrix/Update"));
    std::ofstream(FData / "Veltrix/Update/list.txt") << "x";
    EXPECT_EQ(vx::ProgramFileForRead("Update/list.txt"), (FData / "Veltrix/Update/list.txt").string());
    // A folder of that name is no copy of the file.
    ASSERT_TRUE(vx::MakeDirs(FData / "Veltrix/Update/folder"));
    EXPECT_EQ(vx::ProgramFileForRead("Update/folder"), (FProgram / "Update/folder").string());
}

// Asking for a write path creates the parent folders but leaves the file to the caller. Once that
// is written, reading the same name finds it.
TEST_F(ProgramFiles, WritesGoUnderTheUserDataFolder)
{
    const std::string path = vx::ProgramFileForWrite("Lang/sub/file.dll");
    EXPECT_EQ(path, (FData / "Veltrix/Lang/sub/file.dll").string());
    EXPECT_TRUE(fs::is_directory(FData / "Veltrix/Lang/sub"));
    EXPECT_TRUE(std::ofstream(path) << "x");
    EXPECT_EQ(vx::ProgramFileForRead("Lang/sub/file.dll"), path);
}

// Success means that the folder exists afterwards, not that it was newly made, so repeating the
// call succeeds. A plain file at the path or on the way to it is a failure, and so is an empty
// path.
TEST(Paths, MakeDirsCreatesParentsAndFailsThroughAFile)
{
    TTempDir dir;
    EXPECT_TRUE(vx::MakeDirs(dir / "a/b/c"));
    EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
    EXPECT_TRUE(vx::MakeDirs(dir / "a/b/c")); // already there
    EXPECT_TRUE(vx::MakeDirs(dir / "a/d/"));
    std::ofstream(dir / "file") << "x";
    EXPECT_FALSE(vx::MakeDirs(dir / "file"));
    EXPECT_FALSE(vx::MakeDirs(dir / "file/sub"));
    EXPECT_FALSE(vx::MakeDirs(""));
}

} // namespace
