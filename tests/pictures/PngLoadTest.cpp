/*
 * Checks the picture loader against a table of cases, each one a generated PNG stream, a starting
 * bitmap, the load arguments and the expected outcome. One parameterized test builds the bitmap,
 * loads the stream into it and compares the error text, the size and the format. After a failure
 * it compares the old bytes where the format is unchanged; after a success it checks that nothing
 * outside the picture was written and then probes single pixels. A new case needs a row in the
 * table and no new test code.
 */
#include "pictures/PngLoad.h"

#include "platform/Errors.h"

#include "PictureSamples.h"
#include "PngPictureMaker.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using vx::TBackgroundTriple;
using vx::TBitmap;
using vx::TPixelFormat;
using vxtest::TPngPicture;

using TBytes = std::vector<std::uint8_t>;

// One pixel the loaded bitmap must hold: its bytes, blue first.
struct TProbe {
    int Column;
    int Row;
    // Must be as long as a pixel of the loaded bitmap: three bytes at 24 bits, four with alpha
    // last at 32 bits.
    TBytes Bytes;
};

struct TLoadCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* Name;
    // A function rather than bytes, so the stream is built when the test runs and not while the
    // table is being set up.
    std::function<TBytes()> Stream;
    // The bitmap before the call; one with pixels is filled with FillByte.
    int StartWidth;
    int StartHeight;
    TPixelFormat StartFormat;
    // Unsigned, so -1 arrives as 0xFFFFFFFF. Added to a picture width of 2 in 32 bits it would
    // wrap to 1 and seem to fit; such rows expect the width error instead. An empty bitmap grows
    // to offset plus picture, 5 + 10 = 15 columns, but only up to 8192: offset 8191 with one
    // column still works, 8192 does not.
    std::uint32_t X;
    std::uint32_t Y;
    // In red, green, blue order, unlike the probes. Compositing rounds to nearest: over black, 150
    // at alpha 64 is 37.6 and gives 38, while 1 at alpha 127 is 0.498 and gives 0. Over white, 100
    // at alpha 128 is (100 * 128 + 255 * 127) / 255 = 177.2, so 177.
    TBackgroundTriple Background;
    // Any nonzero byte turns it on. Green weighs most: full red, green and blue give 54, 182 and
    // 18, and an even gray of 90 stays 90. A fully transparent pixel still shows the background in
    // its own hue.
    std::uint8_t Gray;
    // Any nonzero byte keeps alpha and gives 32 bits, but only if the picture has alpha, in its
    // pixels or through tRNS; otherwise the result stays at 24 bits. Together with Gray, a picture
    // with alpha is refused as an invalid bit depth.
    std::uint8_t NoBackground;
    // Divides the distance to the background, cutting toward zero: from 200, the value 1 at fade 4
    // gives 200 - 199 / 4 = 200 - 49 = 151. Rows with 0 or 1 expect no change. A negative value
    // moves away from the background, so -1 turns 1 into 399, which is held to 255. Alpha is not
    // faded.
    std::int32_t Fade;
    // Empty on success; else the whole message, and the bitmap's bytes stay as they were.
    std::string Failure;
    // Size and format after the call, checked after a failure as well.
    int Width;
    int Height;
    // May differ from StartFormat even on failure: an empty bitmap refused for its size ends up as
    // 24 bits, while one whose stream fails in the header keeps pfNone.
    TPixelFormat Format;
    // On success: the rectangle written (every byte outside it keeps its value) and pixels in it.
    int PictureWidth;
    // Zero in the failing rows, where it is not used.
    int PictureHeight;
    std::vector<TProbe> Probes;
};

// Makes the test framework print the case's name instead of a dump of the struct's bytes.
void PrintTo(const TLoadCase& c, std::ostream* os) { *os << c.Name; }

constexpr std::uint8_t FillByte = 0x5A;
constexpr TPixelFormat None = TPixelFormat::pfNone;
constexpr TPixelFormat Bit24 = TPixelFormat::pf24bit;
constexpr TPixelFormat Bit32 = TPixelFormat::pf32bit;
constexpr TBackgroundTriple White{255, 255, 255};
constexpr TBackgroundTriple Black{0, 0, 0};
constexpr std::uint32_t MinusOne = 0xFFFFFFFFu;

TBytes Solid(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 3> rgb)
{
    return vxtest::MakePng(vxtest::SolidPicture(width, height, rgb));
}

