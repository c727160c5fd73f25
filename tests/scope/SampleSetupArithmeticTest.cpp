// What the sample setup dialog reads back into the record and the time texts it shows.
#include "link/SampleBitList.h"
#include "scope/SampleSetupArithmetic.h"
#include "scope/SampleSetupDefaults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

using namespace vx;

// The separator is a hyphen with a blank on each side, so "12-Actual" is no number followed by a
// name and gives -1. Without a separator the whole text must be the number. A number too big for
// an int, such as 99999999999, gives -1 like "None" does.
TEST(SampleSetupArithmetic, ParseRegisterTextTakesTheNumberBeforeTheFirstSeparator)
{
    struct TCase {
        const char* Text;
        int Register;
    };
    const TCase cases[] = {
        {"12 - Actual velocity", 12}, {"7 - a - b", 7}, {"12", 12}, {"None", -1}, {"", -1},
        {"x - 12", -1}, {"12-Actual", -1}, {"99999999999 - big", -1},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ParseRegisterText(c.Text), c.Register) << '"' << c.Text << '"';
}

TEST(SampleSetupArithmetic, CompareRawRoundsHalvesAwayAndHoldsToTheInt32Range)
{
    // Raw is the value divided by the scale: 1.5 at 0.5 gives 3. Halves go away from zero, so 2.5
    // becomes 3 and -2.5 becomes -3. Results beyond 32 bits are held at the nearest limit, and a
    // scale of zero gives 0 instead of a division.
    struct TCase {
        double Value;
        double Scale;
        std::int32_t Raw;
    };
    const TCase cases[] = {
        {1.5, 0.5, 3}, {2.5, 1, 3}, {-2.5, 1, -3}, {0.4, 1, 0},
        {1e12, 1, std::numeric_limits<std::int32_t>::max()},
        {-1e12, 1, std::numeric_limits<std::int32_t>::min()},
        {2147483647.4, 1, 2147483647}, {-2147483648.4, 1, -2147483647 - 1},
        {5, 0, 0}, {0, 0, 0},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CompareRawOf(c.Value, c.Scale), c.Raw) << c.Value << " at " << c.Scale;
}

TEST(SampleSetupArithmetic, TheTriggerValueTextIsANumberOrZero)
{
    struct TCase {
        const char* Text;
        double Value;
        std::int32_t Raw;  // at scale 0.5
    };
    // At scale 0.5 the text "-1.25" gives -2.5, which rounds away from zero to -3. Infinities,
    // "nan", the overflowing "1e400" and the decimal comma count as no number and give 0.
    const TCase cases[] = {
        {"12.5", 12.5, 25}, {"-1.25", -1.25, -3}, {"1e3", 1000, 2000}, {"abc", 0, 0}, {"", 0, 0},
        {"inf", 0, 0}, {"-infinity", 0, 0}, {"nan", 0, 0}, {"1e400", 0, 0}, {"1,5", 0, 0},
    };
    for (const TCase& c : cases) {
        SSampleSetup s = DefaultSampleSetup();
        // A value left from before must be overwritten, so a rejected text has to write 0 and not
        // merely skip the field.
        s.CompareValue = 99;
        SetTriggerCondition(s, 5, 2, c.Text, {0.5, "", "", true});
        EXPECT_EQ(s.CompareValue, c.Value) << c.Text;
        EXPECT_EQ(s.CompareRaw, c.Raw) << c.Text;
        EXPECT_EQ(s.TriggerRegister, 5);
        EXPECT_EQ(s.CompareOperator, 2);
        EXPECT_EQ(s.TriggerRegister32, 1);
    }
}

TEST(SampleSetupArithmetic, TimesAndTextsOfTheTriggerPoint)
{
    SSampleSetup s = DefaultSampleSetup();
    // The family constants come first because the total time is computed from the sample period
    // they set.
    ApplySampleFamilyConstants(s, 14);
    SetSampleTimes(s, 14, 512, 25);
    EXPECT_EQ(s.SampleCount[14], 512);
    EXPECT_EQ(s.PreTriggerSamples, 128);
    EXPECT_DOUBLE_EQ(s.TotalTime, 512.0 / 770);
    // 25 of 100 puts 128 of the 512 samples before the trigger: 128 / 770 s is 166 ms, the other
    // 384 samples take 499 ms.
    const STimeLabels labels = SampleTimeLabels(512, 25, 100, 1.0 / 770);
    EXPECT_EQ(labels.Before, "166 ms");
    EXPECT_EQ(labels.After, "499 ms");
    EXPECT_EQ(labels.Total, "665 ms");

    // The record's count is an integer division; the texts round the samples before.
    SetSampleTimes(s, 0, 3, 50);
    // 3 * 50 / 100 is cut to 1 in the record, while the text rounds 1.5 samples up to 2 and leaves
    // 1 for the time after.
    EXPECT_EQ(s.PreTriggerSamples, 1);
    const STimeLabels rounded = SampleTimeLabels(3, 50, 100, 0.001);
    EXPECT_EQ(rounded.Before, "2 ms");
    EXPECT_EQ(rounded.After, "1 ms");
    EXPECT_EQ(rounded.Total, "3 ms");
    // A bar range of zero must not divide: nothing lies before the trigger, and 896 * 1.92 ms is
    // shown as 1720 ms after it.
    const STimeLabels none = SampleTimeLabels(896, 0, 0, 0.00192);
    EXPECT_EQ(none.Before, "0 ms");
    EXPECT_EQ(none.After, "1720 ms");
}

