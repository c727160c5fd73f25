// One program session with the sample setup dialog, wired as the program wires it: "set N"
// types the sample count N into the dialog and ends the session, "show" prints the count the
// dialog shows after the start. Offscreen, no motor, modal dialogs answered with 0.
#include "mainwindow/MainWindow.h"
#include "platform/Messages.h"
#include "platform/qt/GuardedApplication.h"
#include "scope/gui/SampleSetup.h"
#include "scope/gui/Scope.h"
#include "tables/FamilyTables.h"
#include "ui/ModalRun.h"

#include <QLineEdit>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
    const bool set = argc == 3 && std::strcmp(argv[1], "set") == 0;
    const bool show = argc == 2 && std::strcmp(argv[1], "show") == 0;
    if (!set && !show) {
        std::fprintf(stderr, "usage: %s set N | show\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("VELTRIX_NO_DEFAULT_COMS", "1", 1);
    vx::TGuardedApplication app(argc, argv);
    QCoreApplication::setApplicationName("Veltrix");
    vx::SetModalHook([](QDialog&) { return 0; });
    int exitCode = 0;
    {
        vx::TQtMessageBoxes boxes;
        auto window = std::make_unique<vx::TfrmVeltrix>(vx::TfrmVeltrix::TSessionOptions{});
        vx::TSessionPeers peers;
        peers.Scope = vx::TfrmScope::Create(*window, boxes, window->FDialogTexts);
        window->SetPeers(peers);
        window->SetFamilyTables(vx::FamilyParamLists);
        window->StartUp("");
        vx::TfrmSampleSetup* dialog = vx::frmSampleSetup;
        if (dialog == nullptr) {
            std::printf("no sample setup dialog\n");
            exitCode = 1;
        } else if (set) {
            dialog->edSampleCount->selectAll();
            dialog->edSampleCount->insert(QString::fromLatin1(argv[2]));
        } else {
            std::printf("%s\n", qPrintable(dialog->edSampleCount->text()));
        }
        window.reset();
    }
    vx::ShutdownMessaging();
    return exitCode;
}
