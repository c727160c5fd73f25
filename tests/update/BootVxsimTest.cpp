// vxsim started in a boot loader: the loader's reads and the start command over its
// pseudo-terminal, and the refusal of a kind without a boot loader.
#include "ChildProcess.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "WaitUntil.h"
#include "link/MotorFraming.h"
#include "link/SerCom.h"
#include "update/VoxLoadCore.h"
#include "update/VoxLoadProtocol.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace vxtest;

std::string ReadText(const std::filesystem::path& file)
{
    // A file that does not exist yet reads as an empty text, so the polling below can start before
    // the child has written anything.
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(BootVxsim, StartsInItsBootLoaderAndRunsTheFirmwareAfterTheStartCommand)
{
    TTempDir dir;
    const auto output = dir / "out";
    TChildProcess sim(VX_VXSIM_PATH, {"--pty", "--boot", "2"}, {}, output.string());
    std::string path;
    ASSERT_TRUE(WaitUntil(
        [&] {
            // The path is taken once the newline is there, since a poll can catch the line half
            // written. For "pty /dev/pts/4" the newline is at 14, so the path is the 10 characters
            // from position 4.
            const std::string text = ReadText(output);
            const auto end = text.find('\n');
            if (text.rfind("pty ", 0) != 0 || end == std::string::npos)
                return false;
            path = text.substr(4, end - 4);
            return true;
        },
        20000))
        << ReadText(output);
    // The variable has to be set before the port is opened; its 9 is the port number given to
    // TSerCom below.
    TScopedEnv mapping("VELTRIX_COM9", path);

    auto port = std::make_unique<vx::TSerCom>(9, 19200, 10000, 0);
    port->Open();
    vx::TVoxLoadCore container;
    container.SetLoaderKind(2);
    vx::TVoxLoadProtocol protocol(container, vx::NoWindow, std::move(port));
    EXPECT_NO_THROW(protocol.GetBootVersion());
    // A read that fails would return 666 instead of throwing, so the 0 shows that the block came
    // with a good check.
    EXPECT_EQ(protocol.ReadMotorModel(), 0) << "a read with a sound check";
    protocol.SendCommand(7);

    // The motor answers its own protocol now (the read reply of register 1).
    vx::TMotorFraming frames(protocol.Port());
    int value = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            // Until the firmware answers, a read throws. That just means another poll, with stale
            // input cleared before the next try.
            try {
                protocol.Port().ClearInput();
                value = frames.ReadRegister(255, 1, 4);
                return true;
            } catch (...) {
                return false;
            }
        },
        20000));
    EXPECT_NE(value, 0);
}

TEST(BootVxsim, RefusesAKindWithoutBootLoader)
{
    TTempDir dir;
    const auto output = dir / "out";
    TChildProcess sim(VX_VXSIM_PATH, {"--pty", "--boot", "6"}, {}, output.string());
    ASSERT_TRUE(sim.WaitForExit(20000));
    EXPECT_EQ(sim.ExitCode(), 2);
    // A backward search from position 0 can match only there, so this tests how the output begins.
    EXPECT_EQ(ReadText(output).rfind("vxsim: --boot", 0), 0u) << ReadText(output);
}

} // namespace
