// Starting and stopping the updater of the program folder, with a stand-in that records how it
// was started and then waits.
#include "TempDir.h"
#include "WaitUntil.h"
#include "WebServerFixture.h"

#include "web/UpdaterProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <sstream>
#include <unistd.h>

namespace vxtest {
namespace {

namespace fs = std::filesystem;

// An upper bound for polling; a wait ends as soon as its condition holds.
constexpr int StartBoundMs = 30000;

std::string ProcFile(pid_t pid, const std::string& name)
{
    return ReadWholeFile("/proc/" + std::to_string(pid) + "/" + name);
}

// The session id: the sixth field of /proc/<pid>/stat.
std::string SessionOf(pid_t pid)
{
    // The program name stands in brackets and may itself hold blanks or brackets, so the split
    // starts after the last ')'. From "42 (sleep) S 1 42 42" that leaves "S 1 42 42", whose fourth
    // field is the session.
    const std::string stat = ProcFile(pid, "stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 1));
    std::string state, parent, group, session;
    fields >> state >> parent >> group >> session;
    return session;
}

TEST(UpdaterProcessTest, StartsDetachedWithNothingInheritedAndStops)
{
    TTempDir work;
    const std::string program = (work.Path() / "program").string();
    fs::create_directories(program);
    WriteWholeFile(program + "/Updater",
                   "#!/bin/sh\n{ echo \"args=$#\"; echo \"cwd=$(pwd)\"; } > started.txt\nexec sleep 30\n");
    fs::permissions(program + "/Updater", fs::perms::owner_all);
    // A descriptor the program left inheritable.
    const int leaked = open((work.Path() / "leak").c_str(), O_CREAT | O_WRONLY, 0600);
    // A number below 3 would be one of the standard descriptors, which the updater gets anew, and
    // the check for leaks would prove nothing.
    ASSERT_GE(leaked, 3);

    vx::TUpdaterProcess updater;
    // Kept to show that the updater's change of folder does not move the calling process.
    const fs::path before = fs::current_path();
    updater.Start(program);
    ASSERT_TRUE(updater.Running());
    // Taken now because the last check needs the id after Stop.
    const pid_t pid = updater.Pid();
    // The name turns to "sleep" only at the script's exec, and by then started.txt is written in
    // full. Reading it earlier could find it missing or half done.
    ASSERT_TRUE(WaitUntil([&] { return ProcFile(pid, "comm") == "sleep\n"; }, StartBoundMs));
    // The path is made canonical because the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(ReadWholeFile(program + "/started.txt"), "args=0\ncwd=" + fs::canonical(program).string() + "\n");
    EXPECT_EQ(SettledDescriptors(pid, StartBoundMs),
              (std::vector<std::string>{"0 -> /dev/null", "1 -> /dev/null", "2 -> /dev/null"}));
    // A session id equal to the process id means that the updater leads a session of its own.
    EXPECT_EQ(SessionOf(pid), std::to_string(pid));
    EXPECT_EQ(fs::current_path(), before);
    close(leaked);

    updater.Stop();
    EXPECT_FALSE(updater.Running());
    // Signal 0 only asks whether the process exists. An ended child that nobody has waited for
    // would still answer 0, so -1 also shows that Stop collected it.
    EXPECT_EQ(kill(pid, 0), -1);
}

TEST(UpdaterProcessTest, AMissingOrUnrunnableUpdaterIsAStartFailure)
{
    TTempDir work;
    const std::string program = work.Str();
    auto expectFailure = [&](const std::string& folder) {
        vx::TUpdaterProcess updater;
        try {
            updater.Start(folder);
            ADD_FAILURE() << "started";
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), "Could not start updater");
        }
        EXPECT_FALSE(updater.Running());
    };
    expectFailure(program);
    WriteWholeFile(program + "/Updater", "not runnable");
    // With no execute bit at all the start fails even for root, so the result does not depend on
    // who runs the tests.
    fs::permissions(program + "/Updater", fs::perms::owner_read | fs::perms::owner_write);
    expectFailure(program);
    // A folder that is not an absolute path ends in the same error.
    expectFailure("relative");
}

} // namespace
} // namespace vxtest
