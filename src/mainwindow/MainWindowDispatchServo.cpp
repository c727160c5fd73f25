// The value dispatch of the big-servo families: rotary table, home mode, sample time, cycle
// time, boot loader check and the absolute encoder.
#include "mainwindow/MainWindow.h"

#include "mainwindow/MotorFamilies.h"
#include "params/ParamControlEdit.h"
#include "platform/FirmwareVersion.h"
#include "platform/WindowMessages.h"

#include <QAction>
#include <QLabel>
#include <QPalette>
#include <QStatusBar>

#include <cstdlib>

namespace vx {

// Routes one register value reported by a big servo to the code that acts on it; a register
// without a case is ignored. Simple values go straight to a peer or into a field, the rest to the
// methods below.
void TfrmVeltrix::DispatchBigServo(int reg, std::int32_t v)
{
    IFilterSelector& filter = *FPeers.FilterSelector;
    ISessionDisplay& display = *FPeers.Display;
    switch (reg) {
    case 2: ModeChangeServo(v, true); break;
    case 5: FPeers.Scope->SetVelocity(v); break;
    case 6: FPeers.Scope->SetAcceleration(v); break;
    case 9: FPeers.ModulePages->ShowZeroSearchAngle(v); break;
    case 10:
        if (Queue().AbsEncoder())
            ReadOnce(226, 4);
        break;
    case 11: case 12:
        if (filter.IsVisible())
            PostMessage(filter.Window(), WM_VX_FILTERREGVALUE, 0, v);
        break;
    case 13:
        if (CParamControl* control = FindControlByRegister(13))
            filter.SetLoadFactorReadout(control->GetValueText());
        break;
    case 17: ScaleDivisorRule(16, v); break;
    case 19: ScaleDivisorRule(18, v); break;
    case 35: FErrorStatus = v; break;
    case 37: StartMode(v); break;
    case 39:
        RotaryTable(v);
        LayoutControls(-1);
        display.UpdateWarnings();
        break;
    case 42: HomeModeBigServo(v); break;
    case 155: PostMessage(filter.Window(), WM_VX_FILTERWORD, v, 0); break;
    case 156:
        FLastSCurve = v;
        FPeers.Scope->SetSCurve(v);
        break;
    case 157: SampleTimeDivider(v); break;
    case 198:
        // The product is a double, so a large v cannot overflow. The message starts at 1126, which
        // gives 1000.8; 1125 gives 999.9.
        if (v * 325.3 / 366 > 1000)
            stbInfo->showMessage(QString::fromStdString(MsgText(2012)));
        else
            stbInfo->clearMessage();
        break;
    case 203: SelectMotorModel(v); break;
    case 204:
        SerialNumberIdentified(v);
        FSerialNumber = v;
        // Another serial number means another motor, so a cancelled unlock is forgotten; repeated
        // reports of the same one keep it.
        if (v != FLastBigServoSerial) {
            Queue().ClearUnlockCancelled();
            FLastBigServoSerial = v;
        }
        // Every big servo carries the status rows the logger reads, so every one offers it.
        StartcsvLog1->setVisible(true);
        display.UpdateMotorIdentity();
        break;
    case 205:
        // Two versions share the value: 0x00140011 gives boot 0x14 and hardware 0x11. Both must be
        // stored before BootLoaderCheck, which reads them from the fields.
        FBootVersion = v >> 16;
        FHardwareVersion = v & 0xFFFF;
        BootLoaderCheck();
        if (FProgramChoicePending)
            ChooseProgramAfterConnect();
        break;
    case 206:
        FFirmwareChecksum = v;
        display.UpdateMotorInfoHint();
        break;
    case 225: AbsEncoderOffset(v); break;
    case 226:
        if (Queue().AbsEncoder())
            AbsEncoderPosition(v);
        break;
    case 236: CycleTime(v); break;
    case 237:
        if (!pnDistClk->isHidden()) {
            QPalette palette = pnMotorSync->palette();
            // Bit 0 gives green, otherwise the button colour. Bit 1 is stored below even while
            // pnDistClk is hidden.
            palette.setColor(QPalette::Window, (v & 1) ? QColor(Qt::green) : palette.color(QPalette::Button));
            pnMotorSync->setPalette(palette);
        }
        FEZekCapable = (v & 2) != 0;
        break;
    default: break;
    }
}

// Acts on the change from on to off. An off report clears the limits once, because
// FRotaryTableActive then stops the next one until the table has been on again.
void TfrmVeltrix::RotaryTable(std::int32_t v)
{
    ApplyRotaryRows(v, true);
    // Bits 24 to 26 hold the state: 0x03000000 gives 3, on; 0x08000000 gives 0, off.
    const bool on = ((static_cast<std::uint32_t>(v) >> 24) & 7u) != 0;
    if (on) {
        FRotaryTableActive = true;
        return;
    }
    if (!FRotaryTableActive)
        return;
    // Cleared before any box: a report handled while the box is open must not clear again.
    FRotaryTableActive = false;
    // Variant A shows its notice before the limits are written, so its writes wait for the box;
    // the others write first.
    const bool boxFirst = ServoVariant(FMotorFamily) == TServoVariant::A;
    if (boxFirst)
        ShowBox(2013, 0, TBoxIcon::Warning);
    Queue().QueueWriteRegister(FMotorAddress, 28, 0, 4);
    Queue().QueueWriteRegister(FMotorAddress, 30, 0, 4);
    for (const auto& [reg, caption] : {std::pair{28, "Position/Rot. table -Min."}, std::pair{30, "Position/Rot. table -Max."}})
        if (CParamControl* row = FindControlByRegisterAndCaption(reg, caption))
            row->SetValue(0);
    if (!boxFirst)
        ShowBox(2013, 0, TBoxIcon::Warning);
}

void TfrmVeltrix::HomeModeBigServo(std::int32_t v)
{
    // A positive value with an absolute encoder leads to the notice and leaves FPowerUpHoming
    // alone; otherwise the low 16 bits of v are stored.
    if (!(v > 0 && Queue().AbsEncoder())) {
        FPowerUpHoming = v & 0xFFFF;
        return;
    }
    // The home mode keeps its value; the notice comes once per new value.
    if (FHomeModeBox.Open || FHomeModeBox.LastValue == v)
        return;
    // Both fields are set before Show, since the same report can arrive again while the box is
    // open.
    FHomeModeBox.LastValue = v;
    FHomeModeBox.Open = true;
    FPeers.Boxes->Show(MsgText(2015), MsgText(2172), TBoxIcon::Information, TBoxButtons::Ok);
    FHomeModeBox.Open = false;
}

void TfrmVeltrix::BootLoaderCheck()
{
    const std::int32_t b = FBootVersion;
    const bool newLayout = IsNewVersionLayout(b);
    // The minor number takes 6 bits in the new layout and 4 in the old, so 1.4 is 0x44 or 0x14.
    const int major = newLayout ? (b & 0x1FFF) >> 6 : (b & 0x1FFF) >> 4;
    const int minor = newLayout ? b & 0x3F : b & 0xF;
    if (major != 1 || minor != 4)
        return;
    // Boot and hardware version together form the key, so the same boot loader on other hardware
    // is reported again.
    const std::int32_t shownFor = (FBootVersion << 16) | FHardwareVersion;
    if (FBootLoaderBox.Open || FBootLoaderBox.LastValue == shownFor)
        return;
    FBootLoaderBox.LastValue = shownFor;
    FBootLoaderBox.Open = true;
    ShowBox(2014, 0, TBoxIcon::Warning);
    FBootLoaderBox.Open = false;
}

void TfrmVeltrix::SampleTimeDivider(std::int32_t v)
{
    // Zero or a negative divider becomes 1, which keeps the sample time above zero. The list
    // counts from 0, so divider 1 selects entry 0.
    FSampleDivider = std::max(1, v);
    IFilterSelector& filter = *FPeers.FilterSelector;
    filter.SetSampleTimeDivider(FSampleDivider);
    UpdateSampleTime();
    filter.SampleDividers().SetItemIndexClamped(FSampleDivider - 1);
}

void TfrmVeltrix::CycleTime(std::int32_t v)
{
    if (Queue().AbsEncoder())
        FPositionBackup = (v & 0x80) != 0;
    TSampleDividerList& dividers = FPeers.FilterSelector->SampleDividers();
    const int remembered = dividers.ItemIndex;
    if (v & 0x2000) {
        dividers.Items = {"1.0 ms", "2.0 ms"};
        FBasePeriodMs = 1.0;
    } else {
        dividers.Items = {"1.3 ms", "2.6 ms"};
        FBasePeriodMs = 1.300049;
    }
    dividers.ItemIndex = remembered;
    UpdateSampleTime();
}

// The divider as register 157 gave it, not the selector's two-item list, which cannot hold it.
void TfrmVeltrix::UpdateSampleTime()
{
    // Milliseconds to seconds: divider 2 with 1.300049 ms gives 0.002600098.
    FSampleTime = FSampleDivider * FBasePeriodMs * 0.001;
    UpdateMotionScaling(FSampleDivider);
}

void TfrmVeltrix::AbsEncoderOffset(std::int32_t v)
{
    if (v == FLastShown225 && Label59->text() != "xx")
        return;
    // The 64-bit constant keeps the sum and the difference from overflowing. For v = 8192 the
    // labels show 2049 and 2047.
    const long long counts = 16777216;
    Label59->setText(QString::number(v));
    Label64->setText(QString::number(std::llabs((v + counts) / 8192)));
    Label65->setText(QString::number(std::llabs((v - counts) / 8192)));
    FLastShown225 = v;
}

// Switches between red and highlight; a gauge in another colour is left alone, and so is its
// label.
void TfrmVeltrix::ApplyGaugeColour(bool inside)
{
    TEncoderGauge::TColour colour = CGauge1.Colour();
    if (inside && colour == TEncoderGauge::Red)
        colour = TEncoderGauge::Highlight;
    else if (!inside && colour == TEncoderGauge::Highlight)
        colour = TEncoderGauge::Red;
    else
        return;
    CGauge1.SetColour(colour);
    QPalette palette = Label56->palette();
    palette.setColor(QPalette::WindowText, colour == TEncoderGauge::Red ? QColor(Qt::red) : palette.color(QPalette::Highlight));
    Label56->setPalette(palette);
}

void TfrmVeltrix::AbsEncoderPosition(std::int32_t v)
{
    Label56->setText(QString::number(v));
    CGauge1.SetProgress(v);
    // A quarter is cut from each limit: with a range of ±16777216 the position counts as inside up
    // to ±12582912.
    auto quarter = [](int x) { return x >> 2; };
    const int progress = CGauge1.Progress();
    const int hi = CGauge1.MaxValue();
    const int lo = CGauge1.MinValue();
    ApplyGaugeColour(progress <= hi - quarter(hi) && progress >= lo - quarter(lo));
}

void TfrmVeltrix::AbsEncoderPositionStepper(std::int32_t v)
{
    // A tenth of v fits the range of ±214748364 that IdentityCommonTail sets; the label keeps the
    // full number. The limit of 193273528 is ninety percent of that range.
    CGauge1.SetProgress(v / 10);
    Label56->setText(QString::number(v));
    const int progress = CGauge1.Progress();
    ApplyGaugeColour(!(progress > 193273528 || progress < -193273528));
}

} // namespace vx
