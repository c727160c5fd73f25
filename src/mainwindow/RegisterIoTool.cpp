// The register I/O tool: an external program that takes the COM port over while it runs.
#include "mainwindow/MainWindow.h"

#include "platform/qt/SettingsStore.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

namespace vx {

std::string TfrmVeltrix::RegisterToolProgram() const
{
    std::string path;
    if (!FRegistry || FRegistry->ReadText("RegisterToolPath", path) != TReadStatus::Ok)
        return {};
    return path;
}

void TfrmVeltrix::StartRegisterTool()
{
    if (FRegisterToolRunning || !FComThread)
        return;
    const QString program = QString::fromStdString(RegisterToolProgram());
    const QFileInfo info(program);
    if (program.isEmpty() || !info.isFile() || !info.isExecutable())
        return;
    {
        TSettingsStore quillet("Software\\Halvex\\Quillet");
        quillet.WriteInt("ComPort", FComPortIndex - 1);
        quillet.Flush();
    }
    FRegisterToolRunning = true;
    TLinkPause pause(Queue(), false);
    QProcess process;
    process.setProgram(program);
    process.setArguments({});
    process.setWorkingDirectory(info.absolutePath());
    // The window keeps its event loop while the tool runs; the port is the tool's until it ends.
    QEventLoop loop;
    connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    connect(&process, &QProcess::errorOccurred, &loop, [&loop, &process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart || process.state() == QProcess::NotRunning)
            loop.quit();
    });
    process.start();
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    FRegisterToolRunning = false;
}

} // namespace vx
