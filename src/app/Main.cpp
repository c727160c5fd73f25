// The Veltrix program: a guarded application around the main window.
#include "mainwindow/MainWindow.h"
#include "mainwindow/MotorModels.h"
#include "platform/Messages.h"
#include "platform/qt/ComPortSettings.h"
#include "platform/qt/GuardedApplication.h"
#include "tables/FamilyTables.h"

#include <memory>

int main(int argc, char** argv)
{
    vx::TGuardedApplication app(argc, argv);
    QCoreApplication::setApplicationName("Veltrix");
    QApplication::setApplicationDisplayName("Veltrix");
    // COMn paths from the settings section "ComPorts" (VELTRIX_COMn still overrides them).
    vx::InstallComPortSettings();

    std::unique_ptr<vx::TfrmVeltrix> mainWindow;
    if (!vx::TGuardedApplication::StartUpGuarded([&] {
            mainWindow = std::make_unique<vx::TfrmVeltrix>();
            mainWindow->resize(1100, 800);
            mainWindow->SetFamilyTables(vx::FamilyParamLists);
            // Offline until a session runs: the small servo's pages with its start-up model.
            mainWindow->SwitchMotorFamily(0);
            mainWindow->SelectMotorModel(*vx::StartUpModel(0));
            mainWindow->PostOfflineDefaults(mainWindow->FModelCode);
            mainWindow->show();
        }))
        return vx::TGuardedApplication::StartUpFailed;

    const int exitCode = app.exec();
    // Workers blocked in a send to a window are released before the windows go.
    vx::ShutdownMessaging();
    return exitCode;
}
