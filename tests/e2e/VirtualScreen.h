#pragma once
// A virtual X screen (Xvfb) for the whole-program cases that must work a window with the
// keyboard, and xdotool on it.
#include "ChildProcess.h"
#include "TempDir.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vxtest {

class TVirtualScreen {
public:
    static constexpr int ToolBoundMs = 30000;
    // Displays are tried from FirstDisplay plus the process id modulo DisplaySpread upwards.
    static constexpr int FirstDisplay = 200;
    static constexpr int DisplaySpread = 400;
    static constexpr int DisplayAttempts = 50;

    // The server's output goes to xvfb.out in the folder.
    explicit TVirtualScreen(const TTempDir& dir);

    bool Ready() const { return FReady; }
    const std::string& Display() const { return FDisplay; }
    // The server's output, for the message of a failed check.
    std::string Output() const;

    // Runs xdotool to its end; its output, or nullopt when it failed.
    std::optional<std::string> Tool(const std::vector<std::string>& args);
    // The id of the first mapped window whose name matches, once one is there; nullopt when none
    // came within the bound. A search fails outright when a window goes away while it looks, so
    // it is asked again rather than with --sync.
    std::optional<std::string> FindWindow(const std::string& namePattern, int boundMs = ToolBoundMs);
    // The number of windows mapped on the screen (a menu that opens adds one).
    int VisibleWindows();

private:
    const TTempDir& FDir;
    std::unique_ptr<TChildProcess> FServer;
    std::string FDisplay;
    bool FReady = false;
    int FRuns = 0;
};

} // namespace vxtest