TEST(SampleSetupArithmetic, TheTriggerPointOfAStoredRecordStaysOnTheBar)
{
    struct TCase {
        std::int32_t Before;
        std::int32_t Count;
        int Position;
    };
    constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
    // The position is before * 100 / count, cut to an integer and held to 0..100: 127 of 512 is
    // 24.8 and gives 24. With a count of zero, a positive number before gives 100 and zero gives
    // 0. Two negatives give a positive quotient, so -64 of -512 is 12.
    const TCase cases[] = {
        {128, 512, 25}, {127, 512, 24}, {0, 0, 0}, {1, 0, 100},
        // far outside the count: a 32-bit product would overflow
        {Max, 512, 100}, {-Max, 512, 0}, {30000000, 3, 100},
        {64, -512, 0}, {-64, -512, 12},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TriggerPointPosition(c.Before, c.Count), c.Position) << c.Before << " of " << c.Count;
}

TEST(SampleSetupArithmetic, AChannelTakesTheCatalogueAnswersForItsRegister)
{
    const SRegisterFacts velocity{0.25, "", "Actual velocity", true};
    struct TCase {
        int Family;
        bool Relative;
    };
    // The register is 32 bits wide in each case, so only the family decides whether the channel is
    // relative. The empty unit name is replaced by "Unit".
    for (const TCase& c : {TCase{0, true}, TCase{1, true}, TCase{17, true}, TCase{14, false}}) {
        SSampleChannel channel = DefaultSampleSetup().Channels[0];
        SetChannelRegister(channel, c.Family, 12, velocity);
        EXPECT_EQ(channel.Register[c.Family], 12);
        EXPECT_EQ(channel.Scale, 0.25);
        EXPECT_STREQ(channel.Unit, "Unit");
        EXPECT_STREQ(channel.Name, "Actual velocity");
        EXPECT_EQ(channel.Relative, c.Relative ? 1 : 0) << c.Family;
    }

    SSampleChannel channel = DefaultSampleSetup().Channels[0];
    // The UTF-8 pair C2 B2 is stored as the single Windows-1252 byte B2. The name of 150
    // characters is cut to 99, which leaves room for the terminator.
    SetChannelRegister(channel, 0, 13, {2.0, "m/s\xC2\xB2", std::string(150, 'n'), true});
    EXPECT_STREQ(channel.Unit, "m/s\xB2");
    EXPECT_EQ(std::string(channel.Name), std::string(99, 'n'));
    // None keeps the texts and the scale but records -1 and no relative start value.
    SetChannelRegister(channel, 0, -1, {});
    EXPECT_EQ(channel.Register[0], -1);
    EXPECT_EQ(channel.Relative, 0);
    EXPECT_STREQ(channel.Unit, "m/s\xB2");
    EXPECT_EQ(channel.Scale, 2.0);
}

TEST(SampleBitList, ItemsMeanTheBitsOfTheirFamily)
{
    EXPECT_STREQ(SampleBitList[7].Text, "Under voltage");
    struct TCase {
        int Index;
        int Family;
        int Bit;
    };
    // The same list item can mean another bit on another family: item 7 is bit 12 on family 0 but
    // bit 9 on family 14. Indexes outside the list, 10 and -1, give -1.
    const TCase cases[] = {
        {7, 0, 12}, {7, 1, 9}, {7, 14, 9}, {7, 17, 9}, {6, 0, 11}, {6, 6, 12},
        {9, 0, 0}, {9, 126, 13}, {0, 0, 4}, {0, 1, 4}, {10, 0, -1}, {-1, 1, -1},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SampleBitOf(c.Index, c.Family), c.Bit) << c.Index << " on " << c.Family;
}
