// Runs of pictures into an image list: one work bitmap filled once, a mask of the exact colour,
// and a failing picture that ends the run.
#include "pictures/ImageList.h"
#include "pictures/PngLoadImageList.h"
#include "platform/Errors.h"

#include "PictureSamples.h"
#include "PngPictureMaker.h"
#include "TestPictureTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vx::TBitmap;
using vx::TImageList;
using vx::TImageListImage;
using TRgb = std::array<std::uint8_t, 3>;

// The low byte is red: 0x80 red, 0x50 green and 0x40 blue, the same colour as FaceRgb below.
constexpr vx::TColor Face = 0x00405080;
constexpr TRgb FaceRgb{0x80, 0x50, 0x40};

// Reads three bytes a pixel, stored blue first, and swaps them into red, green, blue order. It
// holds only for images of 24 bits, with column and row inside the image.
TRgb PixelAt(const TImageListImage& image, int column, int row)
{
    const std::uint8_t* pixel = image.Pixels.ScanLine(row) + 3 * column;
    return {pixel[2], pixel[1], pixel[0]};
}

std::vector<std::uint8_t> ListSolid(std::uint32_t width, std::uint32_t height, TRgb rgb)
{
    return vxtest::MakePng(vxtest::SolidPicture(width, height, rgb, 255));
}

// Rows of the picture: the upper half transparent, the lower half opaque in the colour.
std::vector<std::uint8_t> HalfTransparent(std::uint32_t side, TRgb rgb)
{
    vxtest::TPngPicture p;
    p.Width = side;
    p.Height = side;
    p.ColourType = 6;
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x)
            p.Samples.insert(p.Samples.end(), {rgb[0], rgb[1], rgb[2], static_cast<std::uint16_t>(y < side / 2 ? 0 : 255)});
    return vxtest::MakePng(p);
}

// Returns the message of a run that must throw. When nothing is thrown it records a test failure
// and returns an empty text, so the caller's comparison fails too. The list keeps what the run had
// added, for the caller to check.
std::string FailingRun(TImageList& list, std::int32_t first, std::int32_t count, const vx::TPictureSource& source)
{
    try {
        vx::PNGLoadImageList(list, first, count, Face, {0, 0}, 0, source);
    } catch (const vx::Exception& e) {
        return e.what();
    }
    ADD_FAILURE() << "the run did not fail";
    return {};
}

class PngLoadImageList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the button face has a colour here; other system colours come out as 0, so a look-up
        // of the wrong index shows up as black.
        vx::SetSystemColorProvider([](int index) { return index == vx::COLOR_BTNFACE ? Face : 0; });
        // Ids 10 to 14, each in its own colour, so that a swapped or repeated picture is noticed.
        for (std::uint16_t i = 0; i < 5; ++i)
            Five.Add(10 + i, ListSolid(16, 16, Colour(i)));
    }
    // The provider is global state, so it is put back for the tests that follow.
    void TearDown() override { vx::SetSystemColorProvider({}); }

    // For example 3 gives {150, 200, 30}. Red fits a byte up to i = 5 (230) and would wrap from 6
    // on.
    static TRgb Colour(int i) { return {static_cast<std::uint8_t>(30 + 40 * i), 200, static_cast<std::uint8_t>(10 * i)}; }

    vxtest::TTestPictureTable Five;
};

TEST_F(PngLoadImageList, CountsOfZeroOrLessReadNothing)
{
    // The last value is the smallest 32-bit integer, written as a difference because its magnitude
    // does not fit an int literal.
    for (const std::int32_t count : {0, -1, -2147483647 - 1}) {
        TImageList list(16, 16);
        vx::PNGLoadImageList(list, 10, count, Face, {0, 0}, 0, Five);
        EXPECT_EQ(list.Count(), 0) << count;
    }
    EXPECT_TRUE(Five.Asked.empty());
}