// A picture of one row of RGBA pixels.
TBytes RgbaRow(std::vector<std::array<std::uint8_t, 4>> pixels)
{
    TPngPicture p;
    p.Width = static_cast<std::uint32_t>(pixels.size());
    p.ColourType = 6;
    for (const auto& pixel : pixels)
        p.Samples.insert(p.Samples.end(), pixel.begin(), pixel.end());
    return vxtest::MakePng(p);
}

// Like RgbaRow but without an alpha channel, for the cases where the no-background flag has
// nothing to keep.
TBytes RgbRow(std::vector<std::array<std::uint8_t, 3>> pixels)
{
    TPngPicture p;
    p.Width = static_cast<std::uint32_t>(pixels.size());
    p.ColourType = 2;
    for (const auto& pixel : pixels)
        p.Samples.insert(p.Samples.end(), pixel.begin(), pixel.end());
    return vxtest::MakePng(p);
}

// Palette (10, 20, 30) transparent, (200, 100, 50) with alpha 128, (1, 2, 3) without tRNS entry.
TPngPicture PalettePicture(bool withTrns)
{
    // The tRNS list may be shorter than the palette, and entries beyond its end count as opaque.
    // The third colour therefore comes out with alpha 255 when withTrns is set.
    TPngPicture p;
    p.Width = 3;
    p.ColourType = 3;
    p.Palette = {{10, 20, 30}, {200, 100, 50}, {1, 2, 3}};
    if (withTrns)
        p.PaletteAlpha = {0, 128};
    p.Samples = {0, 1, 2};
    return p;
}

TBytes GrayAlpha(std::uint8_t gray, std::uint8_t alpha)
{
    TPngPicture p;
    p.ColourType = 4;
    p.Samples = {gray, alpha};
    return vxtest::MakePng(p);
}

