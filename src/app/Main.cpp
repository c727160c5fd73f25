// The Veltrix program: a guarded application around the main window and its session.
#include "filters/AnalogFilters.h"
#include "filters/FilterSelector.h"
#include "legacy/qt/PaletteSystemColors.h"
#include "mainwindow/ComQueue.h"
#include "mainwindow/MainWindow.h"
#include "modules/ModulePages.h"
#include "params/ParamControl.h"
#include "platform/Messages.h"
#include "platform/qt/ComPortSettings.h"
#include "platform/qt/DesignFont.h"
#include "platform/qt/GuardedApplication.h"
#include "tables/FamilyTables.h"
#include "tables/ProgramStrings.h"
#include "ui/LanguageTargets.h"

#include <memory>
#include <string>

int main(int argc, char** argv)
{
    // The first argument is a setup file to open once the window runs.
    const std::string fileName = argc > 1 ? argv[1] : "";
    vx::TGuardedApplication app(argc, argv);
    QCoreApplication::setApplicationName("Veltrix");
    QApplication::setApplicationDisplayName("Veltrix");
    vx::UseDesignFont();
    // Pictures resolve the system colours from the palette in use when they are loaded.
    vx::UsePaletteSystemColors();
    // COMn paths from the settings section "ComPorts" (VELTRIX_COMn still overrides them).
    vx::InstallComPortSettings();

    // Declared first, so that the window goes before its module pages and its filter selector
    // on every way out.
    std::unique_ptr<vx::TformFilterSelector> filterSelector;
    std::unique_ptr<vx::TformAnalogFilters> analogFilters;
    std::unique_ptr<vx::TModulePages> modulePages;
    std::unique_ptr<vx::TfrmVeltrix> mainWindow;
    if (!vx::TGuardedApplication::StartUpGuarded([&] {
            mainWindow = std::make_unique<vx::TfrmVeltrix>(vx::TfrmVeltrix::TSessionOptions{});
            vx::TformFilterSelector::TOptions filterOptions;
            filterOptions.LoadFactorHint = std::string(vx::ProgramString(8110));
            filterOptions.RescaleControl = [&](int reg, double factor) {
                if (vx::CParamControl* control = mainWindow->FindControlByRegister(reg))
                    control->Rescale(factor);
            };
            filterSelector = std::make_unique<vx::TformFilterSelector>(filterOptions);
            mainWindow->FShowFilterSelector = [&] { filterSelector->Open(mainWindow->Window()); };
            mainWindow->FDialogTexts = [&](vx::TLanguageTargets& targets) { filterSelector->RegisterTexts(targets); };
            vx::TformAnalogFilters::TOptions analogOptions;
            analogOptions.StringTable = [](int id) { return std::string(vx::ProgramString(id)); };
            analogOptions.QueueWrite = [&](int address, int reg, int value) {
                mainWindow->SessionQueue().QueueWriteRegister(address, reg, value, 2);
            };
            analogOptions.QueueRead = [&](int address, int reg) {
                mainWindow->SessionQueue().QueueReadRegister(address, reg, -1, false, 2);
            };
            analogFilters = std::make_unique<vx::TformAnalogFilters>(analogOptions);
            mainWindow->FShowAnalogFilters = [&] {
                analogFilters->FMainWindow = mainWindow->Window();
                analogFilters->FMotorAddress = mainWindow->FMotorAddress;
                analogFilters->FMotorFamily = mainWindow->FMotorFamily;
                analogFilters->FOnline = mainWindow->FOnline;
                if (analogFilters->isVisible())
                    analogFilters->raise();
                else
                    analogFilters->show();
            };
            vx::TSessionPeers peers;
            peers.FilterSelector = filterSelector.get();
            peers.AnalogFilters = analogFilters.get();
            // The module pages join the window before its first family switch.
            modulePages = vx::TModulePages::Attach(*mainWindow, peers);
            mainWindow->SetFamilyTables(vx::FamilyParamLists);
            mainWindow->SetTextSources({}, [](int id) { return std::string(vx::ProgramString(id)); });
            mainWindow->show();
            mainWindow->StartUp(fileName);
        }))
        return vx::TGuardedApplication::StartUpFailed;

    const int exitCode = app.exec();
    // The session ends (threads, then the settings) before messaging goes.
    mainWindow.reset();
    modulePages.reset();
    filterSelector.reset();
    analogFilters.reset();
    vx::ShutdownMessaging();
    return exitCode;
}
