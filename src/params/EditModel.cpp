/*
 * Converts between a register's raw integer and the number the user reads and types. A report
 * enters through SetValue, and UpdateDisplay scales it, averages it if asked and formats the text;
 * Enter runs the other way, from parsing through the limits and Compose to a new raw FValue. Rows
 * that show only some bits of a register depend on the parts UpdateDisplay last kept, so Enter
 * repeats that pass before composing. Step bypasses the text and moves the raw value directly. The
 * shown units choose the scale for display and entry, while Step works with FScale in either case.
 */
#include "params/EditModel.h"

#include "params/BitField.h"
#include "params/ItemList.h"
#include "platform/Numbers.h"
#include "platform/WindowMessages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vx {

namespace {

// An entry may exceed a limit by this much and still be taken as inside: a limit computed from
// a motor's scale lies a rounding error off the number the user knows. Half a shown step at
// most, so an entry one shown step beyond a limit is beyond it.
double LimitTolerance(double limit, double shownStep)
{
    // With limit 1000000 and step 1 the tolerance is 0.001; for 2000000000 the relative part would
    // be 2, so half the step, 0.5, applies.
    return std::min(std::max(1e-6, 1e-9 * std::fabs(limit)), shownStep / 2);
}

// Slack for a limit that lies on a raw step up to rounding.
constexpr double StepSlack = 1e-9;

std::int32_t Trunc32(double value)
{
    // Beyond the 64-bit range the conversion is undefined.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        return 0;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(std::trunc(value)));
}

} // namespace

TEditRow ReadEditRow(const InitParamRow& row)
{
    TEditRow r;
    r.UserUnit = RowText(row[6]);
    r.MotorUnit = RowText(row[7]);
    r.Flags = row[8].Int;
    r.MinValue = row[9].Real;
    r.MaxValue = row[10].Real;
    r.Scale = row[11].Real;
    // From here a cell's column depends on the flags before it, so the order of these reads is the
    // row's layout. With only efUpDown set, the increment is in column 12 and the decimals in 13;
    // with neither efOffset nor efUpDown, the decimals are in 12.
    std::size_t col = 12;
    if (r.Has(efOffset))
        r.Offset = row[col++].Real;
    if (r.Has(efUpDown))
        r.Increment = row[col++].Real;
    r.Decimals = row[col++].Int;
    if (r.Has(efBitField)) {
        r.FieldShift = row[col++].Int;
        r.FieldWidth = row[col++].Int;
    }
    if (r.Has(efAverage))
        r.AverageCount = row[col++].Int;
    return r;
}

int UnitTextId(std::string_view unit)
{
    // The position in this table gives the text number, so the order must stay: "Units" at index 4
    // gives 154. The superscript two is spelled as its UTF-8 bytes and must match the row's text
    // exactly.
    static constexpr std::string_view units[] = {"RPM", "Cts/Smp", "RPM/s\xC2\xB2", "Cts/Smp\xC2\xB2",
                                                 "Units", "Counts", "Pulses", "Samples"};
    for (int i = 0; i < 8; ++i)
        if (unit == units[i])
            return 150 + i;
    return 0;
}

