// The lists of controls bound to each register, the composition of a register's value from its
// controls, and the write path with its per-family rules.
#include "mainwindow/MainWindow.h"

#include "mainwindow/MotorFamilies.h"
#include "params/ControlId.h"
#include "params/ParamControlEdit.h"
#include "platform/WindowMessages.h"

#include <algorithm>

namespace vx {

namespace {

// Turns the controls of the window into register writes. Bind and unbind messages keep one list of
// controls per register; a write message composes one value from that list, laid over the value
// the motor reported last, queues it and then runs the rules of the motor family, which may queue
// further writes. The same composition also serves plain reads of the window's value, and only the
// write path takes the controls' changed flags. Each handler that indexes the lists checks the
// register's range first.
bool InListRange(std::intptr_t reg)
{
    return reg >= 0 && reg < TfrmVeltrix::RegisterListCount;
}

} // namespace

CParamControl* TfrmVeltrix::LiveControl(std::intptr_t id) const
{
    // Ids are never reused and every family switch raises the generation, so a request that a
    // control of an earlier family posted finds nothing.
    const auto controlId = static_cast<TControlId>(id);
    // The generation is compared before the lookup. Both binding handlers take the null as an
    // outdated request and leave the lists as they are.
    if (GenerationOf(controlId) != ControlGeneration())
        return nullptr;
    return CParamControl::FindById(controlId);
}

void TfrmVeltrix::WMBindControl(const TMessage& message)
{
    if (!InListRange(message.WParam))
        return;
    CParamControl* control = LiveControl(message.LParam);
    if (!control)
        return;
    // The order of binding matters: ComposeRegisterValue lays the controls over each other in list
    // order, so where two masks overlap the one bound later covers the earlier.
    FRegisterControls[static_cast<std::size_t>(message.WParam)].push_back(control);
}

void TfrmVeltrix::WMUnbindControl(const TMessage& message)
{
    if (!InListRange(message.WParam))
        return;
    CParamControl* control = LiveControl(message.LParam);
    if (!control)
        return;
    auto& list = FRegisterControls[static_cast<std::size_t>(message.WParam)];
    // One unbind removes one entry, and a control that is not in the list changes nothing.
    const auto it = std::find(list.begin(), list.end(), control);
    if (it != list.end())
        list.erase(it);
}

const std::vector<CParamControl*>& TfrmVeltrix::RegisterControls(int reg) const
{
    // The empty list is static so that the returned reference stays valid, and a caller can loop
    // over the result without checking the register itself.
    static const std::vector<CParamControl*> none;
    return InListRange(reg) ? FRegisterControls[static_cast<std::size_t>(reg)] : none;
}

void TfrmVeltrix::FreeRegisterLists()
{
    // The lists hold plain pointers, so clearing them destroys no control. The reported values go
    // too, so that bits of the previous motor do not end up in the next composed value.
    for (auto& list : FRegisterControls)
        list.clear();
    for (auto& value : FReportedValues)
        value.reset();
}

std::int32_t TfrmVeltrix::GetRegisterValue(int reg, int& width) const
{
    // The flags stay in place here, since a write that follows still needs them to find the
    // control changed last.
    return ComposeRegisterValue(reg, width, false);
}

std::int32_t TfrmVeltrix::ComposeRegisterValue(int reg, int& width, bool takeChangedFlags) const
{
    // The width is set before the early returns, so the caller gets 2 even for an unknown or
    // unbound register. A single control that needs wide access raises it to 4.
    width = 2;
    if (!InListRange(reg))
        return 0;
    const auto& list = FRegisterControls[static_cast<std::size_t>(reg)];
    if (list.empty())
        return 0;
    const bool hasCheckBox = std::any_of(list.begin(), list.end(),
                                         [](const CParamControl* c) { return c->ControlCode() == ccCheckBox; });
    // Bits that no control owns keep the value the motor reported last, as far as it was read: a
    // register read 2 bytes wide reports no upper half, only its bit 15 spread over it.
    auto value = static_cast<std::uint32_t>(FReportedValues[static_cast<std::size_t>(reg)].value_or(0));
    if (ReadWidthOf(reg) == 2)
        value &= 0xFFFFu;
    CParamControl* lastChanged = nullptr;
    for (CParamControl* control : list) {
        // Beside a check box an edit does not overlay its bits, but its changed flag still counts
        // below, so it sets them when it was the last one changed.
        const bool skipped = control->ControlCode() == ccEdit && hasCheckBox;
        // The control's value is combined without a shift, so it must already stand at the mask's
        // position. With 0xF3 so far, mask 0x0F and control value 0x05 the result is 0xF5.
        if (!skipped)
            value = (value & ~control->Mask()) | static_cast<std::uint32_t>(control->GetValue());
        const bool changed = takeChangedFlags ? control->TakeModified() : control->Modified();
        if (changed)
            lastChanged = control;
        if (NeedsWideAccess(*control))
            width = 4;
    }
    // The control the user changed last wins its bits.
    if (lastChanged)
        value = (value & ~lastChanged->Mask()) | static_cast<std::uint32_t>(lastChanged->GetValue());
    return static_cast<std::int32_t>(value);
}

void TfrmVeltrix::WMWriteRegister(const TMessage& message)
{
    if (!InListRange(message.WParam))
        return;
    const int reg = static_cast<int>(message.WParam);
    const std::intptr_t extra = message.LParam;
    // This runs ahead of the returns below, so the controls of register 4103 are told as well.
    for (CParamControl* control : FRegisterControls[static_cast<std::size_t>(reg)])
        control->WriteTaken();
    if (FRegisterControls[static_cast<std::size_t>(reg)].empty())
        return;
    // This register bypasses the composition: the address is 4103 - 4096 = 7 moved to the upper
    // half, 0x70000, and the value is the low 16 bits of the message's extra parameter.
    if (reg == 4103) {
        Queue().QueueWriteModuleRegister(0, static_cast<std::uint32_t>(4103 - 4096) << 16,
                                         static_cast<int>(extra & 0xFFFF), 4);
        return;
    }
    int width = 2;
    const std::int32_t value = ComposeRegisterValue(reg, width, true);
    if (IsBigServoFamily(FMotorFamily))
        width = 4;
    Queue().QueueWriteRegister(FMotorAddress, reg, value, width);
    // The rules come after the register's own write, so the writes they add are queued behind it.
    ApplyWriteRules(reg, extra, value, width);
}

void TfrmVeltrix::ApplyWriteRules(int reg, std::intptr_t extra, std::int32_t value, int width)
{
    if (FMotorFamily == 0) {
        // Only the low five bits count. With control bits 0x01, writing 0x401 marks nothing as
        // unsaved, while writing 0x02 does.
        if (reg == 36 && FOnline && (value & 0x1F) != (FControlBits & 0x1F))
            FUnsavedInMotor = true;
        // The unsigned comparison makes a negative value count as large, so -1 brings up the
        // message just as 20 does.
        if (reg == 37 && FFirmwareVersion < 96 && static_cast<std::uint32_t>(value) >= 20 && FOnline)
            FPeers.Boxes->Show(MsgText(2000), MsgText(2001), TBoxIcon::None, TBoxButtons::Ok);
        if (reg == 37 && extra != 0)
            Queue().QueueWriteRegister(FMotorAddress, 2, value, width);
    } else if (IsBigServoFamily(FMotorFamily)) {
        if (reg == 39) {
            if (FOnline)
                FUnsavedInMotor = true;
            ApplyRotaryRows(value, false);
        }
        if (reg == 37 && extra != 0)
            Queue().QueueWriteRegister(FMotorAddress, 2, value, width);
        // Warning 7 is among those SaveNoteWarnings discounts, so it does not open the warning
        // list at a save by itself.
        if (reg == 156 && FLastMode != 0 && FOnline && value != FLastSCurve) {
            FWarnings[7] = true;
            FPeers.Display->UpdateWarnings();
        }
        if (reg == 113)
            Queue().QueueWriteRegister(FMotorAddress, 113, static_cast<int>(extra & 0x3F), width);
    } else if (IsStepperFamily(FMotorFamily)) {
        if (reg == 37 && extra != 0)
            Queue().QueueWriteRegister(FMotorAddress, 2, value, width);
    }
}

void TfrmVeltrix::ApplyRotaryRows(std::int32_t value, bool withPositionRows)
{
    // Bits 24 to 26 decide: 0x02000000 gives 2 and switches the rotary rows on, 0x08000000 gives 0
    // and leaves them off.
    const bool on = ((static_cast<std::uint32_t>(value) >> 24) & 7u) != 0;
    // The cast gives null both for a missing row and for one that is not an edit, so either is
    // passed over.
    for (const auto& [reg, caption] : {std::pair{30, "Position/Rot. table -Max."}, std::pair{28, "Position/Rot. table -Min."}})
        if (auto* edit = dynamic_cast<CParamControlEdit*>(FindControlByRegisterAndCaption(reg, caption)))
            edit->SetControlsEnabled(!on);
    std::vector<std::pair<int, const char*>> rows = {{30, "Rotary table pos. max"}, {28, "Rotary table pos. min"}};
    if (withPositionRows)
        rows.insert(rows.end(), {{25, "Rotary position"}, {27, "Rotation counts"}});
    for (const auto& [reg, caption] : rows)
        if (CParamControl* row = FindControlByRegisterAndCaption(reg, caption))
            row->SetVisibility(on ? 0x1FFFFFFFu : 0u);
}

void TfrmVeltrix::WMRequestCyclicRead(const TMessage& message)
{
    // The low half of the parameter is the register and the upper half the width: 0x0004000A reads
    // register 10 with 4 bytes, and 0x0000000A falls back to 2. Registers from 256 up are not
    // queued.
    const int reg = static_cast<int>(message.WParam & 0xFFFF);
    if (reg >= 256)
        return;
    int width = static_cast<int>((message.WParam >> 16) & 0xFFFF);
    if (width == 0)
        width = 2;
    Queue().QueueReadRegister(FMotorAddress, reg, static_cast<int>(message.LParam & 0xFFFF), true, width);
}

void TfrmVeltrix::WMRelayout(const TMessage&)
{
    LayoutControls(-1);
}

void TfrmVeltrix::WMModified(const TMessage& message)
{
    const bool modified = (message.LParam & 1) != 0;
    Queue().SetModified(modified);
    // The window's own mark: only a successful save clears it.
    if (modified)
        FSetupUnsaved = true;
}

} // namespace vx
