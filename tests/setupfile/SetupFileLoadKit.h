#pragma once
// The load tests' setup files: lines written as a file, and the wait for a load's writes.
#include "MainWindowTestKit.h"
#include "WaitUntil.h"
#include "mainwindow/MainWindow.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vxtest {

// Each line ended with CR LF, as the program writes them.
inline void WriteSetupLines(const std::filesystem::path& path, const std::vector<std::string>& lines)
{
    std::ofstream out(path, std::ios::binary);
    for (const std::string& l : lines)
        out << l << "\r\n";
}

// Waits until the ring has drained and the write progress reached 100 %; the highest progress
// seen.
inline int WaitLoadWritten(vx::TfrmVeltrix& window)
{
    int highest = -1;
    WaitUntil([&] {
        highest = std::max(highest, window.FProgressPercent);
        return window.Link()->IsQueueEmpty() && highest == 100;
    }, 60000);
    Drain();
    return highest;
}

} // namespace vxtest