std::string FormatPadded(double value, int width, int decimals)
{
    // The width is a minimum: 1.5 with width 4 and one decimal becomes " 1.5", while a longer text
    // is left whole.
    std::string text = FormatFixed(value, decimals);
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

// The members are initialised in the order the class declares them, so FRow must stay declared
// before those computed from it, and FAverageCount before its buffer. The field mask is not
// shifted yet: width 3 gives 7. Width 32 is handled apart because shifting a 32-bit word by 32 is
// undefined. The average count is at least 1, since UpdateDisplay divides by it.
TEditModel::TEditModel(TEditRow row)
    : FRow(std::move(row)),
      FMask(DataKindMask(FRow.DataKind())),
      FScale(FRow.Scale),
      FFieldMask(FRow.FieldWidth <= 0 ? 0u
                 : FRow.FieldWidth >= 32 ? 0xFFFFFFFFu
                                         : ((1u << FRow.FieldWidth) - 1u)),
      FAverageCount(FRow.AverageCount <= 0 ? 1 : FRow.AverageCount),
      FAverageBuffer(static_cast<std::size_t>(FAverageCount), 0)
{
}

bool TEditModel::HasRawRange() const
{
    const int kind = DataKind();
    if (kind != dkSigned16 && kind != dkFixed16q12 && kind != dkFixed16q8)
        return false;
    // With a part flag set, the entry is a byte or a field and not the whole 16-bit number, so the
    // word's range does not apply.
    return !FRow.Has(efByte3) && !FRow.Has(efByte2) && !FRow.Has(efBitField);
}

bool TEditModel::IsUnsigned16() const
{
    // Only entry rows: a display row's limits mean nothing, and its motor values are signed.
    return HasRawRange() && FRow.MinValue >= 0.0 && FRow.Has(efEditable);
}

void TEditModel::SetValue(std::int32_t value)
{
    // A 16-bit report of 40000 is kept as -25536; unsigned rows get 40000 back by masking with
    // 0xFFFF wherever they use the value.
    FValue = FMask <= 0xFFFFu ? SignExtend16(value) : value;
}

void TEditModel::Rescale(double factor)
{
    FValue = Trunc32(static_cast<double>(FValue) * factor);
}

bool TEditModel::UsesKeptParts() const
{
    // For these rows the entry replaces only some bits, and Compose fills in the rest from what
    // UpdateDisplay kept.
    const int kind = DataKind();
    return kind == dkHighByte || kind == dkHighByteWide || kind == dkLowByte || kind == dkLowByteWide ||
           kind == dkHighBits7 || FRow.Has(efByte3) || FRow.Has(efByte2) || FRow.Has(efBitField);
}

std::optional<std::string> TEditModel::UpdateDisplay()
{
    // An unsigned 16-bit row shows the register's 16 bits as 0 to 65535.
    double v = IsUnsigned16() ? static_cast<double>(FValue & 0xFFFF) : static_cast<double>(FValue);
    double s = EntryScale();
    if (FRow.Has(efAverage)) {
        const auto n = FAverageCount;
        const auto raw = static_cast<std::int32_t>(v);
        auto& slot = FAverageBuffer[static_cast<std::size_t>(FAverageIndex)];
        // A running sum over a ring buffer: the oldest sample leaves and the new one enters,
        // without adding up the whole window.
        FAverageSum -= slot;
        slot = raw;
        FAverageIndex = (FAverageIndex + 1) % n;
        FAverageSum += raw;
        // A jump of more than 5 from the average refills the window, so the display follows at
        // once. With four samples of 100, a new 104 gives the sum 404 and the average 101; a new
        // 200 gives 125, which is 75 off, so each slot becomes 200.
        if (std::llabs(FAverageSum / n - raw) > 5) {
            for (auto& entry : FAverageBuffer)
                entry = raw;
            FAverageSum = static_cast<std::int64_t>(raw) * n;
        }
        // The sum stands in for the value and the scale is divided by the count instead, which
        // keeps the fraction of the average for the texts with decimals.
        v = static_cast<double>(FAverageSum);
        s /= n;
    }
    std::int32_t shown = RoundHalfAway(v * s);
    if (FRow.Has(efOffset))
        v = std::trunc(v + FRow.Offset);

    // The parts are kept before efAbsolute drops the sign, so that a later entry is merged with
    // the real bits. For 0x12345678 with a byte flag, FByte3 is 0x12, FByte2 0x34 and FLow16
    // 0x5678.
    const auto bits = static_cast<std::uint32_t>(shown);
    if (FRow.Has(efByte3) || FRow.Has(efByte2)) {
        FLow16 = static_cast<std::int32_t>(bits & 0xFFFF);
        FByte3 = static_cast<std::uint8_t>(bits >> 24);
        FByte2 = static_cast<std::uint8_t>(bits >> 16);
    } else if (FRow.Has(efBitField)) {
        FWhole = shown;
    } else if (UsesKeptParts()) {
        FLowByte = static_cast<std::uint8_t>(bits);
        FHighByte = static_cast<std::uint8_t>(bits >> 8);
    }
    // Negating as unsigned avoids signed overflow for -2147483648, which stays as it is.
    if (FRow.Has(efAbsolute))
        shown = shown < 0 ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(shown)) : shown;

    const auto u = static_cast<std::uint32_t>(shown);
    // The magnitude shows with decimals too (the bus voltage with one decimal).
    const double scaled = FRow.Has(efAbsolute) ? std::fabs(v * s) : v * s;
    std::optional<std::string> text;
    switch (DataKind()) {
    case dkSigned16:
    case dkSigned32:
        // Other decimal counts give no text here, so the label keeps its old one unless a part
        // flag below supplies it.
        if (FRow.Decimals == 0)
            text = FormatInt(shown);
        else if (FRow.Decimals == 1)
            text = FormatPadded(scaled, 4, 1);
        else if (FRow.Decimals == 2)
            text = FormatPadded(scaled, 4, 2);
        if (DataKind() == dkSigned32) {
            if (FRow.Has(efByte3))
                text = FormatInt(u >> 24);
            if (FRow.Has(efByte2))
                text = FormatInt((u >> 16) & 0xFF);
            // With shift 4 and width 3, 0x53 is moved down to 5, and the mask 7 leaves 5.
            if (FRow.Has(efBitField))
                text = FormatInt((FRow.FieldShift >= 0 && FRow.FieldShift < 32 ? u >> FRow.FieldShift : 0u) & FFieldMask);
        }
        break;
    case dkFixed16q12: text = FormatPadded(shown / 4096.0, 4, 4); break;
    case dkFixed16q8: text = FormatPadded(shown / 256.0, 4, 4); break;
    case dkFixed32q16: text = FormatPadded(shown / 65536.0, 4, 4); break;
    case dkFixed32q8: text = FormatPadded(shown / 256.0, 4, 4); break;
    case dkHighByte:
    case dkHighByteWide: text = FormatInt((u >> 8) & 0xFF); break;
    case dkLowByte:
    case dkLowByteWide: text = FormatInt(u & 0xFF); break;
    // Bit 15 is not shown; Compose puts it back from FHighByte.
    case dkHighBits7: text = FormatInt((u >> 8) & 0x7F); break;
    default: break;
    }
    if (text)
        FDisplayText = *text;
    return text;
}

