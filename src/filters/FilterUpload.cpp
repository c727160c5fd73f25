/*
 * Turns a filter record and the chosen selection into an ordered list of messages that write the
 * motor's registers. Nothing is sent here and no state is kept: the results depend on the
 * arguments alone, and the caller posts the messages. Both plans scale the coefficients, pack the
 * filter word and end in the same closing sequence, which puts the mode back last. The large plan
 * also writes the divider and lists rescaling factors, which the caller has to apply before the
 * messages are handled.
 */
#include "filters/FilterUpload.h"

#include "platform/WindowMessages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace vx {

namespace {

// The limit lies just inside the int64 range, since converting a larger double is undefined.
// Halves move away from zero: 2.5 gives 3 and -2.5 gives -3.
std::int64_t RoundHalfAway64(double x)
{
    const double limit = 9.2e18;
    return static_cast<std::int64_t>(std::clamp(std::round(x), -limit, limit));
}

template <class T>
T Saturated(std::int64_t value)
{
    return static_cast<T>(std::clamp<std::int64_t>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

// Copies the leading 92 bytes for the large filter or 48 for the small one, both within the
// record. With a degree of 50 and elements 1 to 3 of 100, 40 and -20, they become 50, 20 and -10,
// and element 0 becomes 256 - 60 = 196, whatever the record held there.
template <class T, std::size_t N>
std::array<T, N> Coefficients(const TFilterRecord& record, double degree, int scaled)
{
    std::array<T, N> e;
    std::memcpy(e.data(), record.data(), sizeof e);
    std::int64_t sum = 0;
    for (int i = 1; i <= scaled; ++i) {
        e[static_cast<std::size_t>(i)] = Saturated<T>(RoundHalfAway64(e[static_cast<std::size_t>(i)] * degree * 0.01));
        // Sums the values after rounding and saturation, so the elements add up to exactly 256
        // unless element 0 itself saturates.
        sum += e[static_cast<std::size_t>(i)];
    }
    e[0] = Saturated<T>(256 - sum);
    return e;
}

// Each part keeps three bits, and part 2 sits below part 1. Kind 2 with parts 1 to 4 of 1, 3, 0
// and 2 gives 2 + 48 + 128 + 0 + 16384 = 0x40B2.
std::uint32_t CommonWord(std::uint32_t kind, const CManyFilt::TBlock& s)
{
    return kind | (std::uint32_t(s[2] & 7) << 4) | (std::uint32_t(s[1] & 7) << 7) | (std::uint32_t(s[3] & 7) << 10) |
           (std::uint32_t(s[4] & 7) << 13);
}

void Finish(TUploadPlan& plan, int modeToRestore, const char* progressText)
{
    for (int reg : {8, 20, 24})
        plan.Messages.push_back(RegisterWrite(reg, 0, true));
    plan.Messages.push_back({WM_VX_WRITEPROGRESS, 1, reinterpret_cast<std::intptr_t>(progressText)});
    plan.Messages.push_back(RegisterWrite(2, 215, false));
    plan.Messages.push_back(RegisterWrite(2, modeToRestore, false));
}

} // namespace

// Bit 16 of wParam carries the width above the register number: register 157 wide gives 0x1009D. A
// narrow -1 travels as 65535.
TFilterMessage RegisterWrite(int reg, std::int64_t value, bool wide)
{
    const std::intptr_t wParam = (reg & 0xFFFF) | (wide ? 0x10000 : 0);
    return {WM_VX_WRITEREGEX, wParam, static_cast<std::intptr_t>(wide ? value : value & 0xFFFF)};
}

// The position is stored in steps of 5, rounded towards zero: 250 and 252 both give 50. The mask
// keeps it in bits 16 to 23, clear of part 7 above.
std::uint32_t LargeFilterWord(const CManyFilt::TBlock& s, int trackPosition)
{
    return CommonWord(2, s) | (std::uint32_t((trackPosition / 5) & 0xFF) << 16) | (std::uint32_t(s[7] & 7) << 24);
}

std::uint32_t SmallFilterWord(const CManyFilt::TBlock& s, int trackPosition)
{
    return CommonWord(3, s) | (std::uint32_t(s[6] & 3) << 16) | (std::uint32_t(trackPosition / 5) << 18);
}

std::array<std::int32_t, 23> LargeCoefficients(const TFilterRecord& record, double degree)
{
    return Coefficients<std::int32_t, 23>(record, degree, 5);
}

std::array<std::int16_t, 24> SmallCoefficients(const TFilterRecord& record, double degree)
{
    return Coefficients<std::int16_t, 24>(record, degree, 3);
}

// Part 7 counts from 0, so 1 stands for divider 2. The tolerance is there because the current
// divider is a double.
bool DividerChanges(const CManyFilt::TBlock& selection, double divider)
{
    return std::abs((selection[7] + 1) - divider) > 1e-6;
}

TUploadPlan PlanLargeUpload(const TFilterRecord& record, const CManyFilt::TBlock& selection, double degree,
                            int trackPosition, double divider, bool scaleVelocities, bool scaleAccelerations,
                            int modeToRestore, const char* progressText)
{
    TUploadPlan plan;
    const double newDivider = selection[7] + 1;
    const bool changed = DividerChanges(selection, divider);
    // Going from divider 1 to 2 gives 2 for values per sample and 4 for values per sample squared.
    // A current divider near zero leaves the factor at 1 instead of dividing by it.
    const double f = std::abs(divider) > 1e-6 ? newDivider / divider : 1.0;
    const double f2 = f * f;
    const auto e = LargeCoefficients(record, degree);
    for (int i = 0; i < 23; ++i)
        plan.Messages.push_back(RegisterWrite(121 + i, e[static_cast<std::size_t>(i)], true));
    plan.Messages.push_back(RegisterWrite(157, static_cast<std::int64_t>(newDivider), true));
    plan.Messages.push_back(RegisterWrite(155, LargeFilterWord(selection, trackPosition), true));

    std::vector<int> rewritten;
    const auto rescale = [&](int reg, double factor, bool written) {
        plan.Rescales.push_back({reg, factor});
        if (written)
            rewritten.push_back(reg);
    };
    for (int reg : {5, 40, 11})
        rescale(reg, f, true);
    for (int reg = 65; reg <= 72; ++reg)
        rescale(reg, scaleVelocities ? f : 1.0, scaleVelocities);
    for (int reg : {6, 32})
        rescale(reg, f2, true);
    for (int reg = 73; reg <= 76; ++reg)
        rescale(reg, scaleAccelerations ? f2 : 1.0, scaleAccelerations);
    // These messages name a register but carry no value, which is why the rescaling has to come
    // first.
    if (changed)
        for (int reg : rewritten)
            plan.Messages.push_back({WM_VX_WRITEREG, reg, 0});
    plan.NewDivider = newDivider;
    Finish(plan, modeToRestore, progressText);
    return plan;
}

TUploadPlan PlanSmallUpload(const TFilterRecord& record, const CManyFilt::TBlock& selection, double degree,
                            int trackPosition, int modeToRestore, const char* progressText)
{
    TUploadPlan plan;
    const auto e = SmallCoefficients(record, degree);
    // The cast keeps the 16-bit pattern, so -2 is written as 65534. Registers 89 to 111 take 23
    // elements; the last goes to 126.
    for (int i = 0; i < 23; ++i)
        plan.Messages.push_back(RegisterWrite(89 + i, static_cast<std::uint16_t>(e[static_cast<std::size_t>(i)]), false));
    plan.Messages.push_back(RegisterWrite(126, static_cast<std::uint16_t>(e[23]), false));
    plan.Messages.push_back(RegisterWrite(165, SmallFilterWord(selection, trackPosition), true));
    plan.Messages.push_back(RegisterWrite(10, 0, true));
    plan.Messages.push_back(RegisterWrite(3, 0, true));
    Finish(plan, modeToRestore, progressText);
    return plan;
}

} // namespace vx
