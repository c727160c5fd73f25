#include "VirtualScreen.h"

#include "WaitUntil.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

namespace vxtest {

namespace {

std::string ScreenFileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TVirtualScreen::TVirtualScreen(const TTempDir& dir) : FDir(dir)
{
    // Each test runs in a network of its own, where every server asked to choose (-displayfd)
    // takes display 0; their keymaps and socket files in /tmp then collide. A display named
    // outright takes the machine-wide lock file first, so a number another test holds is refused
    // and the next one tried. Without -noreset the server resets whenever its last client leaves
    // (each xdotool run), and refuses a program that connects in that moment.
    const int first = FirstDisplay + static_cast<int>(getpid() % DisplaySpread);
    for (int attempt = 0; attempt < DisplayAttempts && !FReady; ++attempt) {
        const int number = first + attempt;
        if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
            continue;
        FDisplay = ":" + std::to_string(number);
        FServer = std::make_unique<TChildProcess>("Xvfb",
                                                  std::vector<std::string>{FDisplay, "-noreset", "-nolisten", "tcp", "-screen",
                                                                           "0", "1280x1024x24"},
                                                  std::map<std::string, std::optional<std::string>>{},
                                                  (FDir / "xvfb.out").string());
        FReady = WaitUntil([&] { return !FServer->Running() || Tool({"getdisplaygeometry"}).has_value(); }, ToolBoundMs)
                 && FServer->Running();
    }
}

std::string TVirtualScreen::Output() const
{
    return ScreenFileText(FDir / "xvfb.out");
}

std::optional<std::string> TVirtualScreen::Tool(const std::vector<std::string>& args)
{
    const auto output = FDir / ("xdotool" + std::to_string(++FRuns) + ".out");
    TChildProcess tool("xdotool", args, {{"DISPLAY", FDisplay}}, output.string());
    if (!tool.WaitForExit(ToolBoundMs) || tool.ExitCode() != 0)
        return std::nullopt;
    return ScreenFileText(output);
}

std::optional<std::string> TVirtualScreen::FindWindow(const std::string& namePattern, int boundMs)
{
    std::optional<std::string> id;
    WaitUntil([&] {
        const auto ids = Tool({"search", "--onlyvisible", "--name", namePattern});
        if (!ids || ids->empty())
            return false;
        id = ids->substr(0, ids->find('\n'));
        return true;
    }, boundMs);
    return id;
}

int TVirtualScreen::VisibleWindows()
{
    const auto ids = Tool({"search", "--onlyvisible", "--name", ""});
    return ids ? static_cast<int>(std::count(ids->begin(), ids->end(), '\n')) : -1;
}

} // namespace vxtest
