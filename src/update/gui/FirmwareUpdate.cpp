// The firmware dialog's form, its list of containers, the release notes, the web check and the
// messages that reach its window.
#include "update/gui/FirmwareUpdate.h"

#include "platform/Errors.h"
#include "platform/FirmwareVersion.h"
#include "platform/WindowMessages.h"
#include "platform/qt/MessageWindow.h"
#include "ui/DialogPrompts.h"
#include "ui/ModalRun.h"
#include "ui/ReleaseNotes.h"
#include "update/VoxLoad.h"
#include "update/gui/ProxyAuthentication.h"
#include "web/WebAddress.h"
#include "web/WebUpdate.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>

namespace vx {

namespace {

// The parent owns the label and deletes it, so the pointers kept in the form are never deleted by
// hand; MakeButton works the same way.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect at)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(at);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, QRect at)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(at);
    return button;
}

// Changes the one colour role a label draws its text with and keeps the rest of the widget's
// palette.
void PaintText(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

} // namespace

TfrmUpdate::TfrmUpdate(QWidget* parent) : QDialog(parent), FTexts(DefaultFirmwareUpdateTexts())
{
    FWindow = std::make_unique<TMessageWindow>([this](TMessage& message) { Receive(message); });
    BuildControls();
}

// Threads are told to stop before they are waited for, so the waiting time counts from the
// request. Each wait is bounded by itself: two loaders and a web check that all hang hold the
// destructor for up to 30 seconds.
TfrmUpdate::~TfrmUpdate()
{
    Timer1->stop();
    if (FLoader)
        FLoader->Terminate();
    Retire(std::move(FLoader));
    // After release() the pointer is empty, so clear() below deletes only the loaders whose
    // threads have ended. A loader that is still running is leaked on purpose, because its thread
    // goes on using the object.
    for (auto& loader : FRetired)
        if (!loader->WaitFor(StopBoundMs))
            (void)loader.release(); // still running: never destroyed while it runs
    FRetired.clear();
    if (FWebUpdate) {
        FWebUpdate->Terminate();
        if (!FWebUpdate->WaitFor(StopBoundMs))
            (void)FWebUpdate.release();
    }
    // No message may arrive after the members it would touch are gone.
    FWindow.reset();
}

// All positions are absolute, so the window size is fixed and a new control needs free room in
// this grid. The timer gets its first interval here but is not started.
void TfrmUpdate::BuildControls()
{
    setObjectName("frmUpdate");
    setWindowTitle("Firmware Update");
    setFixedSize(500, 420);
    Label1 = MakeLabel(this, "Label1", "Select firmware", {8, 8, 300, 16});
    lvFiles = new QTreeWidget(this);
    lvFiles->setObjectName("lvFiles");
    lvFiles->setGeometry(8, 28, 484, 180);
    lvFiles->setRootIsDecorated(false);
    lvFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    lvFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvFiles->setHeaderLabels({"Name", "Version", "Hardware"});
    lvFiles->header()->setStretchLastSection(false);
    // The columns take 200 + 70 + 195 = 465 of the list's 484 pixels; with all files shown the
    // last one shrinks to 180.
    lvFiles->setColumnWidth(0, NameColumnWidth);
    lvFiles->setColumnWidth(1, VersionColumnWidth);
    lvFiles->setColumnWidth(2, HardwareColumnWidth);
    cbShowAll = new QCheckBox("Show all files", this);
    cbShowAll->setObjectName("cbShowAll");
    cbShowAll->setGeometry(8, 214, 200, 20);
    Label3 = MakeLabel(this, "Label3", "Current version:", {8, 244, 110, 16});
    lblCurVersion = MakeLabel(this, "lblCurVersion", "", {120, 244, 372, 16});
    Label2 = MakeLabel(this, "Label2", "Loading version:", {8, 266, 110, 16});
    lblLoadVersion = MakeLabel(this, "lblLoadVersion", "", {120, 266, 372, 16});
    Label4 = MakeLabel(this, "Label4", "Status:", {8, 288, 110, 16});
    lblStatus = MakeLabel(this, "lblStatus", "", {120, 288, 372, 16});
    PaintText(lblStatus, Qt::red);
    btnViewRelNotes = MakeButton(this, "btnViewRelNotes", "View Release notes", {8, 320, 140, 26});
    btnAbort = MakeButton(this, "btnAbort", "&Abort", {232, 320, 80, 26});
    btnAbort->setEnabled(false);
    btnStart = MakeButton(this, "btnStart", "&Start", {322, 320, 80, 26});
    btnExit = MakeButton(this, "btnExit", "&Exit", {412, 320, 80, 26});
    btnRS485Start = MakeButton(this, "btnRS485Start", "RS485 Start", {8, 352, 100, 26});
    btnRS485Start->setEnabled(false);
    btnRS485Start->setVisible(false);
    sbInfo = new QStatusBar(this);
    sbInfo->setObjectName("sbInfo");
    sbInfo->setSizeGripEnabled(false);
    sbInfo->setGeometry(0, 398, 500, 22);
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(FirstTimerMs);

    connect(lvFiles, &QTreeWidget::itemDoubleClicked, this, [this] { btnViewRelNotesClick(); });
    // clicked comes only from the user, not from setChecked, so code can set the box without
    // rescanning the folders.
    connect(cbShowAll, &QCheckBox::clicked, this, [this] { cbShowAllClick(); });
    connect(btnViewRelNotes, &QPushButton::clicked, this, [this] { btnViewRelNotesClick(); });
    connect(btnAbort, &QPushButton::clicked, this, [this] { btnAbortClick(); });
    connect(btnStart, &QPushButton::clicked, this, [this] { btnStartClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { btnExitClick(); });
    connect(btnRS485Start, &QPushButton::clicked, this, [this] { btnRS485StartClick(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

WindowId TfrmUpdate::MessageWindow() const
{
    return FWindow->Id();
}

void TfrmUpdate::SetPort(int port, int baud)
{
    FComPort = port;
    FBaudRate = baud;
}

void TfrmUpdate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Running FormShow for those would wipe the results and could start a run again
    // under FAutoStart.
    if (!event->spontaneous())
        FormShow();
}

void TfrmUpdate::closeEvent(QCloseEvent* event)
{
    // The base handler rejects a visible dialog, which leads to reject() and a second
    // btnAbortClick. That method must therefore bear being called when there is no run left to
    // stop.
    btnAbortClick();
    QDialog::closeEvent(event);
}

void TfrmUpdate::reject()
{
    // Escape and the close button while a run goes on stop the run first.
    btnAbortClick();
    QDialog::reject();
}

// Resets the results of an earlier showing, then fills the list before anything picks a row from
// it. An automatic start comes last, so that the clearing above does not remove the texts it sets.
void TfrmUpdate::FormShow()
{
    FResetModule = FClearProgram = FUpdated = false;
    RefreshFileList();
    sbInfo->clearMessage();
    lblCurVersion->clear();
    lblLoadVersion->clear();
    lblStatus->clear();  // the dialog is shown again after earlier runs
    StartWebCheck();
    if (FAutoStart && lvFiles->topLevelItemCount() > 0) {
        // SelectedFile wants a row that is both current and selected; in single-selection mode
        // setCurrentItem gives both.
        lvFiles->setCurrentItem(lvFiles->topLevelItem(0));
        btnStartClick();
    }
}

// An existing check is kept, so showing the dialog again does not start a second one. Without a
// settings source or a configured access there is no check at all and the status bar stays as it
// is.
void TfrmUpdate::StartWebCheck()
{
    if (FWebUpdate || !FUpdateSettings)
        return;
    SWebAccess access = MakeWebAccess(FUpdateSettings(), FirmwareFolder);
    if (!access.Configured())
        return;
    // The limits must be set before access is moved into the check. The check knows the dialog
    // only by its window id, and its results come back through Receive.
    access.Limits = FWebLimits;
    FWebUpdate = std::make_unique<TWebUpdate>(FWindow->Id(), std::move(access));
    FWebUpdate->Start();
    sbInfo->showMessage(QString::fromStdString(FTexts[42]));
}

void TfrmUpdate::RefreshFileList()
{
    // The vx:: is needed: the member function of the same name hides the free one.
    const SFileScan scan = vx::RefreshFileList(FIndexLoader, FirmwareFolders());
    // Rows refer to files by index, so every replacement of FFiles has to be followed by FillList;
    // old rows would point at wrong or missing entries.
    FFiles = scan.Files;
    if (!scan.FailedFiles.empty()) {
        std::string names;
        for (const std::string& name : scan.FailedFiles)
            names += (names.empty() ? "" : ", ") + name;
        ShowPrompt(this, TPromptKind::Message, FTexts[33] + names, {}, {TPromptIcon::None, false});
    }
    FillList();
}

// List row i belongs to FRows[i], whose Entry is the index into FFiles. The tips, SelectedFile and
// the checks rely on that order, so the widget must not sort its rows itself. Refilling also drops
// the user's selection.
void TfrmUpdate::FillList()
{
    SFileListFilter filter;
    filter.ShowAll = cbShowAll->isChecked();
    filter.ModuleType = FModuleType;
    filter.MotorFamily = FMotorFamily;
    filter.HardwareMask = FHardwareMask;
    filter.EncoderOption = FEncoderOption;
    // FRows has to be set before the loop, because lvFilesInfoTip looks the file up through it.
    FRows = FillFileList(FFiles, filter);
    lvFiles->clear();
    for (std::size_t i = 0; i < FRows.size(); ++i) {
        const SFileItem& row = FRows[i];
        auto* item = new QTreeWidgetItem({QString::fromStdString(row.Caption), QString::fromStdString(row.Version),
                                          QString::fromStdString(row.Hardware)});
        const QString tip = QString::fromStdString(lvFilesInfoTip(static_cast<int>(i)));
        for (int column = 0; column < 3; ++column)
            item->setToolTip(column, tip);
        lvFiles->addTopLevelItem(item);
    }
}

// The time is read from the disk when the list is filled, so a tip shows the state of that moment.
// A row outside the list gives an empty tip.
std::string TfrmUpdate::lvFilesInfoTip(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= FRows.size())
        return {};
    const std::string& path = FFiles[FRows[static_cast<std::size_t>(row)].Entry].FileName;
    const QFileInfo info(QString::fromStdString(path));
    const QString when = QLocale().toString(info.lastModified(), QLocale::ShortFormat);
    return info.fileName().toStdString() + "  -  " + when.toStdString() + "   ";
}

// The result points into FFiles and holds only until the next RefreshFileList; do not keep it
// across anything that may rescan.
const SFileInfo* TfrmUpdate::SelectedFile() const
{
    const QTreeWidgetItem* item = lvFiles->currentItem();
    // The current row can be unselected, for example after a Ctrl+click on it, and then counts as
    // no choice.
    if (!item || !item->isSelected())
        return nullptr;
    const int row = lvFiles->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
    if (row < 0 || static_cast<std::size_t>(row) >= FRows.size())
        return nullptr;
    return &FFiles[FRows[static_cast<std::size_t>(row)].Entry];
}

void TfrmUpdate::cbShowAllClick()
{
    // Scans the folders again rather than only filtering anew, so files added meanwhile appear as
    // well.
    RefreshFileList();
    lvFiles->setColumnWidth(2, cbShowAll->isChecked() ? HardwareColumnWidthAll : HardwareColumnWidth);
    lvFiles->setFocus();
}

void TfrmUpdate::btnViewRelNotesClick()
{
    const SFileInfo* file = SelectedFile();
    if (!file)
        return;
    try {
        // A reader of its own leaves FIndexLoader and the loader of a run untouched. The file
        // pointer is last used by LoadFile, before a box or the notes open, so a list rebuilt
        // while they are up does not matter.
        TVoxLoadCore reader;
        reader.LoadFile(file->FileName);
        if (!reader.FindReleaseNotes()) {
            ShowPrompt(this, TPromptKind::Message, FTexts[34], FTexts[35], {TPromptIcon::None, false});
            return;
        }
        TfrmReleaseNotes notes(this);
        notes.meRelNotes->setPlainText(QString::fromStdString(reader.GetReleaseNotes()));
        RunModal(notes);
    } catch (const TErr&) {
        // A file that can't be loaded ends here with texts 36 and 37, while one that loads but has
        // no notes gets 34 and 35. Exceptions other than TErr pass on to the caller.
        ShowPrompt(this, TPromptKind::Message, FTexts[36], FTexts[37], {TPromptIcon::None, false});
    }
}

void TfrmUpdate::Receive(TMessage& message)
{
    // Only loader messages carry an SFirmwareRun; the others give a null pointer and id 0, which
    // is the value of FLastRun before the first run.
    const auto* run = message.PayloadAs<SFirmwareRun>();
    const std::uint64_t id = run ? run->Id : 0;
    switch (message.Code) {
    case WM_VX_FWSTATUS:
        WMFirmwareStatus(id, static_cast<int>(message.WParam), static_cast<int>(message.LParam));
        break;
    case WM_VX_FWCURRENTVERSION:
        WMCurrentVersion(id, static_cast<int>(message.WParam));
        break;
    case WM_VX_WEBFILES: {
        const auto* reason = message.PayloadAs<std::string>();
        WMWebFiles(static_cast<int>(message.WParam), reason ? *reason : std::string());
        break;
    }
    case WM_VX_WEBREFUSED:
        // Without a text there is nothing to show, so no box opens.
        if (const auto* text = message.PayloadAs<std::string>())
            ShowPrompt(this, TPromptKind::Message, *text, FTexts[43], {TPromptIcon::Warning, false});
        break;
    case WM_VX_PROXYAUTH:
        HandleProxyAuthentication(this, message);
        break;
    default:
        break;
    }
    // Done after each message, whatever its code, so that loaders set aside while still running
    // are cleared away as messages come in.
    FreeRetired();
}

void TfrmUpdate::WMCurrentVersion(std::uint64_t run, int word)
{
    // Drops the messages of an earlier run. A loader that has ended stays in FLoader for a while,
    // so its own late version message still gets through.
    if (!FLoader || run != FLoader->RunId())
        return;
    // For family 17 the word from the loader is ignored and the text supplied by the caller is
    // shown.
    if (FMotorFamily == 17)
        lblCurVersion->setText(QString::fromStdString(FMotorVersionText));
    else
        lblCurVersion->setText(QString::fromStdString(FormatFirmwareVersion(word)));
}

// Only a finished download touches the list: the folders are scanned again so that the new files
// appear, which loses the selection. The reason is used for a failed list alone, added after ": ";
// an unknown code changes nothing.
void TfrmUpdate::WMWebFiles(int code, const std::string& reason)
{
    if (code == wfNothingNew) {
        sbInfo->showMessage(QString::fromStdString(FTexts[31]));
    } else if (code == wfListFailed) {
        sbInfo->showMessage(QString::fromStdString(FTexts[32] + (reason.empty() ? "" : ": " + reason)));
    } else if (code == wfDownloadFailed) {
        sbInfo->showMessage(QStringLiteral("New updates could not be downloaded"));
    } else if (code == wfDownloaded) {
        sbInfo->showMessage(QString::fromStdString(FTexts[30]));
        RefreshFileList();
    }
}

} // namespace vx
