#include "VirtualScreen.h"

#include "WaitUntil.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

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
    FServer = std::make_unique<TChildProcess>("Xvfb",
                                              std::vector<std::string>{"-displayfd", "1", "-nolisten", "tcp", "-screen",
                                                                       "0", "1280x1024x24"},
                                              std::map<std::string, std::optional<std::string>>{},
                                              (FDir / "xvfb.out").string());
    // -displayfd writes the display number on a line of its own once the server takes clients.
    // The server's messages share the file, and one that a display is taken ("Server is already
    // active for display 0") has digits of its own.
    FReady = WaitUntil([&] {
        std::istringstream lines(ScreenFileText(FDir / "xvfb.out"));
        for (std::string line; std::getline(lines, line);) {
            if (lines.eof())
                return false;  // not yet ended by its newline
            if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) {
                FDisplay = ":" + line;
                return true;
            }
        }
        return false;
    }, ToolBoundMs);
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