// The expected errors also fix the order of the checks. Row -1 into an empty bitmap fails on width
// and not on height, because the bitmap stays 0 by 0 and the width is tested first. A bitmap of
// width 0 but height 20 does not count as empty and is not resized.
const TLoadCase LoadCases[] = {
    // Signature and the bitmap's size.
    {"WrongSignature", [] { TBytes s = Solid(4, 4, {1, 2, 3}); s[1] = 'Q'; return s; },
     8, 8, Bit32, 0, 0, White, 0, 0, 0, "Error in PNG signature", 8, 8, Bit32, 0, 0, {}},
    {"StreamShorterThanASignature", [] { return TBytes{137, 80, 78}; },
     8, 8, Bit24, 0, 0, White, 0, 0, 0, "Error in PNG signature", 8, 8, Bit24, 0, 0, {}},
    {"EmptyBitmapTakesPositionPlusPicture", [] { return Solid(10, 8, {10, 20, 30}); },
     0, 0, None, 5, 3, White, 0, 0, 0, "", 15, 11, Bit24, 10, 8, {{5, 3, {30, 20, 10}}, {14, 10, {30, 20, 10}}}},
    {"ZeroWidthBitmapIsNotResized", [] { return Solid(10, 8, {10, 20, 30}); },
     0, 20, Bit24, 0, 0, White, 0, 0, 0, "PNG Load: Bitmap width too small", 0, 20, Bit24, 0, 0, {}},
    {"FitsExactly", [] { return Solid(32, 32, {1, 2, 3}); },
     32, 32, Bit24, 0, 0, White, 0, 0, 0, "", 32, 32, Bit24, 32, 32, {{0, 0, {3, 2, 1}}, {31, 31, {3, 2, 1}}}},
    {"FitsInTheMiddle", [] { return Solid(32, 32, {1, 2, 3}); },
     64, 32, Bit24, 16, 0, White, 0, 0, 0, "", 64, 32, Bit24, 32, 32, {{16, 0, {3, 2, 1}}, {47, 31, {3, 2, 1}}}},
    {"OneColumnTooFarRight", [] { return Solid(32, 32, {1, 2, 3}); },
     32, 32, Bit24, 1, 0, White, 0, 0, 0, "PNG Load: Bitmap width too small", 32, 32, Bit24, 0, 0, {}},
    {"OneRowTooFarDown", [] { return Solid(32, 32, {1, 2, 3}); },
     32, 32, Bit24, 0, 1, White, 0, 0, 0, "PNG Load: Bitmap height too small", 32, 32, Bit24, 0, 0, {}},
    {"MinusOneIntoAFullBitmap", [] { return Solid(2, 2, {1, 2, 3}); },
     32, 32, Bit24, MinusOne, 0, White, 0, 0, 0, "PNG Load: Bitmap width too small", 32, 32, Bit24, 0, 0, {}},
    {"MinusOneIntoAnEmptyBitmap", [] { return Solid(2, 2, {1, 2, 3}); },
     0, 0, None, MinusOne, 0, White, 0, 0, 0, "PNG Load: Bitmap width too small", 0, 0, Bit24, 0, 0, {}},
    {"RowMinusOneIntoAnEmptyBitmapFailsOnWidth", [] { return Solid(2, 2, {1, 2, 3}); },
     0, 0, None, 0, MinusOne, White, 0, 0, 0, "PNG Load: Bitmap width too small", 0, 0, Bit24, 0, 0, {}},
    {"ColumnNear2To31IntoAnEmptyBitmap", [] { return Solid(2, 2, {1, 2, 3}); },
     0, 0, None, 0x7FFFFFFFu, 0, White, 0, 0, 0, "PNG Load: Bitmap width too small", 0, 0, Bit24, 0, 0, {}},
    {"EmptyBitmapGrowsToThePictureLimit", [] { return Solid(1, 1, {1, 2, 3}); },
     0, 0, None, 8191, 0, White, 0, 0, 0, "", 8192, 1, Bit24, 1, 1, {{8191, 0, {3, 2, 1}}}},
    {"EmptyBitmapStaysEmptyPastThePictureLimit", [] { return Solid(1, 1, {1, 2, 3}); },
     0, 0, None, 8192, 0, White, 0, 0, 0, "PNG Load: Bitmap width too small", 0, 0, Bit24, 0, 0, {}},
    {"HeaderWiderThanTheLimit", [] { return Solid(8193, 1, {1, 2, 3}); },
     0, 0, None, 0, 0, White, 0, 0, 0, "PNG Read error: Image width exceeds user limit in IHDR", 0, 0, None, 0, 0, {}},
    {"HeaderTallerThanTheLimit", [] { return Solid(1, 8193, {1, 2, 3}); },
     0, 0, None, 0, 0, White, 0, 0, 0, "PNG Read error: Image height exceeds user limit in IHDR", 0, 0, None, 0, 0, {}},

    // Alpha: compositing, or kept with the no-background flag.
    {"TransparentBecomesBackgroundOpaqueStays", [] { return RgbaRow({{10, 20, 30, 0}, {10, 20, 30, 255}}); },
     0, 0, None, 0, 0, White, 0, 0, 0, "", 2, 1, Bit24, 2, 1, {{0, 0, {255, 255, 255}}, {1, 0, {30, 20, 10}}}},
    {"NoBackgroundKeepsAlpha", [] { return RgbaRow({{10, 20, 30, 0}, {10, 20, 30, 255}, {7, 8, 9, 100}}); },
     0, 0, None, 0, 0, White, 0, 1, 0, "", 3, 1, Bit32, 3, 1,
     {{0, 0, {30, 20, 10, 0}}, {1, 0, {30, 20, 10, 255}}, {2, 0, {9, 8, 7, 100}}}},
    {"NoBackgroundFlagIsAnyNonzeroByte", [] { return RgbaRow({{10, 20, 30, 0}}); },
     0, 0, None, 0, 0, White, 0, 0x80, 0, "", 1, 1, Bit32, 1, 1, {{0, 0, {30, 20, 10, 0}}}},
    {"NoBackgroundWithoutAlphaStays24Bit", [] { return RgbRow({{10, 20, 30}}); },
     0, 0, None, 0, 0, White, 0, 1, 0, "", 1, 1, Bit24, 1, 1, {{0, 0, {30, 20, 10}}}},
    {"NoBackgroundPaletteWithoutTrnsStays24Bit", [] { return vxtest::MakePng(PalettePicture(false)); },
     0, 0, None, 0, 0, White, 0, 1, 0, "", 3, 1, Bit24, 3, 1, {{1, 0, {50, 100, 200}}}},
    {"NoBackgroundPaletteWithTrnsIs32Bit", [] { return vxtest::MakePng(PalettePicture(true)); },
     0, 0, None, 0, 0, White, 0, 1, 0, "", 3, 1, Bit32, 3, 1,
     {{0, 0, {30, 20, 10, 0}}, {1, 0, {50, 100, 200, 128}}, {2, 0, {3, 2, 1, 255}}}},
    {"CompositingRoundsToNearest", [] { return RgbaRow({{255, 255, 255, 128}, {1, 1, 1, 127}, {100, 150, 200, 64}}); },
     0, 0, None, 0, 0, Black, 0, 0, 0, "", 3, 1, Bit24, 3, 1,
     {{0, 0, {128, 128, 128}}, {1, 0, {0, 0, 0}}, {2, 0, {50, 38, 25}}}},
    {"GrayAlphaOverWhite", [] { return GrayAlpha(200, 128); },
     0, 0, None, 0, 0, White, 0, 0, 0, "", 1, 1, Bit24, 1, 1, {{0, 0, {227, 227, 227}}}},
    {"PaletteWithTrnsIsComposited", [] { return vxtest::MakePng(PalettePicture(true)); },
     0, 0, None, 0, 0, White, 0, 0, 0, "", 3, 1, Bit24, 3, 1,
     {{0, 0, {255, 255, 255}}, {1, 0, {152, 177, 227}}, {2, 0, {3, 2, 1}}}},

    // Gray levels.
    {"GrayLevels", [] { return RgbRow({{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {90, 90, 90}}); },
     0, 0, None, 0, 0, White, 1, 0, 0, "", 4, 1, Bit24, 4, 1,
     {{0, 0, {54, 54, 54}}, {1, 0, {182, 182, 182}}, {2, 0, {18, 18, 18}}, {3, 0, {90, 90, 90}}}},
    {"GrayWithNoBackgroundWithoutAlpha", [] { return RgbRow({{255, 0, 0}}); },
     0, 0, None, 0, 0, White, 0x10, 1, 0, "", 1, 1, Bit24, 1, 1, {{0, 0, {54, 54, 54}}}},
    {"GrayKeepsTheBackgroundsHue", [] { return RgbaRow({{255, 0, 0, 0}, {255, 0, 0, 255}}); },
     0, 0, None, 0, 0, TBackgroundTriple{200, 100, 50}, 1, 0, 0, "", 2, 1, Bit24, 2, 1,
     {{0, 0, {50, 100, 200}}, {1, 0, {54, 54, 54}}}},
    {"GrayNoBackgroundAndAlphaIsInvalid", [] { return RgbaRow({{1, 2, 3, 4}}); },
     2, 2, Bit24, 0, 0, White, 1, 1, 0, "PNGLoad: Invalid bit depth", 2, 2, Bit24, 0, 0, {}},
    {"GrayNoBackgroundAndGrayAlphaIsInvalid", [] { return GrayAlpha(1, 2); },
     0, 0, None, 0, 0, White, 1, 1, 0, "PNGLoad: Invalid bit depth", 0, 0, None, 0, 0, {}},
    {"GrayNoBackgroundAndTrnsIsInvalid", [] { return vxtest::MakePng(PalettePicture(true)); },
     2, 2, Bit32, 0, 0, White, 1, 1, 0, "PNGLoad: Invalid bit depth", 2, 2, Bit32, 0, 0, {}},

    // The fade toward the background.
    {"FadeByFour", [] { return RgbRow({{1, 100, 255}, {200, 200, 200}}); },
     0, 0, None, 0, 0, TBackgroundTriple{200, 200, 200}, 0, 0, 4, "", 2, 1, Bit24, 2, 1,
     {{0, 0, {213, 175, 151}}, {1, 0, {200, 200, 200}}}},
    {"FadeByOneChangesNothing", [] { return RgbRow({{1, 100, 255}}); },
     0, 0, None, 0, 0, TBackgroundTriple{200, 200, 200}, 0, 0, 1, "", 1, 1, Bit24, 1, 1, {{0, 0, {255, 100, 1}}}},
    {"FadeByMinusOneIsHeldTo0To255", [] { return RgbRow({{1, 200, 250}, {255, 0, 100}}); },
     0, 0, None, 0, 0, TBackgroundTriple{200, 200, 120}, 0, 0, -1, "", 2, 1, Bit24, 2, 1,
     {{0, 0, {0, 200, 255}}, {1, 0, {140, 255, 145}}}},
    {"FadeAfterCompositing", [] { return RgbaRow({{255, 255, 255, 0}, {0, 0, 0, 255}}); },
     0, 0, None, 0, 0, TBackgroundTriple{100, 100, 100}, 0, 0, 2, "", 2, 1, Bit24, 2, 1,
     {{0, 0, {100, 100, 100}}, {1, 0, {50, 50, 50}}}},
    {"FadeWithNoBackgroundLeavesAlpha", [] { return RgbaRow({{1, 100, 255, 77}}); },
     0, 0, None, 0, 0, TBackgroundTriple{200, 200, 200}, 0, 1, 4, "", 1, 1, Bit32, 1, 1, {{0, 0, {213, 175, 151, 77}}}},

    // Sample depths.
    {"SixteenBitsGiveTheHighByte",
     [] {
         TPngPicture p;
         p.BitDepth = 16;
         // One pixel of three samples; the high bytes 0x12, 0xAB and 0xFF are kept and stored blue
         // first.
         p.Samples = {0x1234, 0xABCD, 0xFF00};
         return vxtest::MakePng(p);
     },
     0, 0, None, 0, 0, White, 0, 0, 0, "", 1, 1, Bit24, 1, 1, {{0, 0, {0xFF, 0xAB, 0x12}}}},
    {"OneBitGray",
     [] {
         TPngPicture p;
         p.Width = 3;
         p.ColourType = 0;
         p.BitDepth = 1;
         // At one bit the sample 1 is full white, so it becomes 255 in all three channels and not
         // 1.
         p.Samples = {0, 1, 0};
         return vxtest::MakePng(p);
     },
     0, 0, None, 0, 0, White, 0, 0, 0, "", 3, 1, Bit24, 3, 1, {{0, 0, {0, 0, 0}}, {1, 0, {255, 255, 255}}, {2, 0, {0, 0, 0}}}},
};

class PngLoadTest : public ::testing::TestWithParam<TLoadCase> {};

TEST_P(PngLoadTest, LoadsAsTheTableSays)
{
    const TLoadCase& c = GetParam();
    // Only a bitmap with a format and an area can be filled. The empty ones and the 0 by 20 one
    // are built plainly.
    const bool hasPixels = c.StartFormat != None && c.StartWidth > 0 && c.StartHeight > 0;
    TBitmap bitmap = hasPixels ? vxtest::FilledBitmap(c.StartWidth, c.StartHeight, c.StartFormat, FillByte)
                               : TBitmap(c.StartWidth, c.StartHeight, c.StartFormat);
    const TBytes before = vxtest::PixelBytes(bitmap);
    // A separate copy, so that the comparison after the load can tell whether the argument
    // changed.
    const TBackgroundTriple background = c.Background;

    // Stays empty when nothing is thrown, which is how the table marks success, so one comparison
    // covers both outcomes.
    std::string failure;
    try {
        vxtest::LoadExact(c.Stream(), bitmap, c.X, c.Y, background, c.Gray, c.NoBackground, c.Fade);
    } catch (const vx::Exception& e) {
        failure = e.what();
    }
    EXPECT_EQ(failure, c.Failure);
    EXPECT_EQ(background, c.Background);
    // These stop the test on a mismatch, since the loops and probes below index the bitmap by the
    // expected size and format.
    ASSERT_EQ(bitmap.Width(), c.Width);
    ASSERT_EQ(bitmap.Height(), c.Height);
    ASSERT_EQ(bitmap.PixelFormat(), c.Format);
    if (!c.Failure.empty()) {
        // When the format went from pfNone to 24 bits, only the size and format checked above
        // apply.
        if (c.Format == c.StartFormat) {
            EXPECT_EQ(vxtest::PixelBytes(bitmap), before);
        }
        return;
    }

    const int pixelSize = bitmap.BytesPerPixel();
    // A bitmap that the load had to grow starts out zeroed, so its untouched bytes are 0 and not
    // FillByte.
    const std::uint8_t outside = hasPixels ? FillByte : 0;
    // The cast loses nothing here: only successful cases arrive, and their largest offset is 8191.
    const int left = static_cast<int>(c.X);
    const int top = static_cast<int>(c.Y);
    for (int row = 0; row < bitmap.Height(); ++row)
        for (int column = 0; column < bitmap.Width(); ++column) {
            // Half-open on both axes: offset 16 with a width of 32 covers columns 16 to 47.
            const bool inside = column >= left && column < left + c.PictureWidth && row >= top &&
                                row < top + c.PictureHeight;
            if (inside)
                continue;
            const std::uint8_t* pixel = bitmap.ScanLine(row) + column * pixelSize;
            // Checks each byte of the pixel, so at 32 bits alpha must be untouched too.
            for (int i = 0; i < pixelSize; ++i)
                ASSERT_EQ(pixel[i], outside) << "column " << column << ", row " << row;
        }
    for (const TProbe& probe : c.Probes) {
        const std::uint8_t* pixel = bitmap.ScanLine(probe.Row) + probe.Column * pixelSize;
        // Compares the whole pixel at once, so a probe with the wrong number of bytes fails
        // instead of passing on a part.
        EXPECT_EQ(TBytes(pixel, pixel + pixelSize), probe.Bytes) << "column " << probe.Column << ", row " << probe.Row;
    }
}

// Names each test after its row, so a failure points to the case and not to an index.
INSTANTIATE_TEST_SUITE_P(Pictures, PngLoadTest, ::testing::ValuesIn(LoadCases),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