void TEditModel::EntryLimits(double& lo, double& hi) const
{
    const double s = EntryScale();
    const double f = FRow.Has(efLimitFactor) ? FLimitFactor : 1.0;
    // The row's limits are in motor units, so the entry scale brings them to the units being
    // typed.
    lo = FRow.MinValue * s * f;
    hi = FRow.MaxValue * s * f;
    // The register's own range, in the units of the entry: 16 bits, or the 32 bits of a plain
    // 32-bit value (more would wrap to the other sign).
    double rawMin = -2147483648.0, rawMax = 2147483647.0;
    if (HasRawRange()) {
        rawMin = IsUnsigned16() ? 0.0 : -32768.0;
        rawMax = IsUnsigned16() ? 65535.0 : 32767.0;
    } else if (UsesKeptParts()) {
        // The entry is only a part of the register here, so the range of the whole register says
        // nothing about it.
        return;
    }
    // One raw step in entry units. For kind 3 with scale 1 it is 1/4096, so the register reaches
    // from -8 to about 7.9998. A negative scale turns the two ends round, hence the swap.
    const double unit = s / DataKindFixedFactor(DataKind());
    double kindLo = rawMin * unit, kindHi = rawMax * unit;
    if (kindLo > kindHi)
        std::swap(kindLo, kindHi);
    lo = std::max(lo, kindLo);
    hi = std::min(hi, kindHi);
}

// The smallest value inside the limit on the raw grid.
double TEditModel::RaiseToRawStep(double limit) const
{
    const double s = EntryScale();
    if (UsesKeptParts())
        return std::ceil(limit - StepSlack);
    const double factor = DataKindFixedFactor(DataKind());
    const double raw = limit * factor / s;
    // With scale 0.3 and factor 1, a limit of 1.0 is raw 3.33 and goes up to 4, which is 1.2.
    // Under a negative scale a larger entry means a smaller raw value, so the rounding turns to
    // floor.
    const double step = s > 0 ? std::ceil(raw - StepSlack) : std::floor(raw + StepSlack);
    return step * s / factor;
}

