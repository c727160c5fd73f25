// The built Updater in a temporary program folder beside stand-in programs that record how
// they were started: the swap, the wait for the program's run lock and for the updaters'
// mutex, the registration files and the outcome line.
#include "ChildProcess.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace vxtest {
namespace {

namespace fs = std::filesystem;

// An upper limit for a child's exit and for its mark; the waits end as soon as the event comes.
constexpr int RunBoundMs = 60000;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const fs::path& path, const std::string& bytes, fs::perms mode)
{
    // The temporary stream is closed at the end of this statement, so the bytes are complete
    // before the mode is set and before anything runs the file.
    std::ofstream(path, std::ios::binary) << bytes;
    fs::permissions(path, mode);
}

// A held flock, dropped when it goes.
class TFileLock {
public:
    // O_CLOEXEC matters here: a flock belongs to the open file, so a descriptor inherited by the
    // started updater would keep the lock alive after Drop.
    TFileLock(const fs::path& path, int operation) : FFd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        // LOCK_NB makes a lock that is already taken show up as Held() being false instead of
        // blocking the test.
        FHeld = FFd >= 0 && flock(FFd, operation | LOCK_NB) == 0;
    }
    ~TFileLock() { Drop(); }
    void Drop()
    {
        if (FFd >= 0)
            close(FFd);
        // Closing the only descriptor releases the lock; -1 lets the destructor call Drop again
        // without closing a number that may since have been reused.
        FFd = -1;
    }
    bool Held() const { return FHeld; }

private:
    int FFd;
    bool FHeld = false;
};

class UpdaterProgramTest : public testing::Test {
protected:
    UpdaterProgramTest()
    {
        for (const char* folder : {"program", "data", "config", "runtime", "elsewhere"})
            fs::create_directory(Work / folder);
        fs::permissions(Work / "runtime", fs::perms::owner_all);
        fs::copy_file(VX_UPDATER_PATH, Program / "Updater");
        WriteFile(Program / "Veltrix", StandIn("Veltrix"), fs::perms(0755));
        // Not executable on purpose: the mode 0755 that ExpectApplied finds must then come from
        // the updater.
        WriteFile(Program / "VeltrixU", StandIn("VeltrixU"), fs::perms(0600));
    }

    // A program that appends its own name, its arguments and its working folder to the mark.
    std::string StandIn(const std::string& name) const
    {
        // The name is fixed in the script's bytes, not taken from the file name. After the swap
        // the file Veltrix still writes "VeltrixU", which shows whose contents ran.
        return "#!/bin/sh\necho \"" + name + " [$*] $(pwd)\" >> '" + Mark().string() + "'\n";
    }

    fs::path Mark() const { return Work / "mark.txt"; }
    std::string Marks() const { return ReadFile(Mark()); }

    std::map<std::string, std::optional<std::string>> Environment() const
    {
        // HOME points to the otherwise empty folder "elsewhere", so a file written to a default
        // place under HOME would be noticed there.
        return {{"XDG_DATA_HOME", (Work / "data").string()},
                {"XDG_CONFIG_HOME", (Work / "config").string()},
                {"XDG_RUNTIME_DIR", (Work / "runtime").string()},
                {"HOME", (Work / "elsewhere").string()}};
    }

    // Started from another working folder, so that only its own folder can lead it.
    std::unique_ptr<TChildProcess> Start(const std::vector<std::string>& args = {})
    {
        const fs::path former = fs::current_path();
        // The working folder belongs to the whole process and is inherited by the child, so it is
        // changed just for the start and then put back.
        fs::current_path(Work / "elsewhere");
        auto child = std::make_unique<TChildProcess>((Program / "Updater").string(), args, Environment(),
                                                     (Work / "output.txt").string());
        fs::current_path(former);
        return child;
    }

    void ExpectEndedCleanly(TChildProcess& child)
    {
        ASSERT_TRUE(child.WaitForExit(RunBoundMs));
        EXPECT_EQ(child.ExitCode(), 0);
        EXPECT_EQ(ReadFile(Work / "output.txt"), "");
    }

