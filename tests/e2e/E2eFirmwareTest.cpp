// A firmware update as a technician starts it, on a virtual screen: vxsim in its boot loader on a
// line without pacing (the bytes arrive as fast as the pseudo-terminal carries them), and the
// program, which finds no motor there, is told Updates > Update Firmware and writes the one
// container its dialog lists. Judged from the boot loader's replies in vxsim's frame log.
#include "ContainerBuilder.h"
#include "E2eKit.h"
#include "VirtualScreen.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using namespace vxtest;

constexpr int EraseReply = 0xA2;
constexpr int StatusReply = 0xA4;
constexpr int RunBoundMs = 120000;

int Sent(const std::vector<TFrameLogEntry>& log, int header)
{
    return static_cast<int>(
        std::count_if(log.begin(), log.end(), [&](const TFrameLogEntry& e) { return !e.Received && e.Command == header; }));
}

// The port's rate as the main window last had it: the loader starts from it.
class E2eFirmware : public testing::TestWithParam<int> {};

TEST_P(E2eFirmware, AMotorInItsBootLoaderOnAnUnpacedLineTakesTheFirmware)
{
    TWholeProgram run(BuiltPrograms());
    const auto settings = run.Dir() / "config" / "Halvex";
    std::filesystem::create_directories(settings);
    std::ofstream(settings / "Veltrix.conf") << "[General]\nComPort=int:0\nBaudrate=int:" << GetParam()
                                             << "\nLastGeneration=int:0\n";
    TVirtualScreen screen(run.Dir());
    ASSERT_TRUE(screen.Ready()) << screen.Output();
    ASSERT_TRUE(run.StartSim({"--boot", "0"})) << run.Output();
    // The dialog lists the containers of the user's data folder.
    const auto folder = run.Dir() / "data" / "Veltrix";
    std::filesystem::create_directories(folder);
    TContainerBuilder container;
    container.Header({.LoaderKind = 0, .Target = 0, .VersionWord = 0x0085, .Description = "Motor firmware"});
    container.Erase(3);
    container.CheckedFlashBlock(0x010000, std::vector<std::uint8_t>(256, 0x11));
    container.WriteTo(folder / "motor.vaf");
    run.StartProgram({{"DISPLAY", screen.Display()}, {"QT_QPA_PLATFORM", "xcb"}});

    // Updates > Update Firmware, Yes to the warning, then the row and Start.
    const auto window = screen.FindWindow("^Veltrix - ");
    ASSERT_TRUE(window) << run.Output() << "\nXvfb:\n" << screen.Output();
    ASSERT_TRUE(screen.Tool({"windowfocus", "--sync", *window}));
    ASSERT_TRUE(screen.Tool({"key", "alt+u"}));
    ASSERT_TRUE(screen.Tool({"key", "Return"}));
    const auto warning = screen.FindWindow("^Warning");
    ASSERT_TRUE(warning) << "no warning\n" << run.Output();
    // Under load a key can reach the screen before the new window holds the focus.
    ASSERT_TRUE(screen.Tool({"windowfocus", "--sync", *warning}));
    ASSERT_TRUE(screen.Tool({"key", "Return"}));
    const auto dialog = screen.FindWindow("^Firmware Update");
    ASSERT_TRUE(dialog) << run.Output();
    const std::string id = *dialog;
    ASSERT_TRUE(screen.Tool({"windowfocus", "--sync", id}));
    // The first row of the file list lies 52 pixels down the dialog.
    ASSERT_TRUE(screen.Tool({"mousemove", "--window", id, "60", "52", "click", "1"}));
    ASSERT_TRUE(screen.Tool({"key", "alt+s"}));

    // The line test's two statuses, the erase, then the block's two statuses.
    const bool written = run.WaitForLog(
        [](const auto& log) { return Sent(log, EraseReply) >= 1 && Sent(log, StatusReply) >= 4; }, RunBoundMs);
    const auto log = run.Log().Entries();
    EXPECT_TRUE(written) << "erase replies " << Sent(log, EraseReply) << ", status replies " << Sent(log, StatusReply)
                         << "\n" << run.Output();
    EXPECT_TRUE(run.Program()->Running()) << run.Output();
}

// 19200, 57600 and 115200 baud.
INSTANTIATE_TEST_SUITE_P(PortRates, E2eFirmware, testing::Values(1, 3, 4));

} // namespace