// The step of the shown number: its last decimal.
double TEditModel::ShownStep() const
{
    if (DataKindFixedFactor(DataKind()) != 1.0)
        return 1e-4;
    if (UsesKeptParts())
        return 1.0;
    return FRow.Decimals == 1 ? 0.1 : FRow.Decimals == 2 ? 0.01 : 1.0;
}

std::string TEditModel::LimitText(double limit) const
{
    const int kind = DataKind();
    return FormatFixed(limit, (kind == dkFixed16q12 || kind == dkFixed32q16) ? 4 : 1);
}

// The register value (before the division by the scale) that the entry h stands for.
std::optional<double> TEditModel::Compose(double h) const
{
    // The byte and field kinds take the whole part of the entry; the fixed-point kinds scale h
    // with its fraction.
    const auto t = static_cast<std::int64_t>(std::trunc(h));
    switch (DataKind()) {
    case dkFixed16q12: h *= 4096.0; break;
    case dkFixed16q8: h *= 256.0; break;
    case dkFixed32q16: h *= 65536.0; break;
    case dkFixed32q8: h *= 256.0; break;
    // Entry 5 over a kept low byte of 0x34 gives 5 * 256 + 52 = 1332.
    case dkHighByte: h = static_cast<double>((t & 0xFFFF) * 256 + FLowByte); break;
    case dkHighByteWide:
        h = static_cast<double>(static_cast<std::uint32_t>((static_cast<std::uint32_t>(t) << 8) | FLowByte));
        break;
    case dkHighBits7: {
        // The kept top bit is added to the seven entered bits: 5 with a high byte of 0x85 becomes
        // 133.
        const auto withSign = static_cast<std::int64_t>(std::trunc(h + (FHighByte & 0x80)));
        h = static_cast<double>((withSign & 0xFFFF) * 256 + FLowByte);
        break;
    }
    case dkLowByte:
    case dkLowByteWide: h = FHighByte * 256.0 + h; break;
    default: break;
    }
    if (FRow.Has(efByte3)) {
        const auto high = (static_cast<std::uint32_t>(t) << 24) | (static_cast<std::uint32_t>(FByte2) << 16);
        // Going through a signed 32-bit value makes a top byte of 0x80 or more a negative number,
        // as the register holds it. Entering 32 over 0x12345678 gives 0x20345678.
        h = static_cast<double>(static_cast<std::int32_t>(high)) + FLow16;
    } else if (FRow.Has(efByte2)) {
        const auto high = (static_cast<std::uint32_t>(t) << 16) + (static_cast<std::uint32_t>(FByte3) << 24);
        h = static_cast<double>(static_cast<std::int32_t>(high)) + FLow16;
    } else if (FRow.Has(efBitField)) {
        if (FRow.FieldShift < 0 || FRow.FieldShift > 31)
            return std::nullopt;
        // Only the field's bits change: entering 2 at shift 4, width 3 over 0x53 keeps 0x03,
        // places 0x20 and gives 0x23.
        const std::uint32_t field = FFieldMask << FRow.FieldShift;
        const std::uint32_t rest = static_cast<std::uint32_t>(FWhole) & ~field;
        const std::uint32_t placed = (static_cast<std::uint32_t>(t) & FFieldMask) << FRow.FieldShift;
        h = static_cast<double>(static_cast<std::int32_t>(placed + rest));
    }
    if (!std::isfinite(h))
        return std::nullopt;
    return h;
}

