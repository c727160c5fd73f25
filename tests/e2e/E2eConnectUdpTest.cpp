// The program reaches the simulated motor over UDP on 127.0.0.2 as a technician does it: on a
// virtual screen, Setup > COM port > Ethernet, then the motor's address picked from the IP
// address book with the keyboard. Judged from the frame log as the serial cases.
#include "E2eKit.h"
#include "VirtualScreen.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace vxtest;

constexpr int ToolBoundMs = TVirtualScreen::ToolBoundMs;

TEST(E2eConnectUdp, AnAddressFromTheBookConnectsTheSmallServoOverUdp)
{
    const TConnectCase c = ConnectCases().front();
    ASSERT_EQ(c.Family, 0);
    TWholeProgram run(BuiltPrograms());
    TVirtualScreen screen(run.Dir());
    ASSERT_TRUE(screen.Ready()) << screen.Output();
    ASSERT_TRUE(run.StartSim({}, TWholeProgram::TLine::Udp)) << run.Output();
    // The technician's address book holds the motor.
    const auto book = run.Dir() / "config" / "Halvex";
    std::filesystem::create_directories(book);
    std::ofstream(book / "IPaddresses.IP") << "127.0.0.2\r\n";
    std::ofstream(book / "IPAlias.IP") << "sim\r\n";
    run.StartProgram({{"DISPLAY", screen.Display()}, {"QT_QPA_PLATFORM", "xcb"}});

    const auto window = screen.Tool({"search", "--sync", "--onlyvisible", "--name", "^Veltrix - "});
    ASSERT_TRUE(window && !window->empty()) << run.Output();
    const std::string id = window->substr(0, window->find('\n'));
    ASSERT_TRUE(screen.Tool({"windowfocus", "--sync", id}));
    const int windows = screen.VisibleWindows();
    // Setup, then its first item COM port opens a menu each; Ethernet is the first port.
    ASSERT_TRUE(screen.Tool({"key", "alt+s"}));
    ASSERT_TRUE(WaitUntil([&] { return screen.VisibleWindows() > windows; }, ToolBoundMs)) << "no Setup menu";
    ASSERT_TRUE(screen.Tool({"key", "Right"}));
    ASSERT_TRUE(WaitUntil([&] { return screen.VisibleWindows() > windows + 1; }, ToolBoundMs)) << "no port menu";
    ASSERT_TRUE(screen.Tool({"key", "Return"}));
    ASSERT_TRUE(WaitUntil([&] { return screen.VisibleWindows() == windows; }, ToolBoundMs)) << "the menus stay";
    // From the port box to the address box, and its first entry.
    ASSERT_TRUE(screen.Tool({"key", "Tab", "Down"}));

    const bool done = run.WaitForLog([&](const auto& log) { return ConnectDone(log, c); }, ConnectBoundMs);
    const auto log = run.Log().Entries();
    EXPECT_TRUE(done) << log.size() << " log lines\n" << run.Output();
    EXPECT_EQ(ConnectFaults(log, c), "");
    EXPECT_TRUE(run.Program()->Running()) << run.Output();
}

} // namespace