    // Polled because the started program runs on its own and may write its mark after the updater
    // has exited.
    bool WaitForMark()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(RunBoundMs);
        while (Marks().empty()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    void ExpectApplied()
    {
        ASSERT_TRUE(WaitForMark());
        EXPECT_EQ(ReadFile(Program / "Veltrix"), StandIn("VeltrixU"));
        EXPECT_EQ(fs::status(Program / "Veltrix").permissions(), fs::perms(0755));
        EXPECT_FALSE(fs::exists(Program / "VeltrixU"));
        // The whole text is compared: one line means one start, the empty brackets mean no
        // arguments, and the path shows that the program folder was its working folder.
        EXPECT_EQ(Marks(), "VeltrixU [] " + Program.string() + "\n");
        EXPECT_EQ(ReadFile(Work / "data/Veltrix/update-result.txt"), "applied\n");
    }

    // Meant for the time when the updater is still held up; no outcome may have been written yet
    // either.
    void ExpectNotSwapped()
    {
        EXPECT_EQ(Marks(), "");
        EXPECT_TRUE(fs::exists(Program / "VeltrixU"));
        EXPECT_EQ(ReadFile(Program / "Veltrix"), StandIn("Veltrix"));
        EXPECT_FALSE(fs::exists(Work / "data/Veltrix/update-result.txt"));
    }

    TTempDir Work;
    fs::path Program = Work / "program";
};

TEST_F(UpdaterProgramTest, WithTheLockFreeItSwapsRegistersAndStartsTheNewProgramOnce)
{
    auto child = Start();
    ExpectEndedCleanly(*child);
    ExpectApplied();
    EXPECT_TRUE(fs::is_regular_file(Work / "data/mime/packages/halvex-vox.xml"));
    const std::string entry = ReadFile(Work / "data/applications/halvex-veltrix.desktop");
    EXPECT_NE(entry.find("Exec=\"" + (Program / "Veltrix").string() + "\" %f\n"), std::string::npos) << entry;
    EXPECT_NE(ReadFile(Work / "config/mimeapps.list").find("application/x-halvex-vox=halvex-veltrix.desktop\n"),
              std::string::npos);
    // Nothing but the registration's files, the outcome and the lock landed outside the program folder.
    EXPECT_TRUE(fs::is_empty(Work / "elsewhere"));
    EXPECT_TRUE(fs::exists(Work / "runtime/veltrix/VELTRIX.MUTEX"));
}

TEST_F(UpdaterProgramTest, TheSwapFollowsTheReleaseOfTheProgramsRunLock)
{
    // The lock sits on the program file itself. A shared one is enough to hold the updater back.
    TFileLock running(Program / "Veltrix", LOCK_SH);
    ASSERT_TRUE(running.Held());
    // The arguments given here must not reach the new program; ExpectApplied finds empty brackets.
    auto child = Start({"--ignored", "argument"});
    // That something does not happen cannot be polled for, so the test allows a fixed time in
    // which a premature swap would show.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    ExpectNotSwapped();
    running.Drop();
    ExpectEndedCleanly(*child);
    ExpectApplied();
}

TEST_F(UpdaterProgramTest, WhileTheMutexIsHeldElsewhereItWaitsAndDoesNothing)
{
    // The program's rule for its private folder names the same place.
    TScopedEnv runtime("XDG_RUNTIME_DIR", (Work / "runtime").string());
    // Opening creates the file but not its folder, and the fixture makes none, so this relies on
    // PrivateTempDir having put the folder in place.
    TFileLock other(fs::path(vx::PrivateTempDir()) / "VELTRIX.MUTEX", LOCK_EX);
    ASSERT_TRUE(other.Held());
    auto child = Start({"x"});
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ExpectNotSwapped();
    // The registration waits for the mutex as well, not just the swap.
    EXPECT_FALSE(fs::exists(Work / "data/mime"));
    EXPECT_TRUE(child->Running());
    other.Drop();
    ExpectEndedCleanly(*child);
    ExpectApplied();
}

// The lock is never dropped in this test, yet the updater finishes: when the folder is refused, it
// goes on without the mutex instead of waiting for it.
TEST_F(UpdaterProgramTest, ALockFolderOpenToOthersIsRefusedAndNoMutexIsWaitedFor)
{
    fs::create_directory(Work / "runtime/veltrix");
    // Set explicitly, because the mode given by create_directory depends on the umask.
    fs::permissions(Work / "runtime/veltrix", fs::perms(0755));
    TFileLock other(Work / "runtime/veltrix/VELTRIX.MUTEX", LOCK_EX);
    ASSERT_TRUE(other.Held());
    auto child = Start();
    ExpectEndedCleanly(*child);
    ExpectApplied();
}

TEST_F(UpdaterProgramTest, ALinkInPlaceOfTheNewProgramIsNeitherFollowedNorApplied)
{
    WriteFile(Work / "target", "keep", fs::perms(0600));
    fs::remove(Program / "VeltrixU");
    fs::create_symlink(Work / "target", Program / "VeltrixU");
    auto child = Start();
    ExpectEndedCleanly(*child);
    ASSERT_TRUE(WaitForMark());
    // The old program is started again, so a refused update still leaves the user with a running
    // one.
    EXPECT_EQ(Marks(), "Veltrix [] " + Program.string() + "\n");
    // The link itself goes with the update that was not applied; what it names stays.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Program / "VeltrixU")));
    EXPECT_EQ(ReadFile(Work / "target"), "keep");
    // A mode change made through the link would show here, since the target began with 0600.
    EXPECT_EQ(fs::status(Work / "target").permissions(), fs::perms(0600));
    EXPECT_EQ(ReadFile(Work / "data/Veltrix/update-result.txt"), "not applied: VeltrixU is not a regular file\n");
}

} // namespace
} // namespace vxtest
