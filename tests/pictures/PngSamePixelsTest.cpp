// Pairs of streams that must load to the same bytes under every option: colour chunks change no
// pixel, interlacing changes none, tRNS acts as an alpha channel, 16 bits keep their high byte.
#include "pictures/PngLoad.h"

#include "PictureSamples.h"
#include "PngPictureMaker.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using vx::TBitmap;
using vxtest::TPngPicture;

using TBytes = std::vector<std::uint8_t>;

// Name also becomes the end of the test's name, so it must be unique and hold only letters, digits
// and underscores.
struct TSameCase {
    const char* Name;
    std::function<TPngPicture()> Picture;
    // The same picture told otherwise.
    std::function<TPngPicture(TPngPicture)> Other;
};

// GoogleTest finds this overload by the parameter's type and prints the case by its name instead
// of dumping the bytes of the struct.
void PrintTo(const TSameCase& c, std::ostream* os) { *os << c.Name; }

TPngPicture Pattern() { return vxtest::PatternPicture(9, 7, 6); }

// Palette entries with the alphas 0, 90 and 255 and a pixel of each, and the RGBA picture of it.
TPngPicture PaletteWithTrns()
{
    TPngPicture p;
    p.Width = 3;
    p.Height = 2;
    p.ColourType = 3;
    p.Palette = {{10, 20, 30}, {200, 100, 50}, {1, 2, 3}};
    p.PaletteAlpha = {0, 90, 255};
    p.Samples = {0, 1, 2, 2, 1, 0};
    return p;
}

// Replaces each index by its palette colour followed by that entry's alpha: index 1 becomes the
// four samples 200, 100, 50, 90. PaletteAlpha needs an entry for every index used, as it is read
// without a bounds check.
TPngPicture AsRgba(TPngPicture palette)
{
    TPngPicture p;
    p.Width = palette.Width;
    p.Height = palette.Height;
    p.ColourType = 6;
    for (std::uint16_t index : palette.Samples) {
        const auto& entry = palette.Palette[index];
        p.Samples.insert(p.Samples.end(), entry.begin(), entry.end());
        p.Samples.push_back(palette.PaletteAlpha[index]);
    }
    return p;
}

// Takes a picture of 16-bit samples and keeps the upper half of each, so 0x12FF becomes 0x12: cut
// off, not rounded.
TPngPicture HighBytes(TPngPicture p)
{
    p.BitDepth = 8;
    for (auto& sample : p.Samples)
        sample = static_cast<std::uint16_t>(sample >> 8);
    return p;
}

TPngPicture Interlaced(TPngPicture p)
{
    p.Interlaced = true;
    return p;
}

const TSameCase SameCases[] = {
    {"GammaOneOverTwoPointTwo", Pattern, [](TPngPicture p) { p.Gamma = 45455; return p; }},
    {"GammaOne", Pattern, [](TPngPicture p) { p.Gamma = 100000; return p; }},
    {"InterlacedRgba", Pattern, Interlaced},
    {"InterlacedSixteenBitGrayAlpha", [] { return vxtest::PatternPicture(11, 9, 4, 16); }, Interlaced},
    {"InterlacedPalette", PaletteWithTrns, Interlaced},
    {"PaletteWithTrnsAsRgba", PaletteWithTrns, AsRgba},
    {"SixteenBitRgbAsItsHighBytes", [] { return vxtest::PatternPicture(5, 4, 2, 16); }, HighBytes},
};

struct TOptions {
    vx::TBackgroundTriple Background;
    std::uint8_t Gray;
    std::uint8_t NoBackground;
    std::int32_t Fade;
};

const TOptions OptionSets[] = {
    {{30, 60, 90}, 0, 0, 0},
    {{30, 60, 90}, 0, 1, 0},
    {{250, 5, 128}, 1, 0, 3},
};

class PngSamePixelsTest : public ::testing::TestWithParam<TSameCase> {};

TEST_P(PngSamePixelsTest, BothStreamsLoadToTheSameBytes)
{
    const TPngPicture picture = GetParam().Picture();
    const TBytes first = vxtest::MakePng(picture);
    const TBytes second = vxtest::MakePng(GetParam().Other(picture));
    // Equal streams would make the comparison below pass without testing anything.
    ASSERT_NE(first, second);
    for (const TOptions& o : OptionSets) {
        TBitmap a;
        TBitmap b;
        vxtest::LoadExact(first, a, 1, 2, o.Background, o.Gray, o.NoBackground, o.Fade);
        vxtest::LoadExact(second, b, 1, 2, o.Background, o.Gray, o.NoBackground, o.Fade);
        // The offsets 1 and 2 given to LoadExact widen the bitmap by one column and two rows, so
        // the border beside the picture is compared too.
        ASSERT_EQ(a.Width(), static_cast<int>(picture.Width) + 1);
        ASSERT_EQ(a.Height(), static_cast<int>(picture.Height) + 2);
        ASSERT_EQ(b.PixelFormat(), a.PixelFormat());
        const TBytes bytes = vxtest::PixelBytes(a);
        // Two loads that both gave an empty or one-coloured bitmap would also be equal, so at
        // least four different byte values are asked for.
        EXPECT_GT(std::set<std::uint8_t>(bytes.begin(), bytes.end()).size(), 3u) << "the picture must not be plain";
        // The braces turn the bytes into int, as a std::uint8_t would be streamed as a character.
        EXPECT_EQ(vxtest::PixelBytes(b), bytes) << "gray " << int{o.Gray} << ", no background " << int{o.NoBackground};
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, PngSamePixelsTest, ::testing::ValuesIn(SameCases),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
