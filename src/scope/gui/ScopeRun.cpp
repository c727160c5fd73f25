// The scope window's sampling run: Start, the "Sampling" dialog, the states the link reports,
// the set a finished run becomes and its upload, Abort and Setup.
#include "scope/gui/Scope.h"

#include "link/ComThread.h"
#include "platform/Errors.h"
#include "platform/Windows1252.h"
#include "scope/ScopeScaling.h"
#include "scope/StartArithmetic.h"
#include "scope/gui/SampleSetup.h"
#include "scope/gui/TrigStatus.h"
#include "ui/ModalRun.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cstring>

namespace vx {

namespace {

// The value FMotorMode must hold before a start kind that moves the motor is let through.
constexpr int PositionMode = 2;
// State codes as the link reports them: 1, 3 and 4 just change the dialog's text, 2 ends the wait
// for the job.
constexpr int StateWaiting = 1;
constexpr int StateDone = 2;
constexpr int StateSampling = 3;
constexpr int StatePreTrigger = 4;

// Reads a fixed-size record field. strnlen stops at the first NUL or at size, so a field filled to
// its last byte needs no terminator.
std::string FieldText(const char* field, std::size_t size)
{
    return DecodeWindows1252(std::string(field, strnlen(field, size)));
}

} // namespace

void TfrmScope::btnStartClick()
{
    // Points into the dialog's own record, not to a copy. FSetup and the queued job keep using it
    // after this method returns.
    SSampleSetup* setup = nullptr;
    try {
        FSampleSetupDialog->GetSetup();
        setup = &FSampleSetupDialog->Record();
    } catch (const Exception& e) {
        FBoxes.Show(e.what(), "Error", TBoxIcon::Error, TBoxButtons::Ok);
        return;
    }
    if (StartRefused(*setup))
        return;
    FSetup = setup;
    // Disabled before queueing, since QueueRun runs a nested event loop in which a second click
    // could arrive. UpdateButtons gives them back.
    btnStart->setEnabled(false);
    btnSetup->setEnabled(false);
    QueueRun(*setup);
}

// The warnings that end a Start before anything is queued.
bool TfrmScope::StartRefused(const SSampleSetup& setup)
{
    // These two kinds are refused outside position mode. The other kinds skip this check and go
    // straight to the check of the setup itself.
    const bool move = setup.TriggerKind == tkSingleMove || setup.TriggerKind == tkForwardBackward;
    if (move && FMotorMode != PositionMode) {
        FBoxes.Show(FTexts[3], FTexts[2], TBoxIcon::Warning, TBoxButtons::Ok);
        return true;
    }
    const std::string fault = SampleSetupFault(setup, FFamily);
    if (!fault.empty()) {
        FBoxes.Show(fault, "Error", TBoxIcon::Error, TBoxButtons::Ok);
        return true;
    }
    return false;
}

void TfrmScope::QueueRun(SSampleSetup& setup)
{
    // Completes the record from the motor's velocity, acceleration and S-curve, before the
    // register writes are derived from it and its address goes to the link.
    ApplyStartTimes(setup, StartTimes(FFamily, setup, FVelocity, FAcceleration, FSCurve));
    // Without a link the lambda is not run and queued is false. With one, the channel registers
    // are queued ahead of the sampling job that depends on them.
    const bool queued = FComThread && [&] {
        const int address = FComThread->Address();
        for (const SChannelWrite& write : ChannelRegisterWrites(FFamily, setup))
            FComThread->QueueWriteRegister(address, write.Register, write.Value, write.Width);
        return FComThread->QueueSampling(Window(), &setup);
    }();
    if (!queued) {
        FBoxes.Show(FNotConnectedText, "", TBoxIcon::Warning, TBoxButtons::Ok);
        // Neither flag is set on this path, so this undoes the disabling in btnStartClick.
        UpdateButtons();
        return;
    }
    FAwaitingState = true;
    FAborted = false;
    FTrigStatus->btnAbort->setText(btnAbort->text());
    FTrigStatus->SetStateText(FTexts[9]);
    FTrigStatus->setWindowTitle(QString::fromStdString(FTexts[0]));
    FTrigStatus->CentreOn(window());
    FStatusShown = true;
    // Blocks here while messages are still handled: OnSampleState and OnUploadDone run inside this
    // call and end it through CloseTrigStatus.
    const int result = RunModal(*FTrigStatus);
    // Cleared before btnAbortClick, so that its CloseTrigStatus does not finish a dialog that has
    // already returned.
    FStatusShown = false;
    if (result == mrAbort)
        btnAbortClick();
}

// Ends the modal loop in QueueRun with Accepted, which is not mrAbort and so starts no abort. Does
// nothing when the dialog is not up.
void TfrmScope::CloseTrigStatus()
{
    if (FStatusShown) {
        FStatusShown = false;
        FTrigStatus->done(QDialog::Accepted);
    }
}

// Start and Setup wait for the last message of every job the scope queued: the next Start
// rewrites the record that a sampling job reads.
void TfrmScope::UpdateButtons()
{
    const bool idle = !FAwaitingState && !FUploading;
    btnStart->setEnabled(idle);
    btnSetup->setEnabled(idle);
}

void TfrmScope::OnSampleState(int state, std::intptr_t notRun)
{
    switch (state) {
    case StateWaiting: FTrigStatus->SetStateText(FTexts[9]); return;
    case StateSampling: FTrigStatus->SetStateText(FTexts[0]); return;
    case StatePreTrigger: FTrigStatus->SetStateText(FTexts[10]); return;
    case StateDone: break;
    default: return;
    }
    // Runs once per job: the flag is cleared next, so a repeated done state creates no second set.
    if (!FAwaitingState)
        return;  // not the state of a job this window is waiting for
    FAwaitingState = false;
    // An aborted run also reports done. It creates no set, but the message is what releases Start
    // and Setup.
    if (FAborted || notRun != 0 || !FSetup) {
        FAborted = false;
        CloseTrigStatus();
        UpdateButtons();
        return;
    }
    FTrigStatus->SetStateText(FTexts[11]);
    CreateSet();
}

// Turns the finished run's record into a new current set and queues the upload that fills it. The
// dialog stays open until OnUploadDone.
void TfrmScope::CreateSet()
{
    const SSampleSetup& setup = *FSetup;
    const int count = setup.SampleCount[FFamily];
    auto set = std::make_unique<TSampleSet>();
    for (int slot = 0; slot < SampleChannelCount; ++slot) {
        const SSampleChannel& source = setup.Channels[slot];
        // A negative register marks a slot unused for this family. Channels are packed: with slots
        // 0 and 2 in use, they become channels 0 and 1 and MotorSlot keeps 0 and 2.
        if (source.Register[FFamily] < 0)
            continue;
        auto channel = std::make_unique<SChannelData>(count);
        channel->UnitName = FieldText(source.Unit, sizeof source.Unit);
        channel->ChannelName = FieldText(source.Name, sizeof source.Name);
        channel->Factor = source.Scale;
        channel->Color = source.Colour;
        channel->Relative = source.Relative != 0;
        channel->StartValue = source.StartValue;
        channel->Visible = true;
        channel->MotorSlot = slot;
        set->AddChannel(std::move(channel));
    }
    // Counts recorded runs rather than open sets, so closing one does not make the next name
    // repeat.
    set->ScopeName = "Scope " + std::to_string(++FRecorded);
    set->Count = count;
    set->SampleTime = setup.SamplePeriod;
    // Before the first redraw the image's own width stands in for the last drawn one.
    SetZoom(*set, 0, FView.ImageWidth() > 0 ? FView.ImageWidth() : imScope->width());
    set->PreTrigger = setup.PreTriggerSamples;
    if (FSetupLines)
        set->SetupLines = FSetupLines();
    // The raw pointer stays valid when FSets grows, since only the unique_ptr moves, not the set.
    TSampleSet* created = set.get();
    FSets.push_back(std::move(set));
    FView.SetCurrent(created);
    UpdateLabels(false);
    if (FComThread && FComThread->QueueScopeUpload(Window(), created)) {
        FUploading = created;
        RebuildTabs();
        tiUpdateScope->start();
        return;
    }
    RebuildTabs();
    // No upload means no done message, so its closing steps are run directly; the zeros leave the
    // percentage blank.
    OnUploadDone(0, 0);
}

void TfrmScope::OnUploadDone(int count, std::intptr_t estimate)
{
    FUploading = nullptr;
    FClosedUploading.reset();
    CloseTrigStatus();
    tiUpdateScope->stop();
    Redraw();
    UpdateLabels(true);
    UpdateButtons();
    if (count != 0 && estimate != 0) {
        // In unsigned 64-bit arithmetic, rounded down: count 1000 and estimate 8000 give 800000 /
        // 16000, shown as "50 %".
        const auto percent = static_cast<unsigned long long>(estimate) * 100u / (static_cast<unsigned long long>(count) * 16u);
        lblTransDiff->setText(QString::number(percent) + " %");
    } else {
        lblTransDiff->clear();
    }
}

void TfrmScope::btnAbortClick()
{
    if (FComThread)
        FComThread->AbortSampling();
    // Marks the done state still due as aborted. Start stays disabled until that message, or a
    // running upload's, has come.
    if (FAwaitingState)
        FAborted = true;
    CloseTrigStatus();
    UpdateButtons();
}

void TfrmScope::btnSetupClick()
{
    RunModal(*FSampleSetupDialog);
}

} // namespace vx
