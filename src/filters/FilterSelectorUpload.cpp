// Loading the chosen filter into the motor: the warning, the checks, the stop, the wait for
// standstill as a state of the window, and the writes.
#include "filters/FilterSelector.h"

#include "filters/FilterUploadDialogs.h"
#include "platform/Messages.h"
#include "platform/WindowMessages.h"
#include "ui/ModalRun.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QPushButton>

#include <cstdlib>
#include <cstring>

namespace vx {

// Static, so one choice holds for each selector window opened in the same program run.
bool TformFilterSelector::WarningSilenced = false;

namespace {

// Compared with the absolute velocity, limit included: -5 counts as standstill, 6 does not.
constexpr int StandstillVelocity = 5;

} // namespace

void TformFilterSelector::PostToMainWindow(const TFilterMessage& message)
{
    PostMessage(FMainWindow, message.Code, message.WParam, message.LParam);
}

void TformFilterSelector::btnLoadFilterClick()
{
    // A second start would replace the snapshot that is still waiting for standstill.
    if (FPendingUpload)
        return;
    if (!WarningSilenced) {
        TFilterLoadWarningForm warning(this);
        const int result = RunModal(warning);
        // Read before the result is checked, so ticking the box and then pressing Cancel still
        // silences the warning.
        if (warning.chkDoNotShowAgain->isChecked())
            WarningSilenced = true;
        if (result != QDialog::Accepted)
            return;
    }
    TPendingUpload upload;
    // Taken before the stop below writes 0 to register 2; this value goes back there when the
    // upload ends or is cancelled.
    upload.Mode = FMotorMode;
    FChoice.ReadSelection();
    if (!FChoice.FilterExists(FChoice.Selection)) {
        FOptions.Boxes->Show(FTexts[2], FTexts[3], TBoxIcon::None, TBoxButtons::OkCancel);
        return;
    }
    // The record is copied, so a selection changed during the wait does not alter what is
    // uploaded.
    std::memcpy(upload.Record.data(), FChoice.Active->RecordAt(FChoice.Selection), upload.Record.size());
    upload.Selection = FChoice.Selection;
    upload.Degree = FChoice.Degree;
    upload.TrackPosition = FChoice.TrackPosition;
    upload.Large = FChoice.LargeMotor;
    if (FProgramRunning == 1) {
        if (FOptions.Boxes->Show(FTexts[4], FTexts[5], TBoxIcon::Question, TBoxButtons::YesNo) != brYes)
            return;
        PostMessage(FMainWindow, WM_VX_STOPPROGRAM, 0, 0);
    }
    PostMessage(FMainWindow, WM_VX_WRITEPROGRESS, 0, 0);
    const TFilterMessage stop = RegisterWrite(2, 0, false);
    // Sent, not posted, so the main window has handled the stop before the velocity is checked.
    // The upload becomes pending only afterwards.
    SendMessage(FMainWindow, stop.Code, stop.WParam, stop.LParam);
    FPendingUpload = upload;
    btnLoadFilter->setEnabled(false);
    if (std::abs(FActualVelocity) > StandstillVelocity) {
        setWindowTitle(QString::fromStdString(FTexts[6]));
        return;
    }
    ContinueUpload();
}

// Drives the waiting upload: for reports of 40, 12 and 5, the third one continues it.
void TformFilterSelector::SetActualVelocity(int velocity)
{
    FActualVelocity = velocity;
    if (FPendingUpload && std::abs(velocity) <= StandstillVelocity)
        ContinueUpload();
}

void TformFilterSelector::ContinueUpload()
{
    // Copied and cleared before any dialog runs, because a velocity reported from the dialog's
    // event loop would otherwise start the same upload again.
    const TPendingUpload upload = *FPendingUpload;
    FPendingUpload.reset();
    setWindowTitle(QString::fromStdString(FTexts[11]));
    TUploadPlan plan;
    if (upload.Large) {
        if (DividerChanges(upload.Selection, FDivider)) {
            if (!FScaleInfo)
                FScaleInfo = std::make_unique<TfrmScaleFilterInfo>(this);
            RunModal(*FScaleInfo);
        }
        // Without a divider change these may be the answers of an earlier upload; the plan then
        // adds no register rewrites, so they have no effect.
        const bool velocities = FScaleInfo && FScaleInfo->ScaleVelocityRegisters;
        const bool accelerations = FScaleInfo && FScaleInfo->ScaleAccelerationRegisters;
        plan = PlanLargeUpload(upload.Record, upload.Selection, upload.Degree, upload.TrackPosition, FDivider,
                               velocities, accelerations, upload.Mode, FTexts[7].c_str());
        if (FOptions.RescaleControl)
            for (const auto& [reg, factor] : plan.Rescales)
                FOptions.RescaleControl(reg, factor);
        FDivider = plan.NewDivider;
    } else {
        plan = PlanSmallUpload(upload.Record, upload.Selection, upload.Degree, upload.TrackPosition, upload.Mode,
                               FTexts[7].c_str());
    }
    for (const TFilterMessage& message : plan.Messages)
        PostToMainWindow(message);
    btnLoadFilter->setEnabled(true);
}

// Needs a pending upload, which it dereferences; writing the saved mode undoes the stop's 0 in
// register 2.
void TformFilterSelector::CancelUpload()
{
    const int mode = FPendingUpload->Mode;
    FPendingUpload.reset();
    PostToMainWindow(RegisterWrite(2, mode, false));
    setWindowTitle(QString::fromStdString(FTexts[11]));
    btnLoadFilter->setEnabled(true);
}

void TformFilterSelector::closeEvent(QCloseEvent* event)
{
    if (FPendingUpload)
        CancelUpload();
    QWidget::closeEvent(event);
}

} // namespace vx
