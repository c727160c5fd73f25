// The register value dispatch: every report reaches the controls bound to its register, then
// the side effects of the register for the family shown. This file holds the common path and
// the small servo and stepper families; the big servos are in MainWindowDispatchServo.cpp.
#include "mainwindow/MainWindow.h"

#include "mainwindow/MotorFamilies.h"
#include "platform/WindowMessages.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

#include <cerrno>
#include <string>

namespace vx {

// Stores the value, passes it to the bound controls and then runs the family's side effects. The
// order counts: a side effect may read a control back, as register 13 does in DispatchSmallServo.
// A register outside the list is not stored but still reaches the family handler.
void TfrmVeltrix::WMRegisterValue(const TMessage& message)
{
    const std::intptr_t reg = message.WParam;
    const auto value = static_cast<std::int32_t>(message.LParam);
    if (reg >= 0 && reg < RegisterListCount) {
        FReportedValues[static_cast<std::size_t>(reg)] = value;
        // By id: an error box runs a nested loop, and what it handles may free controls.
        std::vector<TControlId> ids;
        for (const CParamControl* control : FRegisterControls[static_cast<std::size_t>(reg)])
            ids.push_back(control->Id());
        for (const TControlId id : ids) {
            // A control freed by an earlier round of this loop is no longer found by its id and is
            // skipped.
            if (CParamControl* control = LiveControl(id))
                PutReportedValue(*control, value);
        }
    }
    const int r = static_cast<int>(reg);
    // At most one handler runs; a family that none of the tests knows gets no side effects.
    if (FMotorFamily == 0)
        DispatchSmallServo(r, value);
    else if (ServoVariant(FMotorFamily) != TServoVariant::None)
        DispatchBigServo(r, value);
    else if (IsStepperFamily(FMotorFamily))
        DispatchStepper(r, value);
}

void TfrmVeltrix::PutReportedValue(CParamControl& control, std::int32_t value)
{
    // An entry waiting for its write outranks what the motor said before it.
    if (control.WritePending())
        return;
    // An exception is reported and ends here, so the remaining controls and the side effects still
    // get the value.
    try {
        control.SetValue(value);
    } catch (...) {
        FPeers.Boxes->Show("Error occured: " + std::to_string(errno), "", TBoxIcon::Error, TBoxButtons::Ok);
    }
}

// Only queues the read. The value is not available on return, so callers cannot use it in their
// next line.
void TfrmVeltrix::ReadOnce(int reg, int width)
{
    Queue().QueueReadRegister(FMotorAddress, reg, -1, false, width);
}

// A captionId of 0 means an empty caption, not message 0.
void TfrmVeltrix::ShowBox(int textId, int captionId, TBoxIcon icon)
{
    FPeers.Boxes->Show(MsgText(textId), captionId ? MsgText(captionId) : std::string(), icon, TBoxButtons::Ok);
}

// Sets the scale of one register from the divisor reported in another: 4000 gives 0.025. Zero is
// taken as 2000, giving 0.05, which also avoids dividing by zero.
void TfrmVeltrix::ScaleDivisorRule(int scaledRegister, std::int32_t v)
{
    if (v == 0)
        v = 2000;
    if (CParamControl* control = FindControlByRegister(scaledRegister))
        control->SetScale(100.0 / v);
}

void TfrmVeltrix::DispatchSmallServo(int reg, std::int32_t v)
{
    // Registers 89 to 111 fill words 0 to 22; word 23 comes from register 126 in the switch below.
    if (reg >= 89 && reg <= 111)
        FFilterWords[static_cast<std::size_t>(reg - 89)] = static_cast<std::uint16_t>(v & 0xFFFF);
    IFilterSelector& filter = *FPeers.FilterSelector;
    ISessionDisplay& display = *FPeers.Display;
    switch (reg) {
    case 2: ModeChangeServo(v, false); break;
    case 5: FPeers.Scope->SetVelocity(v & 0xFFFF); break;
    case 6: FPeers.Scope->SetAcceleration(v & 0xFFFF); break;
    case 12:
        if (filter.IsVisible())
            PostMessage(filter.Window(), WM_VX_FILTERREGVALUE, 0, v);
        break;
    case 13:
        // Takes the text from the control rather than from v, so the readout matches what the
        // control shows, including an entry still waiting to be written.
        if (CParamControl* control = FindControlByRegister(13))
            filter.SetLoadFactorReadout(control->GetValueText());
        break;
    case 14:
        // The numerator is signed and the denominator is not: 0xFFFF is -1 here but 65535 in
        // register 15.
        FGearNumerator = static_cast<std::int16_t>(v & 0xFFFF);
        display.UpdateWarnings();
        break;
    case 15:
        FGearDenominator = v & 0xFFFF;
        display.UpdateWarnings();
        break;
    case 17: ScaleDivisorRule(16, v); break;
    case 19: ScaleDivisorRule(18, v); break;
    case 35: FErrorStatus = v; break;
    case 36:
        FControlBits = v;
        display.UpdateWarnings();
        break;
    case 37: StartMode(v); break;
    case 42:
        FPowerUpHoming = v & 0xFFFF;
        display.UpdateWarnings();
        break;
    case 126:
        FFilterWords[23] = static_cast<std::uint16_t>(v & 0xFFFF);
        PostMessage(filter.Window(), WM_VX_FILTERREFRESH, 0, 0);
        break;
    // A model number outside 1 to 100 is replaced by 3.
    case 153: SelectMotorModel(v >= 1 && v <= 100 ? v : 3); break;
    case 154:
        // Called before the assignment, so FSerialNumber still holds the previous number during
        // the call.
        SerialNumberIdentified(v);
        FSerialNumber = v;
        StartcsvLog1->setVisible(true);
        display.UpdateMotorIdentity();
        break;
    // Small servos are stored 16 higher than reported, so 2 becomes 18; DispatchStepper stores its
    // value unchanged.
    case 157: FHardwareVersion = v + 16; break;
    case 158:
        FFirmwareChecksum = v;
        display.UpdateMotorInfoHint();
        break;
    case 162: FPeers.ModulePages->ShowZeroSearchAngle(v); break;
    case 165: PostMessage(filter.Window(), WM_VX_FILTERWORD, v, 0); break;
    default: break;
    }
}

// Register numbers do not carry over from the servos: 154 is the serial number in
// DispatchSmallServo but the firmware checksum here. Several cases apply to family 17 only.
void TfrmVeltrix::DispatchStepper(int reg, std::int32_t v)
{
    const bool family17 = FMotorFamily == 17;
    ISessionDisplay& display = *FPeers.Display;
    switch (reg) {
    case 2: ModeChangeStepper(v); break;
    case 37: StartMode(v); break;
    case 42:
        if (family17) {
            // The row is shown for start mode 14 alone. The layout runs afterwards so that it
            // works with the new visibility.
            if (CParamControl* row = FindControlByRegisterAndCaption(242, "Zero search crawl velocity"))
                row->SetVisibility(v == 14 ? 0xFFFFu : 0u);
            LayoutControls(-1);
        }
        break;
    case 46:
        // FEncoderType comes from register 99, so this case depends on that value having been
        // reported first.
        if (family17 && FEncoderType == 2)
            AbsEncoderPositionStepper(v);
        break;
    case 99:
        FEncoderType = v;
        if (family17)
            display.UpdateMotorIdentity();
        break;
    case 101: case 102: case 103: case 104: case 105:
        FPeers.AnalogFilters->SetRegisterValue(reg, v);
        break;
    case 120: FPeers.ModulePages->ShowZeroSearchAngle(v); break;
    case 142: InputChannelScaling(v); break;
    case 150:
        if (family17)
            lblProfiAddress->setText(QString::number(v));
        break;
    case 151: SelectMotorModel(v); break;
    case 152:
        SerialNumberIdentified(v);
        FSerialNumber = v;
        StartcsvLog1->setVisible(true);
        display.UpdateMotorIdentity();
        break;
    case 154: FFirmwareChecksum = v; break;
    case 156: FHardwareVersion = v; break;
    case 157:
        // Family 17 packs two values into this register, which CurrentScaling takes apart; for the
        // others it is the bus voltage limit alone.
        if (family17)
            CurrentScaling(v);
        else
            FMaxBusVoltage = v;
        break;
    case 159:
        FBootVersion = v;
        display.UpdateMotorInfoHint();
        break;
    case 160: SessionTokenCheck(v); break;
    case 162:
        if (family17)
            FRegister162 = v;
        break;
    case 165: FMotorOptions = static_cast<std::uint32_t>(v); break;
    default: break;
    }
}

// Acts on a change of mode only, so repeated reports do not queue the reads again. The low 16 bits
// are the mode.
void TfrmVeltrix::ModeChangeServo(std::int32_t v, bool bigServo)
{
    v &= 0xFFFF;
    if (v != FLastMode) {
        // Tests the mode being left, so it has to come before FLastMode is overwritten. Leaving
        // modes 12 to 26 reads register 9 or 162 once.
        if (FLastMode >= 12 && FLastMode <= 26)
            bigServo ? ReadOnce(9, 4) : ReadOnce(162, 2);
        FLastMode = v;
        if (bigServo && v == 0 && FWarnings[7]) {
            FWarnings[7] = false;
            FPeers.Display->UpdateWarnings();
        }
        FPeers.FilterSelector->SetMotorMode(v);
        ReadOnce(5, bigServo ? 4 : 2);
        ReadOnce(7, bigServo ? 4 : 2);
        ReadOnce(3, 4);
        StartStopRule(v);
    }
    // The scope is told at every report, also when the mode is unchanged.
    FPeers.Scope->SetMotorMode(v);
}

// Unlike the servo version it compares the full value, and the follow-up rule for the start button
// applies to family 17 only.
void TfrmVeltrix::ModeChangeStepper(std::int32_t v)
{
    FPeers.Scope->SetMotorMode(v);
    if (v != FLastMode) {
        if (FLastMode >= 12 && FLastMode <= 26)
            ReadOnce(120, FMotorFamily == 17 ? 4 : 2);
        if (FMotorFamily == 17)
            StartStopRule(v);
    }
    FLastMode = v;
}

// Only mode 2 allows the start/stop button. Any other mode first ends a running test, since the
// button to stop it is then disabled.
void TfrmVeltrix::StartStopRule(int mode)
{
    if (mode == 2) {
        btnStartStop->setEnabled(true);
        return;
    }
    FPeers.Display->StopTestRun();
    btnStartStop->setEnabled(false);
}

// The visibility mask is derived from the whole value, but only the low five bits are kept as the
// start mode: 0x2C is stored as 12.
void TfrmVeltrix::StartMode(std::int32_t v)
{
    LayoutControls(static_cast<int>(GetVisibilityMask(v)));
    FStartMode = v & 0x1F;
    FPeers.Display->UpdateWarnings();
}

// Sets limit and scale of registers 139 and 141. Family 17 has fixed factors whatever v is;
// elsewhere 12 and 13 select the second set and other values the defaults, which have no value
// limit. In that second set 440 times the scale is about 47.9.
void TfrmVeltrix::InputChannelScaling(std::int32_t v)
{
    double limitFactor = 1.0;
    double scale = 0.004887585532746823;
    std::optional<std::int32_t> valueLimit;
    if (FMotorFamily == 17) {
        limitFactor = 0.7803907203907203;
        scale = 0.008761904761904762;
        valueLimit = 3196;
    } else if (v == 12 || v == 13) {
        limitFactor = 0.43010752688172044;
        scale = 0.10889540566959924;
        valueLimit = 440;
    }
    for (const int reg : {139, 141}) {
        CParamControl* row = FindControlByRegister(reg);
        if (!row)
            continue;
        row->SetLimitFactor(limitFactor);
        row->SetScale(scale);
        // The display only: nothing is written.
        if (valueLimit && row->GetValue() > *valueLimit)
            row->SetValue(*valueLimit);
    }
}

// The low byte is the bus voltage limit, the upper 16 bits the current in thousandths that
// corresponds to 1533 counts. For 0x13880050 the limit is 80 and the scale 5000 * 0.001 / 1533,
// about 0.00326.
void TfrmVeltrix::CurrentScaling(std::int32_t v)
{
    FMaxBusVoltage = v & 0xFF;
    // With an upper half of zero the controls keep the scale they have, rather than showing every
    // current as 0.
    if ((v >> 16) != 0) {
        const double scale = (v >> 16) * 0.001 / 1533;
        for (const int reg : {7, 9, 77, 78, 79, 80})
            if (CParamControl* control = FindControlByRegister(reg))
                control->SetScale(scale);
    }
    // Read back from the control, so it also follows a scale that was left unchanged above; in the
    // example it becomes 5.0.
    if (CParamControl* current = FindControlByRegister(7))
        FCurrentScale = static_cast<float>(current->GetScale() * 1533);
}

// A token other than the expected one starts the session afresh: the test run ends, the unsaved
// mark and warning 7 are cleared and the initial reads are queued again. While the queue still
// holds requests nothing is done, so the reads do not pile up on top of them.
void TfrmVeltrix::SessionTokenCheck(std::int32_t v)
{
    if ((v & 0xFFFF) == FSessionToken || !Queue().IsQueueEmpty())
        return;
    FPeers.Display->StopTestRun();
    FUnsavedInMotor = false;
    FWarnings[7] = false;
    QueueInitialReads();
    FPeers.Display->UpdateMotorIdentity();
}

} // namespace vx
