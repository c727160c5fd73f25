// The program holds the run lock on its program file for as long as it runs: the updater's
// exclusive attempt fails until the program has ended.
#include "E2eKit.h"
#include "LockProbe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace vxtest;

constexpr int StartBoundMs = 60000;

TEST(E2eRunLock, AnExclusiveAttemptOnTheProgramFileFailsUntilTheProgramHasEnded)
{
    TWholeProgram run(BuiltPrograms());
    const std::filesystem::path folder = run.Dir() / "program";
    std::filesystem::create_directories(folder);
    const std::string program = (folder / "Veltrix").string();
    // A file of its own rather than a link to the built program: every other Veltrix that
    // the tests run beside this one holds its shared lock on the built program.
    std::ofstream(program) << "program file stand-in\n";
    ASSERT_TRUE(ExclusiveAttemptSucceeds(program));

    run.StartProgram({{"VELTRIX_PROGRAM_DIR", folder.string()}});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(StartBoundMs);
    bool locked = false;
    while (!locked && std::chrono::steady_clock::now() < deadline && run.Program()->Running()) {
        locked = !ExclusiveAttemptSucceeds(program);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(locked) << run.Output();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(run.Program()->Running()) << run.Output();
    EXPECT_FALSE(ExclusiveAttemptSucceeds(program));
    run.Program()->Stop();
    EXPECT_TRUE(ExclusiveAttemptSucceeds(program));
}

} // namespace
