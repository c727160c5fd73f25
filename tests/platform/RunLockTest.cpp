// The program's run lock: held shared while the object lives, never inherited by a child, and
// nothing held for a missing file.
#include "platform/RunLock.h"

#include "ChildProcess.h"
#include "LockProbe.h"
#include "TempDir.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using vxtest::ExclusiveAttemptSucceeds;

class RunLockTest : public testing::Test {
protected:
    RunLockTest() { std::ofstream(Program) << "program"; }
    vxtest::TTempDir Folder;
    std::string Program = (Folder / "Veltrix").string();
};

TEST_F(RunLockTest, AnExclusiveAttemptFailsWhileTheLockIsHeldAndSucceedsAfter)
{
    vx::TRunLock lock = vx::HoldRunLock(Program);
    ASSERT_TRUE(lock.Held());
    EXPECT_FALSE(ExclusiveAttemptSucceeds(Program));
    // A second holder shares it.
    vx::TRunLock second = vx::HoldRunLock(Program);
    EXPECT_TRUE(second.Held());
    vx::TRunLock moved = std::move(lock);
    EXPECT_FALSE(lock.Held());
    second.Release();
    EXPECT_FALSE(ExclusiveAttemptSucceeds(Program));
    moved.Release();
    EXPECT_TRUE(ExclusiveAttemptSucceeds(Program));
}

TEST_F(RunLockTest, AChildStartedWhileTheLockIsHeldDoesNotKeepIt)
{
    vx::TRunLock lock = vx::HoldRunLock(Program);
    ASSERT_TRUE(lock.Held());
    vxtest::TChildProcess child("sleep", {"30"}, {}, (Folder / "out.txt").string());
    lock.Release();
    // The child may not have reached its exec yet: until then it shares the descriptor.
    EXPECT_TRUE(vxtest::WaitUntil([&] { return ExclusiveAttemptSucceeds(Program); }, 10000));
    EXPECT_TRUE(child.Running());
}

TEST_F(RunLockTest, NothingIsHeldForAMissingFile)
{
    EXPECT_FALSE(vx::HoldRunLock((Folder / "none").string()).Held());
}

} // namespace
