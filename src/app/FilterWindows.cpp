/*
 * Creates the filter selector and the analogue filter dialog as children of the main window and
 * connects them through callbacks. The main window opens them through its show hooks; they reach
 * back through option callbacks to rescale parameter controls or queue register reads and writes.
 * Attach makes both and then enters them in the session's peers.
 */
#include "FilterWindows.h"

#include "mainwindow/ComQueue.h"
#include "mainwindow/MainWindow.h"
#include "params/ParamControl.h"
#include "tables/ProgramStrings.h"
#include "ui/LanguageTargets.h"
#include "ui/SessionPeers.h"

#include <string>

namespace vx {

namespace {

// Centred on the main window before its first showing; later the user's place stays.
void PlaceOverMainWindow(QWidget& window, const QWidget& mainWindow, bool& placed)
{
    if (placed)
        return;
    // The size must be settled before centring, since move sets the top left corner. With the main
    // window's centre at (800, 500) and a 400 by 300 window, whose own centre is (199, 149), it
    // goes to (601, 351).
    window.adjustSize();
    window.move(mainWindow.frameGeometry().center() - window.rect().center());
    placed = true;
}

TformFilterSelector* MakeSelector(TfrmVeltrix& mainWindow)
{
    TformFilterSelector::TOptions options;
    options.LoadFactorHint = std::string(ProgramString(8110));
    // The control is looked up at each call; a register that has none is passed over. Holding the
    // main window by reference works because the selector is its child.
    options.RescaleControl = [&mainWindow](int reg, double factor) {
        if (CParamControl* control = mainWindow.FindControlByRegister(reg))
            control->Rescale(factor);
    };
    auto* shown = new TformFilterSelector(options, &mainWindow);
    // The lambda is mutable because it keeps placed itself, from one opening to the next.
    mainWindow.FShowFilterSelector = [&mainWindow, shown, placed = false]() mutable {
        PlaceOverMainWindow(*shown, mainWindow, placed);
        shown->Open(mainWindow.Window());
    };
    AppendTexts(mainWindow.FDialogTexts, [shown](TLanguageTargets& targets) { shown->RegisterTexts(targets); });
    return shown;
}

TformAnalogFilters* MakeAnalogFilters(TfrmVeltrix& mainWindow)
{
    TformAnalogFilters::TOptions options;
    options.StringTable = [](int id) { return std::string(ProgramString(id)); };
    options.QueueWrite = [&mainWindow](int address, int reg, int value) {
        mainWindow.SessionQueue().QueueWriteRegister(address, reg, value, 2);
    };
    options.QueueRead = [&mainWindow](int address, int reg) {
        mainWindow.SessionQueue().QueueReadRegister(address, reg, -1, false, 2);
    };
    auto* shown = new TformAnalogFilters(options, &mainWindow);
    mainWindow.FShowAnalogFilters = [&mainWindow, shown, placed = false]() mutable {
        // The dialog works on copies of the window's motor state, so they are renewed at each
        // opening, before it shows.
        shown->FMainWindow = mainWindow.Window();
        shown->FMotorAddress = mainWindow.FMotorAddress;
        shown->FMotorFamily = mainWindow.FMotorFamily;
        shown->FOnline = mainWindow.FOnline;
        PlaceOverMainWindow(*shown, mainWindow, placed);
        shown->show();
        shown->raise();
    };
    return shown;
}

} // namespace

TFilterWindows TFilterWindows::Attach(TfrmVeltrix& mainWindow, TSessionPeers& peers)
{
    TFilterWindows windows;
    windows.Selector = MakeSelector(mainWindow);
    windows.AnalogFilters = MakeAnalogFilters(mainWindow);
    // Peers take plain pointers, while the QPointers returned turn null once the main window has
    // deleted the dialogs.
    peers.FilterSelector = windows.Selector.data();
    peers.AnalogFilters = windows.AnalogFilters.data();
    return windows;
}

} // namespace vx
