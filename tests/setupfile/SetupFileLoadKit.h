#pragma once
// The load tests' setup files: lines written as a file, and the wait for a load's writes.
#include "MainWindowTestKit.h"
#include "WaitUntil.h"
#include "mainwindow/MainWindow.h"

#include <QEvent>
#include <QObject>
#include <QTimer>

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

// Notes the window's progress each time its progress timer fires: the timer runs only at 100 %
// and clears the progress, which a lagging event loop can do before the next look at it.
class TProgressTimerWatch : public QObject {
public:
    TProgressTimerWatch(vx::TfrmVeltrix& window, int& highest) : FWindow(window), FHighest(highest)
    {
        if (window.tiProgress)
            window.tiProgress->installEventFilter(this);
    }
    ~TProgressTimerWatch() override
    {
        if (FWindow.tiProgress)
            FWindow.tiProgress->removeEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            FHighest = std::max(FHighest, FWindow.FProgressPercent);
        return false;
    }

private:
    vx::TfrmVeltrix& FWindow;
    int& FHighest;
};

// Waits until the ring has drained and the write progress reached 100 %; the highest progress
// seen.
inline int WaitLoadWritten(vx::TfrmVeltrix& window)
{
    int highest = -1;
    const TProgressTimerWatch watch(window, highest);
    WaitUntil([&] {
        highest = std::max(highest, window.FProgressPercent);
        return window.Link()->IsQueueEmpty() && highest == 100;
    }, 60000);
    Drain();
    return highest;
}

} // namespace vxtest
