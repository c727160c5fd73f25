// The test kit's child processes end with the process that started them, also when it dies
// without stopping them (a crashed or killed test program).
#include "ChildProcess.h"
#include "TempDir.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace {

// Running and not a zombie.
bool ProcessAlive(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, name, state;
    return stat >> pidText >> name >> state && state != "Z" && state != "X";
}

TEST(ChildProcess, AChildEndsWhenTheProcessThatStartedItDies)
{
    vxtest::TTempDir folder;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t starter = fork();
    ASSERT_GE(starter, 0);
    if (starter == 0) {
        // The starter dies at once, without the destructor that would stop the child.
        auto* child = new vxtest::TChildProcess("sleep", {"30"}, {}, (folder.Path() / "out.txt").string());
        const pid_t pid = child->Pid();
        (void)!write(pipeFds[1], &pid, sizeof pid);
        _exit(0);
    }
    close(pipeFds[1]);
    pid_t child = -1;
    ASSERT_EQ(read(pipeFds[0], &child, sizeof child), static_cast<ssize_t>(sizeof child));
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(starter, &status, 0), starter);
    EXPECT_TRUE(vxtest::WaitUntil([&] { return !ProcessAlive(child); }, 10000)) << "child " << child << " still runs";
    if (ProcessAlive(child))
        kill(child, SIGKILL);
}

} // namespace
