/*
 * Checks which boot rate, sync bytes and wake command a loader takes for its kind, target and
 * module type. One test sets the kind directly on a bare loader core, the other reaches the same
 * choice by loading a container.
 */
#include "ContainerFixture.h"

namespace {

// The first three members are the inputs, the other four the settings expected from them.
struct SKindCase {
    int Kind, Target, ModuleType;
    int Baud, Sync, Reply, Enter;
};

// Members not set by a kind keep what they held before.
constexpr int Kept = -7;

TEST(LoaderKind, BootSettingsByKindTargetAndModule)
{
    const SKindCase cases[] = {
        {0, 0, 0, 57600, 0x4C, 0x5A, 0x56},
        {1, 1, 0, 38400, 0x5C, 0x4A, 0x33},
        {1, 1, 4, 38400, 0x5C, 0x4A, 0x60},
        {1, 4, 0, 38400, 0x5C, 0x4A, 0x60},
        {1, 4, 1, 38400, 0x5C, 0x4A, 0x33},
        {1, 2, 0, 38400, 0x5C, 0x4A, 0x42},
        {1, 3, 0, 38400, 0x5C, 0x4A, 0},
        {2, 0, 0, 19200, 0x6C, 0x6A, 0x57},
        {3, 3, 0, 19200, 0x7C, 0x7A, 0x21},
        {3, 5, 0, 19200, 0x7C, 0x7A, 0x71},
        {3, 6, 0, 19200, 0x7C, 0x7A, 0x81},
        {3, 4, 0, 19200, 0x7C, 0x7A, Kept},
        {4, 0, 0, 19200, 0x8C, 0x8A, 0x57},
        {5, 0, 0, 19200, 0x7C, 0x7A, 0x57},
        {6, 6, 0, 115200, Kept, Kept, Kept},
        {7, 0, 0, 19200, 0x7C, 0x7A, 0x57},
        {8, 8, 0, 19200, 0, 0, 0},
        {9, 0, 0, 19200, 0x7C, 0x7A, 0x57},
        {65535, 3, 0, 19200, 0x7C, 0x7A, 0x57},
    };
    for (const SKindCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.Kind << " target " << c.Target << " module " << c.ModuleType);
        vx::TVoxLoadCore loader;
        // The filler is negative, so a member left alone differs from one set to 0: kind 3 with
        // target 4 keeps its wake command, kind 8 clears it.
        loader.FBootBaud = loader.FSyncByte = loader.FSyncReply = loader.FEnterBootCommand = Kept;
        // Target and module type have to be set first, since SetLoaderKind chooses by them.
        loader.FTarget = c.Target;
        loader.FModuleType = c.ModuleType;
        loader.SetLoaderKind(c.Kind);
        EXPECT_EQ(loader.FLoaderKind, c.Kind);
        EXPECT_EQ(loader.FBootBaud, c.Baud);
        EXPECT_EQ(loader.FSyncByte, c.Sync);
        EXPECT_EQ(loader.FSyncReply, c.Reply);
        EXPECT_EQ(loader.FEnterBootCommand, c.Enter);
    }
}

TEST_F(ContainerTest, LoadPicksTheWakeCommandOfTheFittedModule)
{
    const vxtest::SHeaderSpec rx{.LoaderKind = 1, .Target = 1, .VersionWord = 0x0120, .Description = "Rx"};
    FLoader.FModuleType = 4;
    ASSERT_EQ(Load(vxtest::TContainerBuilder().Header(rx)), "");
    EXPECT_EQ(FLoader.FBootBaud, 38400);
    EXPECT_EQ(FLoader.FEnterBootCommand, 0x60);
    // The same container loaded again must replace the earlier choice, 0x60, and not keep it.
    FLoader.FModuleType = 1;
    ASSERT_EQ(Load(vxtest::TContainerBuilder().Header(rx)), "");
    EXPECT_EQ(FLoader.FEnterBootCommand, 0x33);
}

} // namespace
