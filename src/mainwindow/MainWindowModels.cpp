// The motor model in front of the program: selecting a model, the offline defaults, the
// Offline menu, the motor and module selection, and the unit scaling of the big servos.
#include "mainwindow/MainWindow.h"

#include "mainwindow/MotorFamilies.h"
#include "mainwindow/MotorModels.h"
#include "mainwindow/UnitScaling.h"
#include "platform/WindowMessages.h"

#include <QAction>
#include <QGroupBox>
#include <QStatusBar>
#include <QTabWidget>

namespace vx {

// Makes model the current one: presets the selection dialog, ticks the menu item, switches the
// family and informs the filter selector. FModelCode may end up as a fallback code, so callers
// should read it afterwards instead of reusing their argument.
void TfrmVeltrix::SelectMotorModel(int model)
{
    stbInfo->clearMessage();
    FModelCode = model;
    const bool presetAsIs = (model >= 1 && model <= 4) || (model >= 12 && model <= 18) || model == 22 ||
                            model == 24 || model == 25 || (model >= 40 && model <= 55);
    // A stepper's preset carries the encoder type above the low byte: model 70 with FEncoderType 2
    // becomes 70 + 0x200 = 582. A model in neither group leaves the dialog's preset as it was.
    if (presetAsIs)
        FPeers.SelectionDialog->SetMotorCode(model);
    else if (IsStepperModel(model))
        FPeers.SelectionDialog->SetMotorCode(model + (FEncoderType == 1 ? 0x100 : FEncoderType == 2 ? 0x200 : 0));

    std::optional<TModelInfo> info = FindModel(model);
    if (!info) {
        // A connected motor named its family in its identity word, and a code no table knows does
        // not move it to the small servo's pages: it is taken as its own family's start-up model.
        const std::optional<int> fallback = FOnline ? StartUpModel(FMotorFamily) : std::optional<int>(3);
        FModelCode = fallback.value_or(0);
        info = FindModel(FModelCode);
    }
    // The ticks go before the early return, so a model that cannot be resolved leaves no item of
    // another model ticked.
    for (const TModelItem& item : FModelItems)
        item.Action->setChecked(false);
    if (!info)
        return;
    if (!info->Item.empty())
        for (const TModelItem& item : FModelItems)
            if (item.Action->objectName().toStdString() == info->Item) {
                item.Action->setChecked(true);
                break;
            }
    SwitchMotorFamily(info->Family);

    // The warning is reached only by family 0, online, with firmware below 112; 112 itself still
    // goes to the selector, which takes the model code less one.
    if (FMotorFamily != 0 || FFirmwareVersion >= 112 || !FOnline) {
        if (FPeers.FilterSelector->Exists())
            FPeers.FilterSelector->SetMotorModel(FModelCode - 1, info->Number);
    } else {
        ShowBox(2089, 2090, TBoxIcon::Warning);
    }
}

// Feeds the defaults through the same handler that takes a motor's register reports. With atOnce
// they are handled before this returns; otherwise they wait in the window's message queue.
void TfrmVeltrix::PostOfflineDefaults(int model, bool atOnce)
{
    if (FModelCode > 240)
        return;
    // A default is no motor's serial number: posted while a motor is connected it would stand
    // for that motor's, and the motor's own would then look like another motor's.
    const int serialRegister = FOnline ? SerialNumberRegister(FMotorFamily) : -1;
    for (const auto& [reg, value] : OfflineDefaults(FMotorFamily, model)) {
        if (reg == serialRegister)
            continue;
        if (atOnce)
            WMRegisterValue(TMessage{WM_VX_REGVALUE, reg, value, nullptr});
        else
            PostMessage(Window(), WM_VX_REGVALUE, reg, value);
    }
}

void TfrmVeltrix::ModelItemClick(int itemIndex)
{
    if (itemIndex < 0 || itemIndex >= static_cast<int>(FModelItems.size()))
        return;
    const TModelItem& item = FModelItems[static_cast<std::size_t>(itemIndex)];
    CategoryPanel2->setTitle(QString::fromStdString(MsgText(2088) + item.ModelText));
    SelectMotorModel(item.Code);
    // Uses FModelCode, not item.Code, because the selection may have replaced an unknown code with
    // its fallback.
    PostOfflineDefaults(FModelCode);
    FPeers.Display->UpdateMotorIdentity();
}

// Runs the selection dialog and applies its choice to the window, the program editor and the
// module pages. Returns false on cancel, before any member has changed.
bool TfrmVeltrix::Selectfileconfiguration1Click()
{
    IModuleSelectionDialog& dialog = *FPeers.SelectionDialog;
    TLinkPause pause(Queue(), false);
    std::vector<std::uint8_t> block(102, 0);
    if (!dialog.Execute())
        return false;
    FModuleConfigured = true;
    FShowHiddenPages = false;
    tbViewHidden->setChecked(false);
    // The result packs the model in bits 0 to 7, the encoder in bits 8 and 9 and the module in
    // bits 16 to 23: 0x00030246 gives model 70, encoder type 2 and module 3.
    const std::uint32_t result = dialog.SelectionResult();
    const int model = static_cast<int>(result & 0xFF);
    const int module = static_cast<int>((result >> 16) & 0xFF);
    CategoryPanel2->setTitle("Offline");
    SelectMotorModel(model);
    PostOfflineDefaults(model);
    FPeers.Display->UpdateMotorIdentity();
    block[0] = static_cast<std::uint8_t>(module);
    const bool stepper = model >= 64 && model <= 102;
    if (stepper) {
        FMotorOptions = module == 3 ? 0x101u : 0u;
        const std::uint32_t encoder = result & 0x300u;
        FEncoderType = encoder == 0x100u ? 1 : encoder == 0x200u ? 2 : 0;
    }
    if (dialog.ModuleChanged()) {
        pcParams->setCurrentIndex(0);
        if (!FPeers.ProgramEditor->ProgramIsEmpty() && dialog.LastModuleType() != module)
            FPeers.Boxes->Show(MsgText(2158), "", TBoxIcon::Warning, TBoxButtons::Ok);
        if (module == 3 && model >= 64 && model <= 79)
            block[0] = 0;
        // The conditions run left to right, so the question appears only for modules 52 to 56 with
        // the Ethernet page shown. Yes zeroes the block that is sent just below.
        if (module >= 52 && module <= 56 && FPeers.ModulePages->EthernetPageShown() &&
            FPeers.Boxes->Show(MsgText(2159), "", TBoxIcon::Question, TBoxButtons::YesNo) == brYes)
            FEthernetSetupBlock.fill(0);
    }
    // Must be sent, not posted: block is a local, and a message handled after this function
    // returned would read freed memory.
    SendMessage(Window(), WM_VX_MODULEINFO, reinterpret_cast<std::intptr_t>(block.data()),
                reinterpret_cast<std::intptr_t>(FEthernetSetupBlock.data()));
    // The editor gets byte 0 cleared for every stepper, while the window's own handler has already
    // received the module number in it.
    std::vector<std::uint8_t> copy = block;
    if (stepper)
        copy[0] = 0;
    FPeers.ProgramEditor->SetModuleInfo(copy);
    LayoutControls(static_cast<int>(GetVisibilityMask(FStartMode)));
    FPeers.Display->UpdateMotorIdentity();
    // The first successful configuration keeps its pause beyond this function. Later ones find the
    // flag set and let theirs end here, so standing pauses do not pile up.
    if (!FOfflinePauseHeld) {
        pause.Keep();
        FOfflinePauseHeld = true;
    }
    return true;
}

// Takes the same standing pause without the dialog; the shared flag keeps the two paths from
// pausing twice.
void TfrmVeltrix::HoldOfflinePause()
{
    if (FOfflinePauseHeld)
        return;
    Queue().Pause(false);
    FOfflinePauseHeld = true;
}

void TfrmVeltrix::imMotorDblClick()
{
    if (!FOnline)
        Motorconfigurator1Click();
}

// Recomputes the display scales of the motion controls from the counts per revolution and the
// sample time. Without counts, or with a sample time of zero or less, the old scales stay.
void TfrmVeltrix::UpdateMotionScaling(int divider)
{
    std::optional<std::uint32_t> resolution;
    // Families 6 and 94 need register 39 as well as the caption to pick the control; the others go
    // by caption alone. If none is found, resolution stays empty and is passed on so.
    const CParamControl* resolutionControl = (FMotorFamily == 6 || FMotorFamily == 94)
                                                 ? FindControlByRegisterAndCaption(39, "Motor resolution")
                                                 : FindControlByCaption("Motor resolution");
    if (resolutionControl)
        resolution = static_cast<std::uint32_t>(resolutionControl->GetValue());
    const std::optional<int> counts = CountsPerRevolution(FMotorFamily, Queue().AbsEncoder(), resolution);
    if (!counts || FSampleTime <= 0.0)
        return;
    for (const TMotionScale& scale : MotionScales(*counts, FSampleTime, divider)) {
        CParamControl* control = FindControlByRegister(scale.Register);
        // A scale whose register has no control is skipped, and one without a limit factor leaves
        // the control's present factor alone.
        if (!control)
            continue;
        control->SetScale(scale.Scale);
        if (scale.LimitFactor)
            control->SetLimitFactor(*scale.LimitFactor);
    }
}

} // namespace vx
