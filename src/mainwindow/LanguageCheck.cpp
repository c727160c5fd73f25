/*
 * Connects the setup dialog to a background search for language files and to the download of those
 * that are absent. The dialog calls in through three hooks, and the threads answer through
 * messages to FWindow, which Receive passes on to the dialog. The order is Start, then Download if
 * wanted, then Stop; Download works on the check object that Start made, so that object must live
 * until the download has ended.
 */
#include "mainwindow/LanguageCheck.h"

#include "mainwindow/dialogs/ProgramSetup.h"
#include "platform/WindowMessages.h"
#include "platform/Worker.h"
#include "platform/qt/MessageWindow.h"
#include "ui/DialogPrompts.h"
#include "ui/LanguageLibrary.h"
#include "update/gui/ProxyAuthentication.h"
#include "web/WebAddress.h"
#include "web/WebUpdate3.h"

#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

namespace vx {

namespace {

// How often the local loop looks whether the download worker has ended.
constexpr int DownloadPollMs = 20;

} // namespace

TLanguageCheck::TLanguageCheck(TfrmSetup& dialog, TSettingsSource settings)
    : FDialog(dialog), FSettings(std::move(settings))
{
    FWindow = std::make_unique<TMessageWindow>([this](TMessage& message) { Receive(message); });
    FDialog.FStartLanguageCheck = [this] { Start(); };
    FDialog.FDownloadMissingFiles = [this] { Download(); };
    FDialog.FStopLanguageCheck = [this] { Stop(); };
}

TLanguageCheck::~TLanguageCheck()
{
    // The hooks capture this object, so they are removed before it goes away. The dialog must
    // still exist at this point. Stop then runs while FWindow still receives messages.
    FDialog.FStartLanguageCheck = nullptr;
    FDialog.FDownloadMissingFiles = nullptr;
    FDialog.FStopLanguageCheck = nullptr;
    Stop();
}

bool TLanguageCheck::Running() const
{
    // Stays true after the check thread has finished its work, until Stop lets go of the object.
    return FWebUpdate != nullptr;
}

void TLanguageCheck::Start()
{
    // A finished check also blocks a new one; Stop has to come between two starts.
    if (FWebUpdate)
        return;
    SWebAccess access = MakeWebAccess(FSettings ? FSettings() : SUpdateSettings{}, SoftwareFolder);
    if (!access.Configured())
        return;
    access.Limits = FLimits;
    FWebUpdate = std::make_unique<TWebUpdate3>(FWindow->Id(), std::move(access), &IsLanguageFileName);
    FWebUpdate->Start();
}

void TLanguageCheck::Download()
{
    // Refuses without a check, during a running download, and after one that was left running,
    // until Stop has cleared that state.
    if (!FWebUpdate || FDownload || FDownloadLeft)
        return;
    QPushButton* buttons[] = {FDialog.Button1, FDialog.Button2, FDialog.Button3};
    for (QPushButton* button : buttons)
        button->setEnabled(false);
    // The worker gets the bare pointer and shares no ownership, which is why the check may not be
    // freed under it.
    TWebUpdate3* update = FWebUpdate.get();
    FDownload = std::make_unique<TFunctionWorker>([update](TWorker&) { update->DownloadMissingFiles(); });
    FDownload->Start();
    QEventLoop loop;
    QTimer poll;
    // Stop can be called from inside this loop and may take the worker away, so a null FDownload
    // ends the wait too.
    QObject::connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
        if (!FDownload || FDownload->Finished())
            loop.quit();
    });
    poll.start(DownloadPollMs);
    loop.exec();
    // The download has ended (its transfers fail on the limits' stall); a worker still running
    // past the bound keeps the check it downloads for.
    FDownloadLeft = !StopOwnedWorker(FDownload);
    for (QPushButton* button : buttons)
        button->setEnabled(true);
}

void TLanguageCheck::Stop()
{
    // The download is stopped before the check, because it uses the check object.
    if (!StopOwnedWorker(FDownload))
        FDownloadLeft = true;
    if (FDownloadLeft && FWebUpdate) {
        // A download left running still uses the check: neither is ever destroyed.
        FWebUpdate->Terminate();
        (void)FWebUpdate.release();
        FDownloadLeft = false;
    }
    StopOwnedWorker(FWebUpdate);
}

void TLanguageCheck::Receive(TMessage& message)
{
    switch (message.Code) {
    case WM_VX_WEBFILES:
        FDialog.WebFilesReport(static_cast<int>(message.WParam));
        break;
    case WM_VX_WEBREFUSED:
        // A message without a text payload is dropped without a prompt.
        if (const auto* text = message.PayloadAs<std::string>())
            ShowPrompt(&FDialog, TPromptKind::Message, *text, "Veltrix setup");
        break;
    case WM_VX_PROXYAUTH:
        HandleProxyAuthentication(&FDialog, message);
        break;
    default:
        break;
    }
}

} // namespace vx