TEST_F(PngLoadImageList, AppendsOneImageAPictureInIdOrder)
{
    TImageList list(16, 16);
    // An image already in the list shows that the run appends: 1 + 5 = 6, with the pictures from
    // index 1 on.
    list.AddMasked(TBitmap(16, 16, vx::TPixelFormat::pf24bit), Face);
    vx::PNGLoadImageList(list, 10, 5, Face, {0, 0}, 0, Five);
    ASSERT_EQ(list.Count(), 6);
    EXPECT_EQ(PixelAt(list.Image(0), 8, 8), (TRgb{0, 0, 0}));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(PixelAt(list.Image(1 + i), 0, 0), Colour(i)) << i;
        EXPECT_EQ(PixelAt(list.Image(1 + i), 15, 15), Colour(i)) << i;
    }
    // Each id is looked up once, in rising order.
    EXPECT_EQ(Five.Asked, (std::vector<std::uint16_t>{10, 11, 12, 13, 14}));
}

TEST_F(PngLoadImageList, AFailingPictureEndsTheRunAndKeepsTheImagesBeforeIt)
{
    // Id 12 is left out, so the run fails at its third picture with two images already added.
    vxtest::TTestPictureTable gap;
    gap.Add(10, ListSolid(16, 16, Colour(0))).Add(11, ListSolid(16, 16, Colour(1)));
    gap.Add(13, ListSolid(16, 16, Colour(3))).Add(14, ListSolid(16, 16, Colour(4)));
    TImageList list(16, 16);
    EXPECT_EQ(FailingRun(list, 10, 5, gap), "Could not find resource with id 12");
    EXPECT_EQ(list.Count(), 2);
    // Ids 13 and 14 exist but are not asked for after the failure.
    EXPECT_EQ(gap.Asked, (std::vector<std::uint16_t>{10, 11, 12}));

    vxtest::TTestPictureTable wide;
    // The third picture is one column wider than the 16 by 16 images. Unlike the gap above, it is
    // found and then fails while loading.
    wide.Add(1, ListSolid(16, 16, Colour(0))).Add(2, ListSolid(16, 16, Colour(1))).Add(3, ListSolid(17, 16, Colour(2)));
    wide.Add(4, ListSolid(16, 16, Colour(3)));
    TImageList narrow(16, 16);
    EXPECT_EQ(FailingRun(narrow, 1, 4, wide), "PNG Load: Bitmap width too small");
    EXPECT_EQ(narrow.Count(), 2);
    EXPECT_EQ(wide.Asked, (std::vector<std::uint16_t>{1, 2, 3}));
}

TEST_F(PngLoadImageList, PicturesAtAnOffsetLeaveMaskedColourBesideThem)
{
    vxtest::TTestPictureTable table;
    table.Add(100, ListSolid(32, 32, {250, 10, 10})).Add(101, ListSolid(32, 32, {10, 250, 10}));
    TImageList list(64, 32);
    // The list is 64 wide and the picture 32 at column 16, so it covers columns 16 to 47 and
    // leaves 16 columns of fill on each side.
    vx::PNGLoadImageList(list, 100, 2, vx::clBtnFace, {16, 0}, 0, table);
    ASSERT_EQ(list.Count(), 2);
    const TImageListImage& image = list.Image(1);
    for (int row = 0; row < 32; ++row)
        for (int column = 0; column < 64; ++column) {
            const bool beside = column < 16 || column >= 48;
            ASSERT_EQ(image.Transparent(column, row), beside) << column << ", " << row;
            ASSERT_EQ(PixelAt(image, column, row), beside ? FaceRgb : (TRgb{10, 250, 10})) << column << ", " << row;
        }
}

// The work bitmap is not filled again between pictures, so whatever a smaller picture does not
// cover still shows the one before it.
TEST_F(PngLoadImageList, ASmallerPictureCarriesTheEarlierOnesEdge)
{
    vxtest::TTestPictureTable table;
    table.Add(1, ListSolid(32, 32, {250, 10, 10})).Add(2, ListSolid(16, 16, {10, 10, 250}));
    TImageList list(32, 32);
    vx::PNGLoadImageList(list, 1, 2, Face, {0, 0}, 0, table);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(PixelAt(list.Image(1), 5, 5), (TRgb{10, 10, 250}));
    // Right of the 16 by 16 picture and, on the next line, below it: both points keep the red of
    // picture 1.
    EXPECT_EQ(PixelAt(list.Image(1), 20, 5), (TRgb{250, 10, 10}));
    EXPECT_EQ(PixelAt(list.Image(1), 5, 20), (TRgb{250, 10, 10}));
    // The leftover red differs from the mask colour, so it counts as opaque.
    EXPECT_FALSE(list.Image(1).Transparent(20, 20));
}

