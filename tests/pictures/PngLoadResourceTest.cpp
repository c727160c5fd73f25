// Pictures by resource id: the look-up by the id's low 16 bits, its failure, and the colour.
#include "pictures/Color.h"
#include "pictures/PngLoadResource.h"
#include "platform/Errors.h"
#include "tables/ProgramStrings.h"
#include "tables/SmallServoHints.h"

#include "PictureSamples.h"
#include "PngPictureMaker.h"
#include "TestPictureTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vx::TBitmap;
using vx::TColor;
using vx::TPixelFormat;

// One row of a transparent, a half transparent and an opaque pixel.
std::vector<std::uint8_t> ThreeAlphas()
{
    vxtest::TPngPicture p;
    p.Width = 3;
    p.ColourType = 6;
    p.Samples = {10, 20, 30, 0, 200, 100, 0, 128, 40, 50, 60, 255};
    return vxtest::MakePng(p);
}

// The first pixel's bytes, blue first.
std::array<std::uint8_t, 3> FirstPixel(const TBitmap& bitmap)
{
    // Needs a bitmap with at least one row and at least three bytes a pixel.
    const std::uint8_t* pixel = bitmap.ScanLine(0);
    return {pixel[0], pixel[1], pixel[2]};
}

class PngLoadResource : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Id 7 is a valid picture, 9 is found but holds no PNG, and 65535 is the highest id that
        // 16 bits can name. The entry for 9 has 12 bytes, more than a signature's 8, so it fails
        // on its content and not on its length.
        Table.Add(7, ThreeAlphas())
            .Add(9, {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0})
            .Add(65535, vxtest::MakePng(vxtest::SolidPicture(2, 2, {1, 2, 3})));
    }
    void TearDown() override { vx::SetSystemColorProvider({}); }

    // The message of a load into a filled bitmap that must fail and leave it as it was.
    std::string FailingLoad(std::int32_t id, const vx::TPictureSource& source)
    {
        // The fill gives the bitmap known bytes, so even a partial write before the failure would
        // be seen.
        TBitmap bitmap = vxtest::FilledBitmap(4, 4, TPixelFormat::pf24bit, 0x5A);
        const auto before = vxtest::PixelBytes(bitmap);
        try {
            vx::PNGLoadResource(bitmap, id, vx::clWhite, {0, 0}, 0, 0, 0, source);
        } catch (const vx::Exception& e) {
            EXPECT_EQ(vxtest::PixelBytes(bitmap), before) << "id " << id;
            return e.what();
        }
        ADD_FAILURE() << "id " << id << " loaded";
        return {};
    }

    vxtest::TTestPictureTable Table;
};

TEST_F(PngLoadResource, MissingIdsFailWithTheIdAsGiven)
{
    // A null Message marks a case that must load; otherwise it is the whole error text.
    struct TCase {
        std::int32_t Id;
        // The id the table is asked for, which is the low 16 bits of Id.
        std::uint16_t Name;
        const char* Message;
    };
    // The message keeps the full id while the look-up uses the low half: 65544 - 65536 = 8.
    // Negative ids wrap the same way: -65529 + 65536 = 7, which exists. 2147483647 is 0x7FFFFFFF,
    // whose low half is 65535, also present.
    const TCase cases[] = {
        {8, 8, "Could not find resource with id 8"},
        {999, 999, "Could not find resource with id 999"},
        {65536 + 8, 8, "Could not find resource with id 65544"},
        {-65529, 7, nullptr},
        {2147483647, 65535, nullptr},
        {-2147483647 - 1, 0, "Could not find resource with id -2147483648"},
    };
    for (const TCase& c : cases) {
        // The table is shared by the cases, so the ids recorded by the one before are dropped
        // first.
        Table.Asked.clear();
        if (c.Message) {
            EXPECT_EQ(FailingLoad(c.Id, Table), c.Message);
        } else {
            TBitmap bitmap;
            EXPECT_NO_THROW(vx::PNGLoadResource(bitmap, c.Id, vx::clWhite, {0, 0}, 0, 0, 0, Table)) << c.Id;
        }
        EXPECT_EQ(Table.Asked, std::vector<std::uint16_t>{c.Name}) << c.Id;
    }
}

TEST_F(PngLoadResource, MinusOneNamesTheLastResource)
{
    TBitmap bitmap;
    vx::PNGLoadResource(bitmap, -1, vx::clWhite, {0, 0}, 0, 0, 0, Table);
    EXPECT_EQ(FirstPixel(bitmap), (std::array<std::uint8_t, 3>{3, 2, 1}));

    // With nothing in the table the two forms of the id show side by side: -1 in the message,
    // 65535 in the look-up.
    vxtest::TTestPictureTable empty;
    EXPECT_EQ(FailingLoad(-1, empty), "Could not find resource with id -1");
    EXPECT_EQ(empty.Asked, std::vector<std::uint16_t>{65535});
}

TEST_F(PngLoadResource, BytesThatAreNotPngFailInTheDecoder)
{
    EXPECT_EQ(FailingLoad(9, Table), "Error in PNG signature");
}

