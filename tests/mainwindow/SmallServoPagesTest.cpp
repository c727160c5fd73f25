// The small servo family's own table on the main window, offscreen: the pages, the status panel
// and the test panel it builds, what each startup mode shows, and what a collapsed group hides.
#include "FamilyPagesKit.h"

#include "params/ParamControlBar.h"

#include <string>
#include <vector>

using namespace vx;
using namespace vxtest;

namespace {

// The first number is the value the motor reports for the mode, the second the bit that stands for
// it in a row's visibility mask.
constexpr TStartupMode Passive{0, 0x0001};
constexpr TStartupMode Position{2, 0x0004};
constexpr TStartupMode AnalogueTorque{4, 0x0010};
// Modes 3 and 24 share bit 0x0008, so a row cannot show in one and hide in the other by its mask.
constexpr TStartupMode EveryItemMode[] = {
    Passive,  {1, 0x0002},  Position, {3, 0x0008},  {24, 0x0008},   {5, 0x0020},    {16, 0x0100},
    {6, 0x0040}, {17, 0x0200}, AnalogueTorque, {18, 0x0400}, {19, 0x0800}, {20, 0x1000}, {21, 0x2000}};

// The low 16 bits with the bit of AnalogueTorque cleared: 0xFFFF less 0x0010.
constexpr std::uint32_t AllButAnalogueTorque = 0xFFEF;

class SmallServoPages : public TFamilyPages {
protected:
    SmallServoPages() : TFamilyPages(0) {}
};

} // namespace

TEST_F(SmallServoPages, TheFamilyBuilds199ControlsOnItsPagesAndPanels)
{
    ASSERT_EQ(Count(), 199);
    ExpectControlsBuiltFromRows({"Main", "Registers", "Advanced", "Filter parameters"});
}

TEST_F(SmallServoPages, EveryControlFollowsTheModeMaskOfItsRowInEveryStartupMode)
{
    ExpectControlsFollowTheirMasks(EveryItemMode, 0);
}

TEST_F(SmallServoPages, AnalogueTorqueHidesTheRowsMasked0xFFEFAndTheZeroSearchGroup)
{
    std::vector<int> masked, zeroSearch, everyMode;
    auto* heading = dynamic_cast<CParamControlBar*>(Window->FindControlByCaption("Zero search"));
    ASSERT_NE(heading, nullptr);
    // Group 0 would make the loop below collect the rows whose group is 0 as well.
    ASSERT_NE(heading->Group(), 0);
    zeroSearch.push_back(IndexOf(heading));
    for (int i = 0; i < Count(); ++i) {
        // Bits 24 and up are dropped before the comparison, but bits 16 to 23 still count:
        // 0x01FFEF does not match.
        const std::uint32_t modes = VisibilityOf(i) & 0xFFFFFF;
        if (modes == AllButAnalogueTorque)
            masked.push_back(i);
        if ((modes & ModeBits) == ModeBits && !ShowsNothing(i))
            everyMode.push_back(i);
        if (GroupOf(i) == heading->Group())
            zeroSearch.push_back(i);
    }
    // An empty list would let the checks below pass without testing a row.
    ASSERT_FALSE(masked.empty());
    ASSERT_GT(zeroSearch.size(), 1u);
    ASSERT_FALSE(everyMode.empty());

    // The second Position step checks that the rows hidden by AnalogueTorque come back.
    for (const TStartupMode mode : {Position, AnalogueTorque, Position}) {
        ReportStartupMode(mode.Value);
        const bool shown = mode.Value != AnalogueTorque.Value;
        for (const auto* rows : {&masked, &zeroSearch})
            for (const int i : *rows)
                EXPECT_EQ(Shown(i), shown) << Describe(i) << " in startup mode " << mode.Value;
        for (const int i : everyMode)
            EXPECT_TRUE(Shown(i)) << Describe(i) << " in startup mode " << mode.Value;
    }
}

TEST_F(SmallServoPages, CollapsingAGroupHidesExactlyItsRows)
{
    ExpectEachHeadingCollapsesExactlyItsGroup(0);
}