// Fill, composited background and mask all take the button face as it resolves at the call;
// an opaque pixel of exactly that colour is masked too.
TEST_F(PngLoadImageList, ButtonFaceFillBackgroundAndMaskAgree)
{
    vxtest::TTestPictureTable table;
    // The second picture's opaque half has the button face colour itself, so the mask, which goes
    // by colour and not by alpha, covers that whole image.
    table.Add(1, HalfTransparent(8, {1, 2, 3})).Add(2, HalfTransparent(8, FaceRgb));
    TImageList list(12, 8);
    vx::PNGLoadImageList(list, 1, 2, vx::clBtnFace, {2, 0}, 0, table);
    ASSERT_EQ(list.Count(), 2);
    for (int index = 0; index < 2; ++index) {
        const TImageListImage& image = list.Image(index);
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 12; ++column) {
                // The 8 by 8 picture at column 2 covers columns 2 to 9, and only its rows 4 to 7
                // are opaque.
                const bool picture = column >= 2 && column < 10 && row >= 4;
                const bool masked = !picture || index == 1;
                ASSERT_EQ(PixelAt(image, column, row), picture && index == 0 ? (TRgb{1, 2, 3}) : FaceRgb);
                ASSERT_EQ(image.Transparent(column, row), masked) << index << ": " << column << ", " << row;
            }
    }
}

TEST_F(PngLoadImageList, GrayImagesAreMaskedAsThePlainOnes)
{
    vxtest::TTestPictureTable table;
    table.Add(1, HalfTransparent(8, {200, 40, 90})).Add(2, vxtest::MakePng(vxtest::PatternPicture(8, 8, 6)));
    TImageList plain(10, 10);
    TImageList gray(10, 10);
    vx::PNGLoadImageList(plain, 1, 2, vx::clBtnFace, {1, 1}, 0, table);
    // The same run as above except for the gray argument; the mask must not depend on it.
    vx::PNGLoadImageList(gray, 1, 2, vx::clBtnFace, {1, 1}, 1, table);
    for (int index = 0; index < 2; ++index)
        for (int row = 0; row < 10; ++row)
            for (int column = 0; column < 10; ++column) {
                const bool masked = plain.Image(index).Transparent(column, row);
                ASSERT_EQ(gray.Image(index).Transparent(column, row), masked) << index << ": " << column << ", " << row;
                const TRgb pixel = PixelAt(gray.Image(index), column, row);
                // Masked pixels are left out because they keep the button face, whose three
                // channels differ (0x80, 0x50, 0x40). For the second picture only the mask is
                // compared.
                if (!masked && index == 0) {
                    ASSERT_TRUE(pixel[0] == pixel[1] && pixel[1] == pixel[2]) << column << ", " << row;
                }
            }
    // The picture starts at row 1, so row 2 is its transparent row 1, and row 7 below is its
    // opaque row 6. This proves that the comparison saw both masked and unmasked pixels.
    EXPECT_TRUE(plain.Image(0).Transparent(5, 2));
    EXPECT_FALSE(plain.Image(0).Transparent(5, 7));
}

TEST_F(PngLoadImageList, AListWithoutMaskShowsTheColour)
{
    TImageList list(20, 16);
    // Without a mask the fill beside the picture stays visible as an ordinary colour.
    list.Masked = false;
    vx::PNGLoadImageList(list, 10, 1, vx::clBtnFace, {4, 0}, 0, Five);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(PixelAt(list.Image(0), 0, 0), FaceRgb);
    EXPECT_FALSE(list.Image(0).Transparent(0, 0));
    EXPECT_EQ(PixelAt(list.Image(0), 4, 0), Colour(0));
}

} // namespace
