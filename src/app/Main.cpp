// The Veltrix program: a guarded application around the main window and its session.
#include "FilterWindows.h"
#include "pictures/qt/PaletteSystemColors.h"
#include "mainwindow/MainWindow.h"
#include "modules/ModulePages.h"
#include "plov/gui/CalculatorDialogs.h"
#include "plov/gui/PlovWare.h"
#include "plov/gui/PlovWareCalculator.h"
#include "plov/gui/ProgrammingForms.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/RunLock.h"
#include "platform/qt/ComPortSettings.h"
#include "platform/qt/DesignFont.h"
#include "platform/qt/DesignStyle.h"
#include "platform/qt/GuardedApplication.h"
#include "platform/Windows1252.h"
#include "scope/gui/Scope.h"
#include "setupfile/SetupFiles.h"
#include "tables/FamilyTables.h"
#include "tables/ProgramStrings.h"
#include "web/HandOverNames.h"

#include <memory>
#include <string>

int main(int argc, char** argv)
{
    // Held for the whole run: an updater swaps the program file only once nobody runs it.
    const vx::TRunLock running = vx::HoldRunLock(vx::ProgramDir() + "/" + vx::ProgramFileName);
    // The first argument is a setup file to open once the window runs.
    const std::string fileName = argc > 1 ? argv[1] : "";
    vx::TGuardedApplication app(argc, argv);
    QCoreApplication::setApplicationName("Veltrix");
    QApplication::setApplicationDisplayName("Veltrix");
    vx::UseDesignFont();
    vx::UseDesignStyle();
    // Pictures resolve the system colours from the palette in use when they are loaded.
    vx::UsePaletteSystemColors();
    // COMn paths from the settings section "ComPorts" (VELTRIX_COMn still overrides them).
    vx::InstallComPortSettings();

    // Declared first, so that the window goes before its module pages, its filter windows and the
    // forms it docked on every way out. The scope window is the main window's child and goes with
    // it, after the session's end has saved the sample setup through it.
    vx::TQtMessageBoxes boxes;
    std::unique_ptr<vx::TProgrammingForms> programming;
    vx::TFilterWindows filterWindows;
    std::unique_ptr<vx::TModulePages> modulePages;
    std::unique_ptr<vx::TSetupFiles> setupFiles;
    std::unique_ptr<vx::TfrmVeltrix> mainWindow;
    if (!vx::TGuardedApplication::StartUpGuarded([&] {
            // The main window first: the forms read the settings it opened.
            mainWindow = std::make_unique<vx::TfrmVeltrix>(vx::TfrmVeltrix::TSessionOptions{});
            programming = std::make_unique<vx::TProgrammingForms>(boxes, *mainWindow->Registry());
            // The calculator shows its debug page while the window's "View Hidden pages" is checked.
            programming->CalculatorDialogs().Calculator().SetHiddenPagesQuery(
                [&] { return mainWindow->tbViewHidden && mainWindow->tbViewHidden->isChecked(); });
            vx::TSessionPeers peers;
            peers.Boxes = &boxes;
            peers.ProgramEditor = &programming->Editor();
            mainWindow->SetDialogTexts([&](vx::TLanguageTargets& targets) { programming->RegisterTexts(targets); });
            // The printed listing is headed by the window's setup file.
            programming->Editor().SetSetupFileSource([&] { return mainWindow->FileName(); });
            // These add their texts after those set before.
            filterWindows = vx::TFilterWindows::Attach(*mainWindow, peers);
            vx::TfrmScope* scope = vx::TfrmScope::Create(*mainWindow, boxes, mainWindow->FDialogTexts);
            peers.Scope = scope;
            // The module pages join the window before its first family switch.
            modulePages = vx::TModulePages::Attach(*mainWindow, peers);
            setupFiles = vx::TSetupFiles::Attach(*mainWindow, modulePages.get());
            // The scope's sets record the setup lines of the moment, as the GUI shows texts.
            scope->SetSetupLinesSource([files = setupFiles.get()] {
                std::vector<std::string> lines;
                files->GetSetupLines(lines);
                for (std::string& line : lines)
                    line = vx::DecodeWindows1252(line);
                return lines;
            });
            mainWindow->SetFamilyTables(vx::FamilyParamLists);
            mainWindow->SetTextSources({}, [](int id) { return std::string(vx::ProgramString(id)); });
            mainWindow->show();
            mainWindow->StartUp(fileName);
        }))
        return vx::TGuardedApplication::StartUpFailed;

    const int exitCode = app.exec();
    // The session ends (threads, then the settings) before messaging goes.
    mainWindow.reset();
    setupFiles.reset();
    modulePages.reset();
    filterWindows = {};
    programming.reset();
    vx::ShutdownMessaging();
    return exitCode;
}
