// The pictures compiled into the program, checked against their inventory.
#include "pictures/PictureTable.h"
#include "pictures/PngLoadResource.h"

#include "PictureSamples.h"
#include "PngPictureMaker.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <map>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vx::ProgramPictures;
using vx::TBitmap;
using vx::TPixelFormat;

struct TExpected {
    int Width;
    int Height;
    int ColourType;
    bool Interlaced;
};

// First and Last are both part of the row, and all ids between them share its size.
struct TInventoryRow {
    int First;
    int Last;
    int Width;
    int Height;
    // Ids of colour type 2 (RGB) and of Adam7 interlacing; the rest are colour type 6, not
    // interlaced, unless the row sets ColourType.
    std::set<int> Rgb;
    std::set<int> Interlaced;
    int ColourType = 6;
};

const std::vector<TInventoryRow>& Inventory()
{
    static const std::vector<TInventoryRow> rows = {
        {100, 108, 32, 32, {}, {108}},
        {109, 109, 36, 32, {}, {}},
        {120, 127, 16, 16, {}, {}},
        {140, 146, 210, 178, {}, {144, 145, 146}},
        {150, 155, 180, 90, {150}, {}},
        {160, 165, 180, 90, {160}, {}},
        {170, 170, 135, 137, {170}, {}},
        {171, 171, 112, 87, {171}, {}},
        {172, 172, 400, 335, {}, {}, 4},
        {200, 201, 10, 10, {}, {200, 201}},
        {250, 251, 145, 57, {}, {250, 251}},
        {300, 303, 100, 23, {301, 303}, {300, 302}},
        {20000, 20017, 32, 32, {20004, 20005, 20014, 20016, 20017}, {}},
        {20100, 20117, 32, 20, {20104, 20105, 20114, 20116, 20117}, {}},
        {20200, 20201, 10, 10, {}, {20200, 20201}},
    };
    return rows;
}

// Spreads the rows into one entry per id. From the row 300 to 303, id 302 becomes 100 x 23, colour
// type 6, interlaced, and id 303 becomes colour type 2, not interlaced. An id in Rgb gets type 2
// whatever the row's ColourType says. Rows that overlap would overwrite each other here, which the
// count of 86 in the inventory test brings to light.
std::map<int, TExpected> ExpectedPictures()
{
    std::map<int, TExpected> pictures;
    for (const auto& row : Inventory())
        for (int id = row.First; id <= row.Last; ++id)
            pictures[id] = {row.Width, row.Height, row.Rgb.count(id) ? 2 : row.ColourType, row.Interlaced.count(id) != 0};
    return pictures;
}

struct THeader {
    png_uint_32 Width = 0;
    png_uint_32 Height = 0;
    int BitDepth = 0;
    int ColourType = 0;
    int Interlace = 0;
};

// Position counts the bytes already handed to libpng and never passes the size of Bytes.
struct TReadState {
    std::span<const std::uint8_t> Bytes;
    std::size_t Position = 0;
};

// libpng expects exactly length bytes from its read callback. When fewer are left, png_error does
// not return but jumps back to the setjmp in ReadHeader, so the copy below is not reached.
void ReadFromSpan(png_structp png, png_bytep data, png_size_t length)
{
    auto* state = static_cast<TReadState*>(png_get_io_ptr(png));
    if (state->Position + length > state->Bytes.size())
        png_error(png, "read past the end");
    std::memcpy(data, state->Bytes.data() + state->Position, length);
    state->Position += length;
}

