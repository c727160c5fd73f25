// The program reaches the simulated motor over UDP on 127.0.0.2 as a technician does it: on a
// virtual screen, Setup > COM port > Ethernet, then the motor's address picked from the IP
// address book with the keyboard. Judged from the frame log as the serial cases.
#include "E2eKit.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace vxtest;

constexpr int ToolBoundMs = 30000;

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A virtual X screen and the keyboard on it.
class TVirtualScreen {
public:
    explicit TVirtualScreen(const TTempDir& dir) : FDir(dir)
    {
        FServer = std::make_unique<TChildProcess>("Xvfb",
                                                  std::vector<std::string>{"-displayfd", "1", "-nolisten", "tcp",
                                                                           "-screen", "0", "1280x1024x24"},
                                                  std::map<std::string, std::optional<std::string>>{},
                                                  (FDir / "xvfb.out").string());
        // -displayfd writes the display number once the server takes clients.
        FReady = WaitUntil([&] {
            const std::string text = FileText(FDir / "xvfb.out");
            const auto digits = text.find_first_of("0123456789");
            if (digits == std::string::npos || text.find('\n', digits) == std::string::npos)
                return false;
            FDisplay = ":" + text.substr(digits, text.find_first_not_of("0123456789", digits) - digits);
            return true;
        }, ToolBoundMs);
    }

    bool Ready() const { return FReady; }
    const std::string& Display() const { return FDisplay; }

    // Runs xdotool to its end; its output, or nullopt when it failed.
    std::optional<std::string> Tool(const std::vector<std::string>& args)
    {
        const auto output = FDir / ("xdotool" + std::to_string(++FRuns) + ".out");
        TChildProcess tool("xdotool", args, {{"DISPLAY", FDisplay}}, output.string());
        if (!tool.WaitForExit(ToolBoundMs) || tool.ExitCode() != 0)
            return std::nullopt;
        return FileText(output);
    }

    // The number of windows mapped on the screen (a menu that opens adds one).
    int VisibleWindows()
    {
        const auto ids = Tool({"search", "--onlyvisible", "--name", ""});
        return ids ? static_cast<int>(std::count(ids->begin(), ids->end(), '\n')) : -1;
    }

private:
    const TTempDir& FDir;
    std::unique_ptr<TChildProcess> FServer;
    std::string FDisplay;
    bool FReady = false;
    int FRuns = 0;
};

TEST(E2eConnectUdp, AnAddressFromTheBookConnectsTheSmallServoOverUdp)
{
    const TConnectCase c = ConnectCases().front();
    ASSERT_EQ(c.Family, 0);
    TWholeProgram run(BuiltPrograms());
    TVirtualScreen screen(run.Dir());
    ASSERT_TRUE(screen.Ready()) << FileText(run.Dir() / "xvfb.out");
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
