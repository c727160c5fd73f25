/*
 * Turns the texts and positions of dialog controls into fields of the sample setup record, and
 * stored counts back into a percentage and time texts. Input that does not parse or fit becomes a
 * fallback value instead of an error. SetSampleTimes multiplies by the record's SamplePeriod, so
 * that field has to hold the family's period before the call.
 */
#include "scope/SampleSetupArithmetic.h"

#include "platform/Numbers.h"
#include "platform/Windows1252.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vx {

namespace {

constexpr std::string_view Separator = " - ";
constexpr int PercentMaximum = 100;

// Copies a UTF-8 text into a record field as Windows-1252, cut to leave room for the NUL.
void CopyRecordText(char (&field)[SampleTextSize], const std::string& utf8)
{
    // The cut comes after the encoding, so the limit counts Windows-1252 bytes and cannot split a
    // UTF-8 sequence.
    const std::string text = EncodeWindows1252Lossy(utf8);
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(SampleTextSize - 1));
    // Clears what a longer former text left behind and supplies the closing NUL, as at most
    // SampleTextSize - 1 bytes are copied over it.
    std::fill(std::begin(field), std::end(field), '\0');
    std::copy_n(text.begin(), n, field);
}

std::string Milliseconds(double seconds)
{
    return FormatInt(RoundHalfAway(seconds * 1000)) + " ms";
}

} // namespace

int ParseRegisterText(std::string_view text)
{
    if (const auto at = text.find(Separator); at != std::string_view::npos)
        text = text.substr(0, at);
    const auto value = ParseInt(text);
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(*value);
}

double ParseCompareValue(std::string_view text)
{
    return ParseDouble(text).value_or(0.0);
}

std::int32_t CompareRawOf(double compareValue, double scale)
{
    const double quotient = compareValue / scale;
    if (!std::isfinite(quotient))
        return 0;
    // The bounds are tested before rounding, so a quotient of 3e9 gives 2147483647 instead of a
    // value that does not fit.
    if (quotient >= std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (quotient <= std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return RoundHalfAway(quotient);
}

bool ChannelRelative(bool is32Bit, int family)
{
    return is32Bit && (family == 0 || family == 1 || family == 17);
}

void SetChannelRegister(SSampleChannel& channel, int family, int reg, const SRegisterFacts& facts)
{
    if (family < 0 || family >= SampleRegisterSlots)
        return;
    channel.Register[family] = reg;
    // Cleared ahead of the early return, so a channel set to none does not keep the relative flag
    // of its former register.
    channel.Relative = 0;
    if (reg < 0)
        return;
    channel.Scale = facts.Scale;
    CopyRecordText(channel.Unit, facts.Unit.empty() ? std::string("Unit") : facts.Unit);
    CopyRecordText(channel.Name, facts.Name);
    channel.Relative = ChannelRelative(facts.Is32Bit, family) ? 1 : 0;
}

void SetTriggerCondition(SSampleSetup& setup, int reg, int compareOperator, std::string_view valueText,
                         const SRegisterFacts& facts)
{
    setup.TriggerRegister = reg;
    setup.CompareOperator = compareOperator;
    setup.CompareValue = ParseCompareValue(valueText);
    setup.CompareRaw = CompareRawOf(setup.CompareValue, facts.Scale);
    setup.TriggerRegister32 = facts.Is32Bit ? 1 : 0;
}

void SetSampleTimes(SSampleSetup& setup, int family, int count, int position)
{
    if (family >= 0 && family < SampleFamilyCount)
        setup.SampleCount[family] = count;
    setup.TotalTime = count * setup.SamplePeriod;
    // Widened to 64 bits before the product, then truncated: 33 percent of 896 samples is 29568 /
    // 100 = 295.
    setup.PreTriggerSamples = static_cast<std::int32_t>(static_cast<long long>(count) * position / PercentMaximum);
}

int TriggerPointPosition(std::int32_t preTriggerSamples, std::int32_t count)
{
    // In 64 bits: a stored value far outside the count would overflow the product.
    const long long divisor = count == 0 ? 1 : count;
    // Truncates as well: 224 of 896 samples gives 25, and 295 of 896 gives 32.
    const long long position = static_cast<long long>(preTriggerSamples) * PercentMaximum / divisor;
    return static_cast<int>(std::clamp<long long>(position, 0, PercentMaximum));
}

STimeLabels SampleTimeLabels(int count, int position, int maximum, double samplePeriod)
{
    const double total = count * samplePeriod;
    // Rounded to whole samples, with the rest counted as after the trigger. For 896 samples of
    // 0.00192 s at position 1 of 3, pre is 299, and the texts are 1720 ms, 574 ms and 1146 ms.
    const double pre = maximum > 0 ? RoundHalfAway(static_cast<double>(count) * position / maximum) : 0;
    return {Milliseconds(total), Milliseconds(pre * samplePeriod), Milliseconds((count - pre) * samplePeriod)};
}

} // namespace vx
