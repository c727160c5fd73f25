// Lists decoded ahead on the worker are the lists the window would decode itself, under the
// system colours that hold when it takes them.
#include "pictures/Color.h"
#include "pictures/PicturePrefetch.h"
#include "pictures/PictureUseLists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

using vx::TImageList;
using vx::TUseListKey;

// Counts and sizes are asserted first, because the loops index both lists by the wanted one's
// dimensions.
void ExpectSameList(const TImageList& got, const TImageList& want)
{
    ASSERT_EQ(got.Count(), want.Count());
    ASSERT_EQ(got.Width(), want.Width());
    ASSERT_EQ(got.Height(), want.Height());
    EXPECT_EQ(got.BkColor, want.BkColor);
    for (int i = 0; i < want.Count(); ++i) {
        SCOPED_TRACE("image " + std::to_string(i));
        const vx::TBitmap& a = got.Image(i).Pixels;
        const vx::TBitmap& b = want.Image(i).Pixels;
        ASSERT_EQ(a.Height(), b.Height());
        // Rows are compared over Width * 3 bytes, the 24-bit pixels alone; the padding at the end
        // of a line takes no part.
        for (int row = 0; row < b.Height(); ++row)
            ASSERT_EQ(std::memcmp(a.ScanLine(row), b.ScanLine(row), static_cast<std::size_t>(b.Width()) * 3), 0)
                << "row " << row;
        EXPECT_EQ(got.Image(i).Mask, want.Image(i).Mask);
    }
}

class PicturePrefetch : public ::testing::Test {
protected:
    // The lists depend on the button face colour, so each test starts from a fixed one. The
    // provider is global and is removed again afterwards.
    void SetUp() override { Face(0x00F0F0F0); }
    void TearDown() override { vx::SetSystemColorProvider({}); }

    static void Face(vx::TColor face)
    {
        // The lambda captures the colour by value, as the provider outlives this call. Any other
        // system colour reads as 0.
        vx::SetSystemColorProvider([face](int index) { return index == vx::COLOR_BTNFACE ? face : 0; });
    }
};

TEST_F(PicturePrefetch, ListsDecodedAheadAreTheListsDecodedInPlace)
{
    const TUseListKey keys[] = {{7}, {1}, {3}, {2, 0, 1}, {6, 0, 2}, {6, 4, 2}, {6, 12, 99}, {7, 1, 2}, {15}};
    // All lists are requested before the first is taken, so several wait at once, including
    // different parts of rows 6 and 7. Each key must get its own list back.
    for (const TUseListKey& key : keys)
        vx::PrefetchUseLists({key});
    for (const TUseListKey& key : keys) {
        SCOPED_TRACE("row " + std::to_string(key.Row) + " from " + std::to_string(key.First));
        const std::optional<TImageList> ahead = vx::TakePrefetchedUseList(key);
        ASSERT_TRUE(ahead.has_value());
        const vx::TPictureUse& use = vx::PictureUse(key.Row);
        // The expected list is decoded directly with the row's colour, without going through the
        // prefetched ones.
        ExpectSameList(*ahead, vx::DecodeUseList(key.Row, key.First, key.Count, use.Color));
        EXPECT_FALSE(vx::TakePrefetchedUseList(key).has_value()) << "a list is handed out once";
    }
}

TEST_F(PicturePrefetch, ACountPastTheRowsEndNamesTheSameListAsTheRestOfTheRow)
{
    vx::PrefetchUseLists({{7, 2, 1000}});
    // The key without a count stands for the rest of the row from picture 2, and so must find what
    // was requested with a count of 1000.
    EXPECT_TRUE(vx::TakePrefetchedUseList({7, 2}).has_value());
}

TEST_F(PicturePrefetch, AListAskedUnderAnotherFaceColourIsDecodedAgain)
{
    const TUseListKey motor{6, 0, 2};
    vx::PrefetchUseLists({motor});
    Face(0x00402010);
    // The waiting list was decoded for face colour F0F0F0, which no longer holds, so it must not
    // be handed out.
    EXPECT_FALSE(vx::TakePrefetchedUseList(motor).has_value());
    // With nothing usable waiting, LoadUseList decodes by itself under the current colour.
    const TImageList now = vx::LoadUseList(6, 0, 2);
    ExpectSameList(now, vx::DecodeUseList(6, 0, 2, 0x00402010));

    // Asked under the old colour, then again under the new before it was taken.
    Face(0x00F0F0F0);
    vx::PrefetchUseLists({motor});
    Face(0x00402010);
    // The key is the same as in the request before, but the colour differs. The new request must
    // not be dropped as a duplicate, or the take below would find only the outdated list.
    vx::PrefetchUseLists({motor});
    const std::optional<TImageList> ahead = vx::TakePrefetchedUseList(motor);
    ASSERT_TRUE(ahead.has_value());
    ExpectSameList(*ahead, now);
}

TEST_F(PicturePrefetch, LoadUseListTakesTheListDecodedAhead)
{
    vx::PrefetchUseLists({{3}});
    ExpectSameList(vx::LoadUseList(3), vx::DecodeUseList(3, 0, 1000, vx::PictureUse(3).Color));
    // An empty result shows that LoadUseList consumed the waiting list; had it decoded a second
    // one, the first would still be here.
    EXPECT_FALSE(vx::TakePrefetchedUseList({3}).has_value());
}

TEST_F(PicturePrefetch, RowsAndLoadsThatDoNotExistAreNotAskedAndStillFailWhereTaken)
{
    // Rows run from 1 to 15, and row 6 has no picture 1000. The request ignores such keys
    // silently; the error appears only when the list is loaded.
    EXPECT_NO_THROW(vx::PrefetchUseLists({{0}, {16}, {6, 1000, 2}}));
    EXPECT_FALSE(vx::TakePrefetchedUseList({16}).has_value());
    EXPECT_THROW((void)vx::LoadUseList(16), std::out_of_range);
    EXPECT_THROW((void)vx::LoadUseList(6, 1000, 2), std::out_of_range);
}

} // namespace
