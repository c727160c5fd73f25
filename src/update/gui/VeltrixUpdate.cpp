/*
 * Shows the running version, looks for a newer one on the web and carries a download through to
 * the start of the updater. Each showing resets the controls and creates a message window and then
 * a worker thread, which reports to that window; Receive passes the messages on to the handlers. A
 * newer release enables the download button, and a staged package leads to the question whether to
 * install it. The worker must have ended before its window is dropped or its package is placed.
 * Closing the dialog does not stop the worker: the next showing or the destructor does.
 */
#include "update/gui/VeltrixUpdate.h"

#include "platform/Paths.h"
#include "platform/Windows1252.h"
#include "platform/WindowMessages.h"
#include "platform/qt/MessageWindow.h"
#include "ui/DialogPrompts.h"
#include "update/gui/ProxyAuthentication.h"
#include "web/ReleaseInfo.h"
#include "web/WebUpdate2.h"

#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>
#include <filesystem>

namespace vx {

namespace {

// The list is larger than the defaults; entries from 8 on start as empty strings.
constexpr int TextCount = 200;
// Picked by position: 0 to 4 are status lines, 5 and 6 the text and caption of the install
// question, 7 the prefix of an error line.
constexpr const char* DefaultTexts[] = {
    "Downloading release notes from the Internet",
    "New Veltrix version avaible !!",
    "No updates avaible",
    "Internet update failed",
    "Update downloaded successfully",
    "The new version is downloaded\nVeltrix will now close and the new version will start in a few seconds",
    "Update ready",
    "Error: ",
};
// The thread posts its last message just before it returns.
constexpr int ThreadEndBoundMs = 10000;
constexpr const char* ReopenToRetry = "Close this window and open it again to try once more";
constexpr int VersionLabelGap = 5;
// The beta sign of the Windows code page.
constexpr char BetaSign = '\xDF';

// The dialog places its controls by coordinates without a layout, so a label must be sized to its
// text here.
QLabel* MakeLabel(const char* text, QWidget* parent, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    label->adjustSize();
    return label;
}

} // namespace

TfrmVeltrixUpdate::TfrmVeltrixUpdate(QWidget* parent, TSettingsSource settings, const TFixedFileInfo& version)
    : QDialog(parent), FVersionInfo(version), FSettings(std::move(settings)), FRunningVersion(version)
{
    setObjectName("frmVeltrixUpdate");
    setWindowTitle("Update");
    setFixedSize(440, 410);
    FTexts.resize(TextCount);
    std::copy(std::begin(DefaultTexts), std::end(DefaultTexts), FTexts.begin());

    Label3 = MakeLabel("Current version:", this, 8, 12);
    Label3->setObjectName("Label3");
    lblCurrentVersion = MakeLabel("", this, 110, 12);
    lblCurrentVersion->setObjectName("lblCurrentVersion");
    QPalette blue = lblCurrentVersion->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    lblCurrentVersion->setPalette(blue);

    Label1 = MakeLabel("Status", this, 8, 40);
    Label1->setObjectName("Label1");
    lbStatus = new QListWidget(this);
    lbStatus->setObjectName("lbStatus");
    lbStatus->setGeometry(8, 56, 424, 96);

    Label4 = MakeLabel("Download progess", this, 8, 160);
    Label4->setObjectName("Label4");
    pbDownload = new QProgressBar(this);
    pbDownload->setObjectName("pbDownload");
    pbDownload->setGeometry(8, 176, 424, 18);
    pbDownload->setRange(0, 100);
    pbDownload->setValue(0);

    Label2 = MakeLabel("Release notes:", this, 8, 202);
    Label2->setObjectName("Label2");
    meRelNotes = new QPlainTextEdit(this);
    meRelNotes->setObjectName("meRelNotes");
    meRelNotes->setGeometry(8, 218, 424, 148);
    meRelNotes->setReadOnly(true);
    meRelNotes->setLineWrapMode(QPlainTextEdit::NoWrap);
    meRelNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // A single & marks the shortcut letter; the doubled one shows as a plain "&".
    btnUpdate = new QPushButton("&Download && Install", this);
    btnUpdate->setObjectName("btnUpdate");
    btnUpdate->setGeometry(8, 376, 150, 26);
    // Stays disabled until ShowReleaseInformation finds a newer version.
    btnUpdate->setEnabled(false);
    btnClose = new QPushButton("&Close", this);
    btnClose->setObjectName("btnClose");
    btnClose->setGeometry(357, 376, 75, 26);
    connect(btnUpdate, &QPushButton::clicked, this, [this] { btnUpdateClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
}

// Stops the worker while all members still exist, since its messages call back into this object.
TfrmVeltrixUpdate::~TfrmVeltrixUpdate()
{
    StopWebUpdate();
}

void TfrmVeltrixUpdate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window restored from the task bar is no new showing.
    if (!event->spontaneous())
        FormShow();
}

// Product major, file minor and file build 10, 2 and 5 give "10.2.5"; a debug build adds a blank
// and the beta sign, converted from the Windows code page.
std::string TfrmVeltrixUpdate::VersionText() const
{
    std::string text = std::to_string(FVersionInfo.ProductMajor) + "." + std::to_string(FVersionInfo.FileMinor)
                     + "." + std::to_string(FVersionInfo.FileBuild);
    if (DebugBuild())
        text += " " + DecodeWindows1252(std::string(1, BetaSign));
    return text;
}

void TfrmVeltrixUpdate::FormShow()
{
    // Downloads and the update package are found in the program folder.
    std::error_code error;
    // The overload with an error code does not throw; if the change fails, the showing goes on in
    // the old folder.
    std::filesystem::current_path(ProgramDir(), error);
    // FVersionInfo is public and may have been changed, so each showing starts again from the
    // version given to the constructor.
    FVersionInfo = FRunningVersion;
    lbStatus->clear();
    meRelNotes->clear();
    pbDownload->setValue(0);
    btnUpdate->setEnabled(false);
    lblCurrentVersion->setText(QString::fromStdString(VersionText()));
    lblCurrentVersion->adjustSize();
    Label3->adjustSize();
    // Keeps the caption's right edge 5 pixels left of the version: with the version at x 110 and a
    // caption 80 wide, it moves to 25.
    Label3->move(lblCurrentVersion->x() - VersionLabelGap - Label3->width(), Label3->y());

    StopWebUpdate();
    // The window comes before the worker, which is given its id and may post as soon as it starts.
    FWindow = std::make_unique<TMessageWindow>([this](TMessage& message) { Receive(message); });
    // Without a settings source the default settings are used.
    const SUpdateSettings settings = FSettings ? FSettings() : SUpdateSettings{};
    FWebUpdate = std::make_unique<TWebUpdate2>(FWindow->Id(), MakeWebAccess(settings, ProgramWebFolder),
                                               settings.PackagePassword);
    FWebUpdate->Start();
}

// Can be called with no worker present. The order matters: the worker is asked to stop, waited for
// and freed, and only then does the window it posts to go.
void TfrmVeltrixUpdate::StopWebUpdate()
{
    if (FWebUpdate) {
        FWebUpdate->Terminate();
        FWebUpdate->WaitFor(-1);
        FWebUpdate.reset();
    }
    // Drops what the ended thread left queued.
    FWindow.reset();
}

void TfrmVeltrixUpdate::Receive(TMessage& message)
{
    switch (message.Code) {
    case WM_VX_PROGUPDATE:
        WMProgramUpdate(static_cast<int>(message.WParam), message.LParam);
        break;
    case WM_VX_PROXYAUTH:
        HandleProxyAuthentication(this, message);
        break;
    default:
        break;
    }
}

void TfrmVeltrixUpdate::AddStatus(const std::string& text)
{
    lbStatus->addItem(QString::fromStdString(text));
    lbStatus->scrollToBottom();
}

void TfrmVeltrixUpdate::WMProgramUpdate(int code, std::intptr_t value)
{
    switch (code) {
    case puFailed:
        AddStatus(FTexts[3]);
        pbDownload->setValue(0);
        break;
    case puFetching:
        AddStatus(FTexts[0]);
        break;
    case puReleaseRead:
        ShowReleaseInformation();
        break;
    case puProgress:
        // Limited before the cast, so a value beyond the range of int cannot turn into a false
        // percentage; 140 shows as 100.
        pbDownload->setValue(static_cast<int>(std::clamp<std::intptr_t>(value, 0, 100)));
        break;
    case puStaged:
        UpdateStaged();
        break;
    case puFailureText: {
        // The sender's text, valid only while this runs.
        const char* text = reinterpret_cast<const char*>(value);
        // A null text leaves just the prefix.
        AddStatus(FTexts[7] + (text ? std::string(text) : std::string()));
        break;
    }
    default:
        break;
    }
}

void TfrmVeltrixUpdate::ShowReleaseInformation()
{
    if (!FWebUpdate)
        return;
    // One memo line per LF-separated piece, not trimmed; the piece after the last LF too.
    meRelNotes->setPlainText(QString::fromStdString(DecodeWindows1252(FWebUpdate->GetReleaseNotes())));
    meRelNotes->moveCursor(QTextCursor::Start);

    // The local version is brought to the form NewerVersionOffered compares, from the file minor
    // and build numbers. The debug flag goes along, so it can influence the decision.
    const int localMinorField = MinorField(FVersionInfo.FileMinor, FVersionInfo.FileBuild);
    if (NewerVersionOffered(FVersionInfo.ProductMajor, localMinorField, DebugBuild(), FWebUpdate->Major(),
                            FWebUpdate->MinorField())) {
        AddStatus(FTexts[1]);
        AddStatus("");
        btnUpdate->setEnabled(true);
    } else {
        AddStatus(FTexts[2]);
    }
}

// Each way out that does not install discards the package, except when the worker has not ended in
// time.
void TfrmVeltrixUpdate::UpdateStaged()
{
    if (!FWebUpdate)
        return;
    AddStatus(FTexts[4]);
    // Closed while the download ran: nobody would close the program for the updater.
    if (!isVisible()) {
        FWebUpdate->DiscardUpdate();
        return;
    }
    if (!ShowPrompt(this, TPromptKind::OkCancel, FTexts[5], FTexts[6])) {
        FWebUpdate->DiscardUpdate();
        return;
    }
    // The placing belongs to this thread once the worker has returned.
    std::string failure = "Could not start updater";
    // Blocks the GUI thread for at most 10 s. ApplyUpdate is not called when the wait runs out,
    // because the worker could still be using the package.
    const bool ended = FWebUpdate->WaitFor(ThreadEndBoundMs);
    if (ended && FWebUpdate->ApplyUpdate(failure)) {
        done(QDialog::Accepted);
        return;
    }
    AddStatus(FTexts[7] + failure);
    AddStatus(FTexts[3]);
    // The thread that staged the package has ended: a new try starts from a new showing.
    if (ended)
        FWebUpdate->DiscardUpdate();
    btnUpdate->setEnabled(false);
    pbDownload->setValue(0);
    AddStatus(ReopenToRetry);
}

// The updater is stopped first, so that it is not working with the placed files while they are
// removed.
void TfrmVeltrixUpdate::TakeBackUpdate()
{
    if (!FWebUpdate)
        return;
    FWebUpdate->StopUpdater();
    FWebUpdate->DiscardUpdate();
}

void TfrmVeltrixUpdate::btnUpdateClick()
{
    if (FWebUpdate)
        FWebUpdate->StartDownload();
}

// Only ends the showing. A download may go on behind the hidden dialog, which is why UpdateStaged
// checks isVisible.
void TfrmVeltrixUpdate::btnCloseClick()
{
    reject();
}

} // namespace vx
