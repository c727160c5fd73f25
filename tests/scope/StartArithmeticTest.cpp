// The move and wait times that Start puts into the record, and the channel register writes.
#include "scope/SampleSetupArithmetic.h"
#include "scope/SampleSetupDefaults.h"
#include "scope/StartArithmetic.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace vx;

namespace {

// The record as the dialog leaves it: the family's constants, count and trigger point.
SSampleSetup RecordFor(int family, int count, int position)
{
    SSampleSetup s = DefaultSampleSetup();
    ApplySampleFamilyConstants(s, family);
    SetSampleTimes(s, family, count, position);
    return s;
}

} // namespace

namespace vx {

// Lives in namespace vx, where argument-dependent lookup finds it for the vector comparison. The
// same holds for PrintTo, which lets a failed check print the fields instead of raw bytes.
bool operator==(const SChannelWrite& a, const SChannelWrite& b)
{
    return a.Register == b.Register && a.Value == b.Value && a.Width == b.Width;
}

void PrintTo(const SChannelWrite& w, std::ostream* os)
{
    *os << "{" << w.Register << ", " << w.Value << ", " << w.Width << "}";
}

} // namespace vx

TEST(StartArithmetic, MoveAndWaitTimes)
{
    struct TCase {
        const char* Name;
        int Family, Velocity, Acceleration, SCurve, Count;
        // D is velocity over acceleration, plus 8 in the family 14 rows: 1000 / 10 + 8 = 108. With
        // zero acceleration the quotient is left out. Q may go negative for few samples, and the
        // times are then held at 0.
        long long D, Q, X;
        // In these rows Back is Sample - Forward + 100, for example 664 - 159 + 100 = 605.
        int Forward, Sample, Back;
    };
    const TCase cases[] = {
        {"big servo", 14, 1000, 10, 3, 512, 108, 115, 123, 159, 664, 605},
        {"signs are dropped", 14, -1000, -10, 3, 512, 108, 115, 123, 159, 664, 605},
        {"long acceleration", 14, 4000, 10, 3, 512, 408, 115, 115, 149, 664, 615},
        {"no acceleration, S-curve", 14, 1000, 0, 3, 512, 8, 115, 223, 289, 664, 475},
        {"no acceleration, family 0", 0, 1000, 0, 3, 896, 0, 211, 423, 812, 1720, 1008},
        {"family 0 has no S-curve", 0, 1000, 10, 3, 896, 100, 211, 323, 620, 1720, 1200},
        {"20 samples", 14, 1000, 10, 3, 20, 108, -7, -7, 0, 25, 125},
        {"no samples", 1, 1000, 10, 3, 0, 100, -12, -12, 0, 0, 100},
    };
    for (const TCase& c : cases) {
        const SSampleSetup s = RecordFor(c.Family, c.Count, 0);
        const SStartTimes t = StartTimes(c.Family, s, c.Velocity, c.Acceleration, c.SCurve);
        EXPECT_EQ(t.D, c.D) << c.Name;
        EXPECT_EQ(t.Q, c.Q) << c.Name;
        EXPECT_EQ(t.X, c.X) << c.Name;
        EXPECT_EQ(t.ForwardMoveTime, c.Forward) << c.Name;
        EXPECT_EQ(t.SampleWait, c.Sample) << c.Name;
        EXPECT_EQ(t.BackMoveWait, c.Back) << c.Name;
        EXPECT_EQ(t.PreTriggerTime, 0) << c.Name;
    }
}

TEST(StartArithmetic, ThePreTriggerTimeAndTheRecord)
{
    SSampleSetup s = RecordFor(14, 512, 25);
    const SStartTimes t = StartTimes(14, s, 1000, 10, 3);
    // The trigger point is a percentage of the sample time: 25 % of 664 is 166.
    EXPECT_EQ(t.PreTriggerTime, 166);
    ApplyStartTimes(s, t);
    EXPECT_EQ(s.ForwardMoveTime, 159);
    EXPECT_EQ(s.BackMoveWait, 605);
    EXPECT_EQ(s.SampleWait, 664);
    EXPECT_EQ(s.PreTriggerTime, 166);
}

TEST(StartArithmetic, StoredValuesOutOfAnyRangeGiveTimesWithinIt)
{
    SSampleSetup s = RecordFor(14, 512, 0);
    s.SamplePeriod = 1e300;
    s.TotalTime = -1e300;
    // The velocity is the smallest int, whose absolute value does not fit into an int. The forward
    // time stops at the largest int, and the negative total gives a sample wait of 0. The back
    // wait would then be negative and is held at 0 too.
    const SStartTimes huge = StartTimes(14, s, -2147483647 - 1, -1, 2000000000);
    EXPECT_EQ(huge.ForwardMoveTime, 2147483647);
    EXPECT_EQ(huge.SampleWait, 0);
    EXPECT_EQ(huge.BackMoveWait, 0);
    // 300 is no known family and has to give a result without being used as an index.
    const SStartTimes outside = StartTimes(300, s, 1000, 10, 3);
    EXPECT_EQ(outside.ForwardMoveTime, 0);
}

TEST(StartArithmetic, ChannelRegisterWritesByFamily)
{
    SSampleSetup s = DefaultSampleSetup();
    s.Channels[1].Register[17] = 7;
    struct TCase {
        int Family;
        std::vector<SChannelWrite> Writes;
    };
    // Family 0 has 0xFFFF for the unused channel and family 54 has -1. As two bytes they are the
    // same on the line, but this comparison tells them apart. Family 17 writes four bytes, and the
    // last three families give no writes at all.
    const TCase cases[] = {
        {0, {{112, 12, 2}, {113, 20, 2}, {114, 121, 2}, {115, 0xFFFF, 2}}},
        {54, {{158, 12, 2}, {159, 20, 2}, {160, 169, 2}, {161, -1, 2}}},
        {1, {{112, 12, 2}, {113, 0, 2}, {114, 0, 2}, {115, 0, 2}}},
        {17, {{112, 12, 4}, {113, 7, 4}, {114, 0, 4}, {115, 0, 4}}},
        {5, {}},
        {127, {}},
        {-1, {}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ChannelRegisterWrites(c.Family, s), c.Writes) << c.Family;
}
