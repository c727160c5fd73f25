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

std::unique_ptr<TformFilterSelector> MakeSelector(TfrmVeltrix& mainWindow)
{
    TformFilterSelector::TOptions options;
    options.LoadFactorHint = std::string(ProgramString(8110));
    options.RescaleControl = [&mainWindow](int reg, double factor) {
        if (CParamControl* control = mainWindow.FindControlByRegister(reg))
            control->Rescale(factor);
    };
    auto selector = std::make_unique<TformFilterSelector>(options);
    TformFilterSelector* shown = selector.get();
    mainWindow.FShowFilterSelector = [&mainWindow, shown] { shown->Open(mainWindow.Window()); };
    AppendTexts(mainWindow.FDialogTexts, [shown](TLanguageTargets& targets) { shown->RegisterTexts(targets); });
    return selector;
}

std::unique_ptr<TformAnalogFilters> MakeAnalogFilters(TfrmVeltrix& mainWindow)
{
    TformAnalogFilters::TOptions options;
    options.StringTable = [](int id) { return std::string(ProgramString(id)); };
    options.QueueWrite = [&mainWindow](int address, int reg, int value) {
        mainWindow.SessionQueue().QueueWriteRegister(address, reg, value, 2);
    };
    options.QueueRead = [&mainWindow](int address, int reg) {
        mainWindow.SessionQueue().QueueReadRegister(address, reg, -1, false, 2);
    };
    auto dialog = std::make_unique<TformAnalogFilters>(options);
    TformAnalogFilters* shown = dialog.get();
    mainWindow.FShowAnalogFilters = [&mainWindow, shown] {
        shown->FMainWindow = mainWindow.Window();
        shown->FMotorAddress = mainWindow.FMotorAddress;
        shown->FMotorFamily = mainWindow.FMotorFamily;
        shown->FOnline = mainWindow.FOnline;
        if (shown->isVisible())
            shown->raise();
        else
            shown->show();
    };
    return dialog;
}

} // namespace

TFilterWindows TFilterWindows::Attach(TfrmVeltrix& mainWindow, TSessionPeers& peers)
{
    TFilterWindows windows;
    windows.Selector = MakeSelector(mainWindow);
    windows.AnalogFilters = MakeAnalogFilters(mainWindow);
    peers.FilterSelector = windows.Selector.get();
    peers.AnalogFilters = windows.AnalogFilters.get();
    return windows;
}

} // namespace vx
