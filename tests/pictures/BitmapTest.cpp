/*
 * Checks how a bitmap manages its pixel memory: zeroed on creation and on resizing, converted in
 * place when the format is set, and guarded by exceptions against bad rows and sizes. The
 * conversion cases run as one parameterised test that writes the same two pixels into both rows
 * and compares the bytes without row padding.
 */
#include "pictures/Bitmap.h"

#include "PictureSamples.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using vx::TBitmap;
using vx::TPixelFormat;

TEST(BitmapTest, NewAndResizedBitmapsHoldZeroBytes)
{
    TBitmap bitmap(5, 3, TPixelFormat::pf24bit);
    // Five pixels take 15 bytes, and the line is padded to 16.
    EXPECT_EQ(bitmap.BytesPerLine(), 16u);
    EXPECT_EQ(vxtest::PixelBytes(bitmap), std::vector<std::uint8_t>(5 * 3 * 3, 0));

    // The non-zero fill makes the check meaningful: any byte that SetSize carried over would show
    // up as 0x77.
    bitmap = vxtest::FilledBitmap(5, 3, TPixelFormat::pf32bit, 0x77);
    bitmap.SetSize(2, 7);
    EXPECT_EQ(bitmap.Width(), 2);
    EXPECT_EQ(bitmap.Height(), 7);
    EXPECT_EQ(vxtest::PixelBytes(bitmap), std::vector<std::uint8_t>(2 * 7 * 4, 0));
}

struct TFormatCase {
    const char* Name;
    TPixelFormat From;
    std::vector<std::uint8_t> Pixels;  // two pixels at From
    TPixelFormat To;
    std::vector<std::uint8_t> Expected;
};

class BitmapFormatTest : public ::testing::TestWithParam<TFormatCase> {};

TEST_P(BitmapFormatTest, SettingTheFormatConvertsThePixelsHeld)
{
    const TFormatCase& c = GetParam();
    TBitmap bitmap(2, 2, c.From);
    // A pfNone bitmap has no rows to write, and ScanLine would throw for it, so a case without
    // pixels skips the copy.
    for (int row = 0; row < 2 && !c.Pixels.empty(); ++row)
        std::copy(c.Pixels.begin(), c.Pixels.end(), bitmap.ScanLine(row));
    bitmap.SetPixelFormat(c.To);
    ASSERT_EQ(bitmap.PixelFormat(), c.To);
    std::vector<std::uint8_t> expected = c.Expected;
    // Both rows were given the same pixels, so the expected bytes are one row's bytes twice.
    expected.insert(expected.end(), c.Expected.begin(), c.Expected.end());
    EXPECT_EQ(vxtest::PixelBytes(bitmap), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, BitmapFormatTest,
    ::testing::Values(
        TFormatCase{"To32AddsOpaqueAlpha", TPixelFormat::pf24bit, {1, 2, 3, 4, 5, 6}, TPixelFormat::pf32bit,
                    {1, 2, 3, 255, 4, 5, 6, 255}},
        TFormatCase{"To24DropsAlpha", TPixelFormat::pf32bit, {1, 2, 3, 0, 4, 5, 6, 9}, TPixelFormat::pf24bit,
                    {1, 2, 3, 4, 5, 6}},
        TFormatCase{"FromNoneGivesZeroBytes", TPixelFormat::pfNone, {}, TPixelFormat::pf24bit, {0, 0, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(BitmapTest, ScanLineOutsideTheRowsThrows)
{
    TBitmap bitmap(4, 2, TPixelFormat::pf24bit);
    EXPECT_NO_THROW(bitmap.ScanLine(1));
    EXPECT_THROW(bitmap.ScanLine(2), std::out_of_range);
    EXPECT_THROW(bitmap.ScanLine(-1), std::out_of_range);
    // Without a pixel format even row 0 is out of range, although the height is 2.
    EXPECT_THROW(TBitmap(4, 2, TPixelFormat::pfNone).ScanLine(0), std::out_of_range);
    EXPECT_THROW(bitmap.SetSize(-1, 2), std::invalid_argument);
}

} // namespace
