// One firmware run of the dialog: Start with its questions, the port and the loader; the
// loader's statuses; Abort and Exit; the RS485 start request.
#include "update/gui/FirmwareUpdate.h"

#include "link/SerCom.h"
#include "platform/Errors.h"
#include "ui/DialogPrompts.h"
#include "update/VoxLoad.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace vx {

namespace {

constexpr unsigned PortBufferSize = 10000;
// Six attempts with a wait before each but the first make five waits of 500 ms, so a port that
// stays busy blocks the calling thread for at least 2.5 s.
constexpr int PortAttempts = 6;
constexpr int PortRetryMs = 500;
constexpr int StatusDone = 8;
constexpr int StatusFailed = 9;
// Statuses 0 to 4 leave Timer1 running, so the RS485 start request is repeated until the run gets
// past them; status 5 and higher stop it.
constexpr int LastStatusWithTimer = 4;
constexpr int HardwareFlawKind = 1;
// With loader kind 1, a log of 5 lines is still listed line by line, while 6 lines bring the fixed
// hardware text instead.
constexpr std::size_t HardwareFlawLines = 5;
constexpr std::string_view NoFileChosen = "No file chosen: choose a firmware file in the list";

void PaintText(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

bool HasRecordOf(const TVoxLoadCore& container, std::initializer_list<int> types)
{
    return std::any_of(container.FRecords.begin(), container.FRecords.end(), [&](const SFirmwareRecord& record) {
        return std::find(types.begin(), types.end(), record.Type()) != types.end();
    });
}

// A container that cannot complete: no header, nothing to write, an unknown kind, or a header
// that is not the firmware it describes.
bool CanRun(const TVoxLoadCore& container)
{
    return HasRecordOf(container, {rtHeader})
        && HasRecordOf(container, {rtFlashBlock, rtEppBlock, rtTextPart, rtBinaryPart, rtModuleBlock})
        && container.FLoaderKind >= 0 && container.FLoaderKind <= HighestLoaderKind
        && container.FDescribedHeaderAgrees;
}

// Returns null when no attempt succeeds. A constructor that throws counts as a failed attempt; an
// object that was built but is not open is returned, so PrepareLoader also checks IsOpen.
std::unique_ptr<TSerCom> CreatePort(int port, int baud)
{
    for (int attempt = 0; attempt < PortAttempts; ++attempt) {
        if (attempt > 0)
            QThread::msleep(PortRetryMs);
        try {
            return std::make_unique<TSerCom>(port, baud, PortBufferSize, 0);
        } catch (const std::exception&) {
        }
    }
    return nullptr;
}

} // namespace

// Start and Exit are the opposite of Abort and RS485 start. Disabling btnRS485Start also silences
// Timer1Timer, because click() does nothing on a disabled button.
void TfrmUpdate::SetIdle(bool idle)
{
    btnStart->setEnabled(idle);
    btnExit->setEnabled(idle);
    btnAbort->setEnabled(!idle);
    btnRS485Start->setEnabled(!idle);
}

// Runs the checks before anything is touched: a "no" to either question returns while the previous
// loader is still in place. FLoader is set only after PrepareLoader has succeeded, so a failed
// start leaves it null and the buttons idle.
void TfrmUpdate::btnStartClick()
{
    lblCurVersion->clear();
    const SFileInfo* file = SelectedFile();
    if (!file) {
        lblStatus->setText(QString::fromUtf8(NoFileChosen.data(), static_cast<qsizetype>(NoFileChosen.size())));
        return;
    }
    const int mismatch = CheckVersionJump();
    if (mismatch != 0) {
        // Indexed by the result of CheckVersionJump. A 2 asks text 15, about the module firmware,
        // and then shows reminder 19 to update the motor; 1 and 3 ask texts 17 and 16 about the
        // motor firmware and show reminder 20 for the module.
        static constexpr int Texts[] = {0, 17, 15, 16};
        if (!ShowPrompt(this, TPromptKind::YesNo, FTexts[static_cast<std::size_t>(Texts[mismatch])], FTexts[18],
                        {TPromptIcon::Warning, false}))
            return;
        PaintText(sbInfo, Qt::red);
        sbInfo->showMessage(QString::fromStdString(FTexts[mismatch == 2 ? 19 : 20]));
    }
    // The question comes only on a hardware mismatch, since a match ends the condition at its
    // first half.
    if (!CheckHardwareMatch()
        && !ShowPrompt(this, TPromptKind::OkCancel, FTexts[21], QApplication::applicationName().toStdString(),
                       {TPromptIcon::Warning, false}))
        return;
    // The previous loader owns its port object, so it is retired before PrepareLoader opens a port
    // for the new run.
    if (FLoader)
        Retire(std::move(FLoader));
    std::unique_ptr<TVoxLoad> loader = PrepareLoader(*file);
    if (!loader)
        return;
    lblLoadVersion->setText(QString::fromStdString(loader->Container().GetDescription()));
    if (FSelectedTarget == 10)
        lblCurVersion->setText(QString::fromStdString(FModuleVersionText));
    else if (FSelectedTarget == 11)
        lblCurVersion->setText(QString::fromStdString(FEncoderVersionText));
    FLoader = std::move(loader);
    // The id outlives FLoader, so that a status still queued when the loader is retired can be
    // recognised in WMFirmwareStatus.
    FLastRun = FLoader->RunId();
    FLoader->Start();
    FLoader->ClearRs485Request();
    SetIdle(false);
    Timer1->setInterval(FirstTimerMs);
    Timer1->start();
}

// Gives back a loader with an open port and a loaded file, or null with the reason in
// lblLoadVersion: text 23 for the port, 22 for the file. On an early return the local loader is
// destroyed together with the port it was given.
std::unique_ptr<TVoxLoad> TfrmUpdate::PrepareLoader(const SFileInfo& file)
{
    std::unique_ptr<TSerCom> port = CreatePort(FComPort, FBaudRate);
    if (!port) {
        lblLoadVersion->setText(QString::fromStdString(FTexts[23]));
        return nullptr;
    }
    auto loader = std::make_unique<TVoxLoad>(MessageWindow(), std::move(port));
    if (!loader->Port().IsOpen()) {
        lblLoadVersion->setText(QString::fromStdString(FTexts[23]));
        return nullptr;
    }
    loader->SetModuleType(FModuleType);
    loader->FPassThroughGuard = ReadPassThroughGuard(FSettings);
    try {
        loader->LoadFile(file.FileName);
    } catch (const TErr&) {
        lblLoadVersion->setText(QString::fromStdString(FTexts[22]));
        return nullptr;
    }
    if (!CanRun(loader->Container())) {
        lblLoadVersion->setText(QString::fromStdString(FTexts[22]));
        return nullptr;
    }
    return loader;
}

void TfrmUpdate::WMFirmwareStatus(std::uint64_t run, int code, int value)
{
    // A message of an ended run only tells how it ended, and only until a newer run starts.
    if (!FLoader || run != FLoader->RunId()) {
        if (run != 0 && run == FLastRun)
            lblStatus->setText(QString::fromStdString(StatusText(code, value)));
        return;
    }
    lblStatus->setText(QString::fromStdString(StatusText(code, value)));
    // Code 4 keeps the requests going; code 5, "Erasing", ends them.
    if (code > LastStatusWithTimer)
        Timer1->stop();
    // For a failure, value is the loader kind and not a percentage. The log is read here, while
    // FLoader is certain to exist.
    if (code == StatusFailed)
        ShowErrorLog(value, FLoader->ErrorLog());
    if (code == StatusDone || code == StatusFailed)
        RunEnded(code, value);
    if (code == StatusDone) {
        // The versions chosen for this run become the current ones, and the loaded version text
        // moves to the current version label before its own label is cleared.
        FModuleVersion = FNewModuleVersion;
        FMotorVersion = FNewMotorVersion;
        PaintText(lblCurVersion, Qt::blue);
        lblCurVersion->setText(lblLoadVersion->text());
        lblLoadVersion->clear();
        FUpdated = true;
    } else {
        // Any other status of the current run withdraws the success, so btnExitClick asks its
        // questions only if the last status handled was Done.
        FUpdated = false;
    }
}

void TfrmUpdate::RunEnded(int, int)
{
    SetIdle(true);
    // The status is the loader's last act; the port object stays with the loader.
    FLoader->WaitFor(StopBoundMs);
    // The port is closed only once the thread has finished; after a wait that ran out, the thread
    // may still be using it.
    if (FLoader->Finished())
        FLoader->Port().Close();
}

void TfrmUpdate::ShowErrorLog(int loaderKind, const std::vector<std::string>& log)
{
    if (log.empty())
        return;
    if (loaderKind == HardwareFlawKind && log.size() > HardwareFlawLines) {
        ShowPrompt(this, TPromptKind::Message, HardwareFlawText, HardwareFlawCaption, {TPromptIcon::Warning, false});
        return;
    }
    std::string text = FTexts[24] + "\n";
    // The line break goes before each entry but the first, so the text does not end in an empty
    // line.
    for (std::size_t i = 0; i < log.size(); ++i)
        text += (i ? "\n" : "") + log[i];
    ShowPrompt(this, TPromptKind::Message, text, FTexts[43], {TPromptIcon::Warning, false});
}

// The loader is asked to stop before Retire waits for it. A last status that arrives afterwards
// still reaches lblStatus through FLastRun, although the label is cleared here.
void TfrmUpdate::btnAbortClick()
{
    if (FLoader) {
        SetIdle(true);
        FLoader->Terminate();
        Retire(std::move(FLoader));
    }
    lblCurVersion->clear();
    lblLoadVersion->clear();
    lblStatus->clear();
}

void TfrmUpdate::btnExitClick()
{
    PaintText(lblCurVersion, palette().color(QPalette::WindowText));
    FAutoStart = false;
    Timer1->stop();
    // The answers are only recorded in FResetModule and FClearProgram; nothing is sent to the
    // device here.
    if (FUpdated) {
        const SPromptStyle question{TPromptIcon::Question, true};
        if (FSelectedTarget == 10 && ShowPrompt(this, TPromptKind::YesNo, FTexts[25], FTexts[26], question))
            FResetModule = true;
        const bool motorProgram = FSelectedTarget == 0 || FSelectedTarget == 8 || FSelectedTarget == 9;
        // Targets 0, 8 and 9 ask about the motor's program with text 27, target 4 about the
        // module's with text 28. A program known to be empty is not asked about.
        if ((motorProgram || FSelectedTarget == 4) && !FProgramEmpty
            && ShowPrompt(this, TPromptKind::YesNo, FTexts[motorProgram ? 27 : 28], FTexts[29], question))
            FClearProgram = true;
    }
    if (FLoader) {
        FLoader->Terminate();
        Retire(std::move(FLoader));
    }
    accept();
}

// Takes ownership and waits at most StopBoundMs. A loader that is still running then stays in
// FRetired, because destroying it would free what its thread uses; a later FreeRetired removes it.
void TfrmUpdate::Retire(std::unique_ptr<TVoxLoad> loader)
{
    if (!loader)
        return;
    loader->WaitFor(StopBoundMs);
    FRetired.push_back(std::move(loader));
    FreeRetired();
}

void TfrmUpdate::FreeRetired()
{
    std::erase_if(FRetired, [](const std::unique_ptr<TVoxLoad>& loader) { return loader->Finished(); });
}

void TfrmUpdate::Timer1Timer()
{
    // The first tick comes after FirstTimerMs, the following ones at RepeatTimerMs; btnStartClick
    // sets the first interval again for each run.
    Timer1->setInterval(RepeatTimerMs);
    btnRS485Start->click();
}

void TfrmUpdate::btnRS485StartClick()
{
    if (FLoader)
        FLoader->RequestRs485Start();
}

} // namespace vx