// The header as libpng reads it.
THeader ReadHeader(std::span<const std::uint8_t> bytes)
{
    // If png_read_info fails, png_get_IHDR is skipped and the header keeps its zeros, which the
    // caller's check of the width then reports.
    THeader header;
    TReadState state{bytes};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // The first pass returns 0 and reads; an error in libpng comes back here with another value
    // and goes straight on to the clean-up, which both ways share.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &state, ReadFromSpan);
        png_read_info(png, info);
        png_get_IHDR(png, info, &header.Width, &header.Height, &header.BitDepth, &header.ColourType, &header.Interlace,
                     nullptr, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return header;
}

// Gives a view of the stream, not a copy. An unknown id throws, which GoogleTest reports as a
// failure of the running test.
std::span<const std::uint8_t> Bytes(int id)
{
    const auto bytes = ProgramPictures().Find(static_cast<std::uint16_t>(id));
    if (!bytes)
        throw std::runtime_error("no picture " + std::to_string(id));
    return *bytes;
}

// The picture over a colour that none of them uses.
std::vector<std::uint8_t> Decoded(int id)
{
    TBitmap bitmap;
    vx::PNGLoadResource(bitmap, id, 0x00FF00FF, {0, 0}, 0, 0, 0);
    return vxtest::PixelBytes(bitmap);
}

TEST(ProgramPictures, HoldExactlyTheInventoryEachDecodingAsItsHeaderSays)
{
    const auto expected = ExpectedPictures();
    // Guards the inventory itself: an id listed in two rows or a range mistyped changes the number
    // of distinct ids.
    ASSERT_EQ(expected.size(), 86u);
    std::set<int> held;
    for (const auto& entry : ProgramPictures().Entries())
        held.insert(entry.Id);
    std::set<int> wanted;
    for (const auto& [id, picture] : expected)
        wanted.insert(id);
    // Comparing the sets both ways finds a picture that is missing as well as one that nobody
    // listed.
    EXPECT_EQ(held, wanted);

    for (const auto& [id, picture] : expected) {
        SCOPED_TRACE("picture " + std::to_string(id));
        const auto bytes = Bytes(id);
        const THeader header = ReadHeader(bytes);
        EXPECT_EQ(header.Width, static_cast<png_uint_32>(picture.Width));
        EXPECT_EQ(header.Height, static_cast<png_uint_32>(picture.Height));
        EXPECT_EQ(header.BitDepth, 8);
        EXPECT_EQ(header.ColourType, picture.ColourType);
        EXPECT_EQ(header.Interlace, picture.Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE);

        // One whole stream of the critical chunks only: nothing that could change a pixel.
        const auto chunks = vxtest::SplitPngChunks({bytes.begin(), bytes.end()});
        // The shortest stream allowed is IHDR, one IDAT and IEND.
        ASSERT_GE(chunks.size(), 3u);
        EXPECT_EQ(chunks.front().Type, "IHDR");
        EXPECT_EQ(chunks.back().Type, "IEND");
        // Starts after IHDR and stops before IEND. A palette, gamma or tRNS chunk in between would
        // fail here.
        for (std::size_t i = 1; i + 1 < chunks.size(); ++i)
            EXPECT_EQ(chunks[i].Type, "IDAT");

        TBitmap bitmap;
        EXPECT_NO_THROW(vx::PNGLoadResource(bitmap, id, vx::clBtnFace, {0, 0}, 0, 0, 0));
        EXPECT_EQ(bitmap.Width(), picture.Width);
        EXPECT_EQ(bitmap.Height(), picture.Height);
        // Pictures with an alpha channel also end as 24 bits.
        EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf24bit);
    }
}

TEST(ProgramPictures, RepeatTheirTwins)
{
    const auto motor = Bytes(145);
    const auto twin = Bytes(146);
    // With both ends given, std::equal also compares the lengths, so a twin that merely begins
    // alike does not pass.
    EXPECT_TRUE(std::equal(motor.begin(), motor.end(), twin.begin(), twin.end()));
    // These twins are held to the same decoded pixels only; their streams may differ.
    EXPECT_EQ(Decoded(20200), Decoded(200));
    EXPECT_EQ(Decoded(20201), Decoded(201));
    // The twins are not all one picture.
    EXPECT_NE(Decoded(200), Decoded(201));
    EXPECT_NE(Decoded(144), Decoded(145));
}

// Pictures that differ in role differ in their pixels, and none is blank.
TEST(ProgramPictures, AreDrawnEachOfItsOwn)
{
    // Maps the whole pixel content to the first id that showed it.
    std::map<std::vector<std::uint8_t>, int> seen;
    for (const auto& entry : ProgramPictures().Entries()) {
        // These three are meant to repeat 145, 200 and 201, which the test above checks, and would
        // fail here as duplicates.
        if (entry.Id == 146 || entry.Id == 20200 || entry.Id == 20201)
            continue;
        const auto pixels = Decoded(entry.Id);
        std::set<std::uint32_t> colours;
        // Steps through the pixels three bytes at a time and packs each into one number: the bytes
        // 1, 2, 3 give 0x030201. The bound on i + 2 leaves out an incomplete rest.
        for (std::size_t i = 0; i + 2 < pixels.size(); i += 3)
            colours.insert(pixels[i] | pixels[i + 1] << 8 | pixels[i + 2] << 16);
        EXPECT_GE(colours.size(), 3u) << "picture " << entry.Id << " is nearly blank";
        // emplace leaves an existing entry as it is, so on a repeat the iterator still holds the
        // id of the earlier picture for the message.
        const auto [it, fresh] = seen.emplace(pixels, entry.Id);
        EXPECT_TRUE(fresh) << "picture " << entry.Id << " repeats picture " << it->second;
    }
}

} // namespace