TEST_F(PngLoadResource, SystemColoursResolveAtEachCall)
{
    TColor face = 0x00336699;
    // The provider holds a reference to the local, so changing face later changes what the next
    // load sees.
    vx::SetSystemColorProvider([&face](int index) { return index == vx::COLOR_BTNFACE ? face : 0; });
    TBitmap bitmap;
    vx::PNGLoadResource(bitmap, 7, vx::clBtnFace, {0, 0}, 0, 0, 0, Table);
    // The first pixel of picture 7 is fully transparent, so it shows just the background.
    // 0x00336699 has red 0x99 in its low byte, which is stored last.
    EXPECT_EQ(FirstPixel(bitmap), (std::array<std::uint8_t, 3>{0x33, 0x66, 0x99}));
    face = 0x00C0FFEE;
    vx::PNGLoadResource(bitmap, 7, vx::clBtnFace, {0, 0}, 0, 0, 0, Table);
    EXPECT_EQ(FirstPixel(bitmap), (std::array<std::uint8_t, 3>{0xC0, 0xFF, 0xEE}));
}

TEST_F(PngLoadResource, NoneCompositesOverWhite)
{
    // The provider returns a colour other than white, so the white below cannot have come from a
    // system colour.
    vx::SetSystemColorProvider([](int) { return 0x00102030; });
    TBitmap bitmap;
    vx::PNGLoadResource(bitmap, 7, vx::clNone, {0, 0}, 0, 0, 0, Table);
    EXPECT_EQ(FirstPixel(bitmap), (std::array<std::uint8_t, 3>{255, 255, 255}));
    // The half transparent pixel is blended with white, the opaque one kept.
    const std::uint8_t* row = bitmap.ScanLine(0);
    // Blue is 0 at alpha 128 over 255: 255 * 127 / 255 = 127. Red, checked next, is (200 * 128 +
    // 255 * 127) / 255 = 227.4, rounded to 227.
    EXPECT_EQ(row[3], 127);
    EXPECT_EQ(row[5], 227);
    EXPECT_EQ((std::array<std::uint8_t, 3>{row[6], row[7], row[8]}), (std::array<std::uint8_t, 3>{60, 50, 40}));
}

TEST(ColorToRGB, ResolvesSystemColoursByTheirLowByteAndKeepsTheRest)
{
    // The top byte is set on purpose: the results expected for system colours lack it, so it must
    // be dropped.
    vx::SetSystemColorProvider([](int index) { return static_cast<TColor>(0x7F000000u) | index * 0x010203; });
    struct TCase {
        TColor Color;
        TColor Rgb;
    };
    // A set top bit marks a system colour, and its low byte is the index, so 0x80000005 asks for
    // index 5. clNone has no such bit and stays as it is, top byte included.
    const TCase cases[] = {
        {0x00123456, 0x00123456},
        {vx::clNone, 0x1FFFFFFF},
        {vx::clWhite, 0x00FFFFFF},
        {vx::clLime, 0x0000FF00},
        {vx::clBtnFace, 15 * 0x010203},
        {vx::clMenuBar, 30 * 0x010203},
        {vx::clMenuHighlight, 29 * 0x010203},
        {static_cast<TColor>(0x80000005u), 5 * 0x010203},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(vx::ColorToRGB(c.Color), c.Rgb) << std::hex << c.Color;
    // The triple takes the low three bytes in red, green, blue order. 0x1FFFFFFF therefore gives
    // white, and 15 * 0x010203 gives 45, 30, 15.
    EXPECT_EQ(vx::ColorTriple(vx::clNone), (vx::TBackgroundTriple{255, 255, 255}));
    EXPECT_EQ(vx::ColorTriple(vx::clBtnFace), (vx::TBackgroundTriple{45, 30, 15}));
    // There is no fixture here to restore the global provider.
    vx::SetSystemColorProvider({});
}

TEST(ProgramPictureIds, FindOnlyPicturesByTheLowSixteenBits)
{
    TBitmap direct;
    vx::PNGLoadResource(direct, 172, vx::clWhite, {0, 0}, 0, 0, 0);
    TBitmap high;
    // 65708 is 65536 + 172, so it must find the same picture as the load above.
    vx::PNGLoadResource(high, 65708, vx::clWhite, {0, 0}, 0, 0, 0);
    EXPECT_EQ(high.Width(), 400);
    EXPECT_EQ(vxtest::PixelBytes(high), vxtest::PixelBytes(direct));

    // A hint text of the program's string table is no picture.
    const int hintId = vx::SmallServoHintTexts().front().Id;
    // Proves that the id does name a string, so the failure below is not just that of an unused
    // id.
    ASSERT_FALSE(vx::ProgramString(hintId).empty());
    TBitmap bitmap;
    try {
        vx::PNGLoadResource(bitmap, hintId, vx::clWhite, {0, 0}, 0, 0, 0);
        ADD_FAILURE() << "hint id " << hintId << " loaded";
    } catch (const vx::Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Could not find resource with id " + std::to_string(hintId));
    }
    // A failed look-up leaves the empty bitmap without a size.
    EXPECT_EQ(bitmap.Width(), 0);
}

TEST(ProgramPictureIds, DecodeTheSamePixelsEachTime)
{
    TBitmap first(210, 178, TPixelFormat::pf24bit);
    // The two bitmaps start with different bytes, so pixels that the load left alone or mixed with
    // the old contents would make them differ.
    TBitmap second = vxtest::FilledBitmap(210, 178, TPixelFormat::pf24bit, 0xA5);
    vx::PNGLoadResource(first, 144, vx::clBtnFace, {0, 0}, 1, 0, 4);
    vx::PNGLoadResource(second, 144, vx::clBtnFace, {0, 0}, 1, 0, 4);
    EXPECT_EQ(vxtest::PixelBytes(first), vxtest::PixelBytes(second));
}

} // namespace
