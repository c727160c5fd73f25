// The Veltrix program: a guarded application around the main window.
#include "MainWindowPlaceholder.h"

#include "platform/Messages.h"
#include "platform/qt/ComPortSettings.h"
#include "platform/qt/GuardedApplication.h"

#include <memory>

int main(int argc, char** argv)
{
    vx::TGuardedApplication app(argc, argv);
    QCoreApplication::setApplicationName("Veltrix");
    QApplication::setApplicationDisplayName("Veltrix");
    // COMn paths from the settings section "ComPorts" (VELTRIX_COMn still overrides them).
    vx::InstallComPortSettings();

    std::unique_ptr<TfrmVeltrix> mainWindow;
    if (!vx::TGuardedApplication::StartUpGuarded([&] {
            mainWindow = std::make_unique<TfrmVeltrix>();
            mainWindow->show();
        }))
        return vx::TGuardedApplication::StartUpFailed;

    const int exitCode = app.exec();
    // Workers blocked in a send to a window are released before the windows go.
    vx::ShutdownMessaging();
    return exitCode;
}