TEntryResult TEditModel::Enter(std::string_view text)
{
    TEntryResult result;
    const double s = EntryScale();
    // The value or the units may have changed since the last display pass, and stale parts would
    // overwrite the register's other bits.
    if (UsesKeptParts())
        UpdateDisplay();
    const std::optional<double> parsed = ParseDouble(text);
    if (!parsed || !std::isfinite(*parsed) || s == 0.0 || !std::isfinite(s)) {
        result.Status = stInvalidNumber;
        return result;
    }
    double h = *parsed;
    double lo = 0, hi = 0;
    EntryLimits(lo, hi);
    const bool below = h < lo - LimitTolerance(lo, ShownStep());
    const bool above = h > hi + LimitTolerance(hi, ShownStep());
    if (!below && !above) {
        if (FRow.Has(efNoZero) && h == 0.0) {
            result.Status = stZeroNotAllowed;
            return result;
        }
        result.Status = stClear;
        // Inside by the tolerance only: the limit itself, so the raw value never passes it.
        if (h > hi)
            h = hi;
        else if (h < lo)
            h = lo;
    } else if (below) {
        result.Status = stBelowMin;
        result.LimitText = LimitText(lo);
        // The minimum itself, rounded to the nearest raw value like any entry; a limit factor
        // moves the limit off the row's numbers, and then the first raw value inside it is taken.
        const bool factored = FRow.Has(efLimitFactor) && FLimitFactor != 1.0;
        h = (UsesKeptParts() || factored) ? RaiseToRawStep(lo) : lo;
    } else {
        // Unlike an entry below the minimum, this one is refused: Write stays false and FValue is
        // unchanged.
        result.Status = stAboveMax;
        result.LimitText = LimitText(hi);
        return result;
    }
    const std::optional<double> composed = Compose(h);
    if (!composed) {
        result.Status = stInvalidNumber;
        // An entry below the minimum has already set the limit text, which does not belong to this
        // status.
        result.LimitText.clear();
        return result;
    }
    // Compose works in scaled numbers, so the scale comes out last. In kind 3 with scale 1, entry
    // 1.5 is composed to 6144 and stored as that.
    FValue = RoundHalfAway(*composed / s);
    result.Write = true;
    return result;
}

bool TEditModel::Step(bool up)
{
    if (FRow.Increment == 0.0 || FScale == 0.0 || !std::isfinite(FRow.Increment / FScale))
        return false;
    const double factor = DataKindFixedFactor(DataKind());
    const double base = IsUnsigned16() ? static_cast<double>(FValue & 0xFFFF) : static_cast<double>(FValue);
    // The value counted in increments. The 0.1 lets a value that rounding left just short of a
    // multiple count as having reached it.
    double c = base * FScale / FRow.Increment;
    if (c > 0)
        c += 0.1;
    else if (c < 0)
        c -= 0.1;
    c = std::trunc(c);
    // Moves to the neighbouring multiple, and 0.49 leans the rounding away from the start. With
    // scale 0.3, increment 1 and raw 10, c is 3; up gives 13.33 + 0.49, so raw 14, and down gives
    // 6.67 - 0.49, so raw 6.
    const double next = up ? (c + 1) * FRow.Increment / FScale + 0.49 : (c - 1) * FRow.Increment / FScale - 0.49;
    std::int64_t value = RoundHalfAway(std::clamp(next, -2147483648.0, 2147483647.0));
    // The limits are already in motor units, so only the fixed-point factor is applied: a maximum
    // of 2.0 in kind 3 is raw 8192.
    const double maxRaw = FRow.MaxValue * factor, minRaw = FRow.MinValue * factor;
    if (static_cast<double>(value) > maxRaw)
        value = Trunc32(maxRaw);
    // A limit factor below 1 narrows what the entry takes; the up button keeps to it too.
    if (up && FRow.Has(efLimitFactor) && FLimitFactor < 1.0) {
        const double topRaw = std::floor(maxRaw * FLimitFactor + StepSlack);
        if (static_cast<double>(value) > topRaw)
            value = Trunc32(topRaw);
    }
    // Tested after the maximum, so the minimum wins if the two contradict each other.
    if (static_cast<double>(value) < minRaw)
        value = Trunc32(minRaw);
    if (HasRawRange()) {
        // The register cannot hold more than its 16 bits.
        const std::int64_t lo = IsUnsigned16() ? 0 : -32768, hi = IsUnsigned16() ? 65535 : 32767;
        value = std::clamp(value, lo, hi);
    }
    FValue = static_cast<std::int32_t>(value);
    return true;
}

} // namespace vx
