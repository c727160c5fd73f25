// Where the zero-search dot sits on its circle, in pixels from the circle picture's edges.
#include "modules/ZeroSearchDot.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using vx::TZeroCircle;

TEST(ZeroSearchDot, PlacesByFamilyAndValue)
{
    // A coordinate left open lies on the circle's axis, where the truncation of a value a rounding
    // error below a whole pixel decides it.
    struct TCase {
        int Family, Value;
        TZeroCircle Circle;
        std::optional<int> Left, Top;
    };
    const TCase cases[] = {
        {0, 1024, TZeroCircle::Small, 70, 3},    // top of the small circle
        {0, 2048, TZeroCircle::Small, 133, 66},  // its right
        {0, 0, TZeroCircle::Small, 7, {}},       // its left
        {0, 3072, TZeroCircle::Small, 70, 129},  // its bottom
        {6, 4000, TZeroCircle::Large, 46, 1},    // top of the large circle
        {6, 6000, TZeroCircle::Large, 86, 42},   // its right
        {14, 4096, TZeroCircle::Large, 46, 1},
        {126, 0, TZeroCircle::Large, {}, 82},    // 8192 counts a turn: 0 is the bottom
        {17, 0, TZeroCircle::Large, {}, 82},     // bottom
        {17, 400, TZeroCircle::Large, 5, {}},    // left
        {1, 800, TZeroCircle::Large, 46, 1},     // half a turn of 1600 counts: top
        {94, 4000, TZeroCircle::Large, 46, 1},   // as family 6
        {94, 6000, TZeroCircle::Large, 86, 42},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("family " + std::to_string(c.Family) + " v " + std::to_string(c.Value));
        const vx::TZeroSearchDot dot = vx::ZeroSearchDotOf(c.Family, c.Value);
        EXPECT_EQ(dot.Circle, c.Circle);
        if (c.Left)
            EXPECT_EQ(dot.Left, *c.Left);
        if (c.Top)
            EXPECT_EQ(dot.Top, *c.Top);
    }
}

TEST(ZeroSearchDot, ExtremeValuesStayOnTheCircle)
{
    for (int family : {0, 6, 17, 126})
        for (int value : {INT32_MIN, -1, INT32_MAX}) {
            const vx::TZeroSearchDot dot = vx::ZeroSearchDotOf(family, value);
            EXPECT_GE(dot.Left, -4) << family << " " << value;
            EXPECT_LE(dot.Left, 134) << family << " " << value;
            EXPECT_GE(dot.Top, -4) << family << " " << value;
            EXPECT_LE(dot.Top, 130) << family << " " << value;
        }
}

} // namespace
