/*
 * Converts decoded bitmaps to QImage and checks that format, size and colours survive. One PNG
 * pattern is loaded twice, once composited on a background into 24 bits and once with its alpha
 * into 32 bits, and a shared helper compares what QImage reports with the bitmap's own bytes.
 * Bitmaps without pixels must give a null image.
 */
#include "pictures/qt/BitmapImage.h"

#include "PictureSamples.h"
#include "PngPictureMaker.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using vx::TBitmap;
using vx::TPixelFormat;

// Every pixel of a decoded bitmap seen through QImage::pixel has the bitmap's bytes.
void ExpectSameColours(const TBitmap& bitmap, QImage::Format format)
{
    const QImage image = vx::BitmapToImage(bitmap);
    ASSERT_EQ(image.format(), format);
    ASSERT_EQ(image.width(), bitmap.Width());
    ASSERT_EQ(image.height(), bitmap.Height());
    // Only 32-bit pixels have a fourth byte; reading bytes[3] of a 24-bit pixel would hit its
    // neighbour or the padding, so full opacity is expected there.
    const bool hasAlpha = bitmap.PixelFormat() == TPixelFormat::pf32bit;
    for (int row = 0; row < bitmap.Height(); ++row)
        for (int column = 0; column < bitmap.Width(); ++column) {
            const std::uint8_t* bytes = bitmap.ScanLine(row) + column * bitmap.BytesPerPixel();
            const QRgb pixel = image.pixel(column, row);
            ASSERT_EQ(qBlue(pixel), bytes[0]) << column << ", " << row;
            ASSERT_EQ(qGreen(pixel), bytes[1]) << column << ", " << row;
            ASSERT_EQ(qRed(pixel), bytes[2]) << column << ", " << row;
            ASSERT_EQ(qAlpha(pixel), hasAlpha ? bytes[3] : 255) << column << ", " << row;
        }
}

TEST(BitmapImageTest, DecodedBitmapsShowTheirOwnColours)
{
    // Odd widths, so that 24-bit rows carry padding.
    const auto stream = vxtest::MakePng(vxtest::PatternPicture(7, 5, 6));
    TBitmap composited;
    vxtest::LoadExact(stream, composited, 0, 0, {40, 80, 160});
    // Seven pixels of 3 bytes make 21, which is not a multiple of four, so a wrong line stride
    // would shift the colours from the second row on.
    ASSERT_EQ(composited.PixelFormat(), TPixelFormat::pf24bit);
    ExpectSameColours(composited, QImage::Format_BGR888);

    TBitmap withAlpha;
    // The final 1 is noBackground: the alpha is kept instead of being blended with the background,
    // which is why the result has 32 bits.
    vxtest::LoadExact(stream, withAlpha, 0, 0, {40, 80, 160}, 0, 1);
    ASSERT_EQ(withAlpha.PixelFormat(), TPixelFormat::pf32bit);
    ExpectSameColours(withAlpha, QImage::Format_ARGB32);
}

TEST(BitmapImageTest, BitmapWithoutPixelsGivesANullImage)
{
    EXPECT_TRUE(vx::BitmapToImage(TBitmap()).isNull());
    EXPECT_TRUE(vx::BitmapToImage(TBitmap(4, 4, TPixelFormat::pfNone)).isNull());
}

} // namespace
