/*
 * Works out a legal value for the registers that a window's savable controls bind, and puts these
 * values into the simulated motor before it is connected. A control supplies the bits of its own
 * mask, from its item list, its limits or a fixed pattern, and the parts of one register are
 * merged. The control's index in the window drives the choice, so a run is repeatable. The family
 * must be switched first, because the controls are the source of the values.
 */
#include "BigServoMotorKit.h"

#include "mainwindow/MainWindow.h"
#include "params/ParamControlBits.h"
#include "params/ParamControlEdit.h"
#include "params/ParamControlInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace vxtest {

namespace {

bool RoundTripBound(const vx::CParamControl* control)
{
    return control && control->Savable() && control->Register() >= 0 && control->Register() < 256;
}

// The n-th legal field value of a list kind: its items' values in turn, else 1 up to the field's
// largest value.
std::uint32_t RoundTripFieldValue(const vx::CParamControlBits& bits, int n)
{
    const auto& pairs = bits.ValueTable().Pairs();
    const std::uint32_t largest = bits.Mask() >> bits.BitShift();
    if (!pairs.empty())
        return static_cast<std::uint32_t>(pairs[static_cast<std::size_t>(n) % pairs.size()].second) & largest;
    // Without items the value stays within 1 to largest, so a cleared field cannot pass for a
    // loaded one: mask 0xF0 with shift 4 makes largest 15, and n = 20 gives 1 + 5 = 6.
    return largest == 0 ? 0 : 1 + static_cast<std::uint32_t>(n) % largest;
}

// A user value between the Edit's limits, at a point that moves with n.
double RoundTripUserValue(const vx::TEditRow& row, int n)
{
    // The share lies between 0.05 and 0.93: n = 1 gives 0.42, so the limits 0 and 205 lead to
    // 86.1, floored to 86.
    const double share = (n * 37 % 89 + 5) / 100.0;
    return std::floor(row.MinValue + (row.MaxValue - row.MinValue) * share);
}

// The raw value of an Edit: as an entry within its limits takes it; for a row without an entry
// box the raw value of such a user value, or, without limits, any value of its bits.
std::optional<std::uint32_t> RoundTripEditValue(const vx::CParamControlEdit& edit, int n)
{
    const vx::TEditRow& row = edit.Model().Row();
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Each attempt enters its text into a new copy, so the window's own Edit keeps its value;
        // a refused text is followed by another point of the range.
        vx::TEditModel model = edit.Model();
        char text[64];
        std::snprintf(text, sizeof text, "%.0f", RoundTripUserValue(row, n + attempt));
        if (model.Enter(text).Write)
            return static_cast<std::uint32_t>(model.Value());
    }
    if (row.Has(0x2000))
        return std::nullopt;
    if (row.MinValue == 0 && row.MaxValue == 0)
        return edit.Mask() & (0x01020304u * static_cast<std::uint32_t>(n + 1));
    if (row.Scale == 0)
        return std::nullopt;
    return static_cast<std::uint32_t>(std::llround(RoundTripUserValue(row, n) / row.Scale));
}

} // namespace

std::map<int, TRoundTripValue> RoundTripValues(const vx::TfrmVeltrix& window)
{
    std::map<int, TRoundTripValue> values;
    for (int i = 0; i < window.ControlCount(); ++i) {
        const vx::CParamControl* control = window.Control(i);
        if (!RoundTripBound(control) || dynamic_cast<const vx::CParamControlInfo*>(control))
            continue;
        const int reg = control->Register();
        const std::uint32_t mask = control->Mask();
        std::optional<std::uint32_t> part;
        if (const auto* bits = dynamic_cast<const vx::CParamControlBits*>(control))
            part = RoundTripFieldValue(*bits, i) << bits->BitShift();
        else if (const auto* edit = dynamic_cast<const vx::CParamControlEdit*>(control))
            part = RoundTripEditValue(*edit, i);
        else
            part = mask & static_cast<std::uint32_t>(0x5A5A5A5A + i);
        if (!part) {
            ADD_FAILURE() << control->Caption() << " (register " << reg << ") takes no value";
            continue;
        }
        TRoundTripValue& value = values[reg];
        // Bits that an earlier row owns are not free. With 0x50 under mask 0xF0 present, a row
        // with mask 0xFFFF and part 0x1234 fills only 0xFF0F, which makes 0x1254.
        const std::uint32_t free = mask & ~value.Bits;
        value.Value = (value.Value & ~free) | (*part & free);
        value.Bits |= mask;
    }
    return values;
}

std::map<int, TRoundTripValue> TBigServoMotorFixture::ConnectWithRoundTripValues()
{
    Attach();
    Window->SwitchMotorFamily(GetParam().Family);
    std::map<int, TRoundTripValue> values = RoundTripValues(*Window);
    for (const auto& [reg, value] : values)
        Motor->SetRegister(reg, static_cast<std::int32_t>(value.Value));
    StartAttached();
    return values;
}

std::set<int> InfoOnlyRegisters(const vx::TfrmVeltrix& window)
{
    std::set<int> info, other;
    for (int i = 0; i < window.ControlCount(); ++i) {
        const vx::CParamControl* control = window.Control(i);
        if (!RoundTripBound(control))
            continue;
        (dynamic_cast<const vx::CParamControlInfo*>(control) ? info : other).insert(control->Register());
    }
    // A register that both an Info row and another savable row bind is left out of the result.
    for (int reg : other)
        info.erase(reg);
    return info;
}

} // namespace vxtest
