// Every use of the program's pictures loads as the windows will load it.
#include "pictures/ImageList.h"
#include "pictures/PictureUses.h"
#include "pictures/PngLoadImageList.h"
#include "pictures/PngLoadResource.h"

#include "PictureSamples.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vx::TBitmap;
using vx::TImageList;
using vx::TPictureLoad;
using vx::TPictureOperation;
using vx::TPictureUse;
using vx::TPixelFormat;

// One load of a use: into a 24-bit bitmap of its target size (an empty one for 0 x 0).
TBitmap LoadInto(const TPictureUse& use, const TPictureLoad& load, std::int32_t id)
{
    TBitmap bitmap;
    // A load of 0 x 0 leaves the bitmap empty, so the result's size is then set by the load
    // itself.
    if (load.Width != 0)
        bitmap = TBitmap(load.Width, load.Height, TPixelFormat::pf24bit);
    // The 0 after the gray flag is noBackground: pictures are blended onto the use's colour, which
    // keeps the result at 24 bits.
    vx::PNGLoadResource(bitmap, id, use.Color, use.Position, load.Gray, 0, load.FadeDivisor);
    return bitmap;
}

TEST(PictureUses, EveryLoadFindsItsPictureFitsItsTargetAndEndsIn24Bits)
{
    const auto uses = vx::PictureUses();
    ASSERT_EQ(uses.size(), 15u);
    int decodes = 0;
    for (std::size_t i = 0; i < uses.size(); ++i) {
        const TPictureUse& use = uses[i];
        SCOPED_TRACE("row " + std::to_string(use.Row));
        // Row numbers start at 1, so row n must stand at index n - 1. The tests below rely on this
        // when they index the table directly.
        EXPECT_EQ(use.Row, static_cast<int>(i) + 1);
        for (const TPictureLoad& load : use.Loads) {
            ASSERT_GE(load.Count, 1);
            // A load covers Count consecutive ids from FirstId. The counter advances with the id,
            // so the total checked at the end also notices a load that vanished from the table.
            for (std::int32_t id = load.FirstId; id < load.FirstId + load.Count; ++id, ++decodes) {
                SCOPED_TRACE("picture " + std::to_string(id));
                ASSERT_TRUE(vx::ProgramPictures().Find(static_cast<std::uint16_t>(id)));
                TBitmap bitmap;
                ASSERT_NO_THROW(bitmap = LoadInto(use, load, id));
                EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf24bit);
                // Loads without a target size must come out at 400 x 335.
                EXPECT_EQ(bitmap.Width(), load.Width != 0 ? load.Width : 400);
                EXPECT_EQ(bitmap.Height(), load.Height != 0 ? load.Height : 335);
            }
        }
    }
    EXPECT_EQ(decodes, 138);
}

// The image lists fill as the windows use them: one image a picture, row 6's motors in pairs.
TEST(PictureUses, ImageListUsesGiveOneImageAPicture)
{
    for (const TPictureUse& use : vx::PictureUses()) {
        // Resource uses load single bitmaps and fill no image list.
        if (use.Operation == TPictureOperation::Resource)
            continue;
        SCOPED_TRACE("row " + std::to_string(use.Row));
        const TPictureLoad& first = use.Loads.front();
        TImageList list(first.Width, first.Height);
        int expected = 0;
        for (const TPictureLoad& load : use.Loads) {
            // A list holds images of one size, so a load of another size starts a new list and the
            // expected count starts again at 0.
            if (load.Width != list.Width() || load.Height != list.Height()) {
                list = TImageList(load.Width, load.Height);
                expected = 0;
            }
            if (use.Operation == TPictureOperation::ImageList) {
                ASSERT_NO_THROW(vx::PNGLoadImageList(list, load.FirstId, load.Count, use.Color, use.Position, load.Gray));
            } else {
                // This branch adds only the picture FirstId, so the count check below also
                // requires such loads to have a Count of 1.
                list.AddMasked(LoadInto(use, load, load.FirstId), use.Color);
            }
            expected += load.Count;
            EXPECT_EQ(list.Count(), expected);
        }
    }
    // Index 5 is row 6.
    const TPictureUse& motors = vx::PictureUses()[5];
    ASSERT_EQ(motors.Loads.size(), 14u);
    for (std::size_t i = 0; i < 14; ++i) {
        // Two neighbouring loads share a picture: i = 0 and 1 give 140, i = 2 and 3 give 141. For
        // i = 12 and 13 the sum is 146 and is capped, so the last two pairs both use 145.
        EXPECT_EQ(motors.Loads[i].FirstId, std::min<int>(140 + static_cast<int>(i) / 2, 145));
        // Within a pair the even load is the plain picture and the odd one is gray with fade
        // divisor 4.
        EXPECT_EQ(motors.Loads[i].Gray, i % 2 == 1);
        EXPECT_EQ(motors.Loads[i].FadeDivisor, i % 2 ? 4 : 0);
    }
}

TEST(MainWindowListColor, TakesTheMenuColoursForTheToolBarAndTheHotMenus)
{
    using enum vx::TMainWindowList;
    struct TCase {
        vx::TMainWindowList List;
        vx::TColor Color;
    };
    const TCase cases[] = {{Button32, vx::clMenuBar},
                           {Button32Disabled, vx::clMenuBar},
                           {Button16, vx::clBtnFace},
                           {Button16Disabled, vx::clBtnFace},
                           {Button16Hi, vx::clMenuHighlight}};
    for (const TCase& c : cases)
        EXPECT_EQ(vx::MainWindowListColor(c.List), c.Color) << static_cast<int>(c.List);
    // Rows 1 and 5 of the use table must carry the same colours as the window's lists checked
    // above.
    EXPECT_EQ(vx::PictureUses()[0].Color, vx::clMenuBar);
    EXPECT_EQ(vx::PictureUses()[4].Color, vx::clMenuHighlight);
}

} // namespace
