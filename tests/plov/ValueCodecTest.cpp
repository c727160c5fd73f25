/*
 * Pins the byte form of a number with a 4-bit flag, both in the 50-cell element array and in a
 * byte stream. A tag byte holds the flag in its high half and the type in its low half; the value
 * bytes follow, high byte first. One case table runs through both forms, so cells and stream must
 * agree byte for byte. The other tests cover tags without a value, the end of the cells or the
 * stream, and the helpers that fix the type.
 */
#include "plov/ByteStream.h"
#include "plov/StoredValue.h"
#include "plov/ValueCell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct SValueCase {
    double Value;
    std::uint8_t Flag;
    // The tag's low half is 0 for int8, 1 for int16, 2 for int32, 3 for single and 4 for double.
    Bytes Encoded;  // tag, then the value bytes
};

const double Nan = std::numeric_limits<double>::quiet_NaN();
const double Infinity = std::numeric_limits<double>::infinity();

// The expected type is the first of int8, int16, int32, single and double that holds the value
// exactly. 127 fits int8 and gives 00 7F, 128 needs int16 and gives 01 00 80. 0.5 is exact in
// single, 0.1 is not and takes eight value bytes.
const SValueCase ValueCases[] = {
    {-100, 3, {0x30, 0x9C}},
    {200, 0, {0x01, 0x00, 0xC8}},
    {70000, 0, {0x02, 0x00, 0x01, 0x11, 0x70}},
    {0.5, 1, {0x13, 0x3F, 0x00, 0x00, 0x00}},
    {0.1, 0, {0x04, 0x3F, 0xB9, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A}},
    {-128, 0, {0x00, 0x80}},
    {127, 0, {0x00, 0x7F}},
    {128, 0, {0x01, 0x00, 0x80}},
    {-32768, 0, {0x01, 0x80, 0x00}},
    {32767, 0, {0x01, 0x7F, 0xFF}},
    {32768, 0, {0x02, 0x00, 0x00, 0x80, 0x00}},
    {-2147483648.0, 0, {0x02, 0x80, 0x00, 0x00, 0x00}},
    {2147483647, 0, {0x02, 0x7F, 0xFF, 0xFF, 0xFF}},
    // Past the integers: 2^31 is exact in single, 2^31 + 1 and -2^31 - 1 are not.
    {2147483648.0, 0, {0x03, 0x4F, 0x00, 0x00, 0x00}},
    {2147483649.0, 0, {0x04, 0x41, 0xE0, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00}},
    {-2147483649.0, 0, {0x04, 0xC1, 0xE0, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00}},
    // Far outside every integer and single range; conversions must not be tried.
    {1e300, 0, {0x04, 0x7E, 0x37, 0xE4, 0x3C, 0x88, 0x00, 0x75, 0x9C}},
    {-1e39, 0, {0x04, 0xC8, 0x07, 0x82, 0x87, 0xF4, 0x9C, 0x4A, 0x1D}},
    {Infinity, 0, {0x03, 0x7F, 0x80, 0x00, 0x00}},
    {Nan, 0, {0x04, 0x7F, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {127.5, 0, {0x03, 0x42, 0xFF, 0x00, 0x00}},
    {-128.5, 0, {0x03, 0xC3, 0x00, 0x80, 0x00}},
    // The flag is taken modulo 16.
    {1, 17, {0x10, 0x01}},
    {-1, 15, {0xF0, 0xFF}},
};

bool SameValue(double a, double b)
{
    // NaN is unequal to itself, so a plain == would fail the NaN row after a correct round trip.
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// googletest finds this by argument-dependent lookup when it prints a case. Without the int cast
// the flag would be streamed as a character.
void PrintTo(const SValueCase& c, std::ostream* os)
{
    *os << c.Value << " flag " << int(c.Flag);
}

class ValueCodecTest : public testing::TestWithParam<SValueCase> {};

TEST_P(ValueCodecTest, CellsHoldTheSmallestExactTypeAndReadBack)
{
    const SValueCase& c = GetParam();
    vx::TElementCells cells{};
    // The fill and the start at 7 put a known byte on either side of the value, so a write one
    // cell too far shows at cells[6] or cells[cursor].
    cells.fill(0xA5);
    std::size_t cursor = 7;
    ASSERT_TRUE(vx::WriteValueCell(cells, cursor, c.Flag, c.Value));
    EXPECT_EQ(cursor, 7 + c.Encoded.size());
    EXPECT_EQ(Bytes(cells.begin() + 7, cells.begin() + 7 + c.Encoded.size()), c.Encoded);
    EXPECT_EQ(cells[6], 0xA5);
    EXPECT_EQ(cells[cursor], 0xA5);

    std::size_t readCursor = 7;
    std::uint8_t flag = 99;
    double value = 99;
    ASSERT_TRUE(vx::ReadValueCell(cells, readCursor, flag, value));
    EXPECT_EQ(readCursor, cursor);
    EXPECT_EQ(flag, c.Flag % 16);
    EXPECT_TRUE(SameValue(value, c.Value)) << value;
}

TEST_P(ValueCodecTest, StreamsHoldTheSameBytesAndReadBack)
{
    const SValueCase& c = GetParam();
    vx::TByteStream stream;
    stream.WriteU8(0xEE);
    vx::WriteStoredValue({c.Value, c.Flag}, stream);
    EXPECT_EQ(Bytes(stream.Bytes().begin() + 1, stream.Bytes().end()), c.Encoded);

    ASSERT_TRUE(stream.Seek(1));
    vx::SStoredValue record{99, 99};
    ASSERT_TRUE(vx::ReadStoredValue(record, stream));
    EXPECT_EQ(stream.Position(), stream.Size());
    EXPECT_EQ(record.Flag, c.Flag % 16);
    EXPECT_TRUE(SameValue(record.Value, c.Value)) << record.Value;
}

INSTANTIATE_TEST_SUITE_P(Values, ValueCodecTest, testing::ValuesIn(ValueCases));

TEST(ValueCell, TypesWithoutAValueReadAsZeroFromOneCell)
{
    // For types 5 to 15 the reader takes the tag alone and still succeeds. 0x25 in the last cell
    // gives flag 2 and value 0 and moves the cursor from 49 to 50; the 0x7F filler must not turn
    // up as a value.
    for (std::uint8_t type = 5; type < 16; ++type) {
        vx::TElementCells cells{};
        cells.fill(0x7F);
        cells[49] = static_cast<std::uint8_t>(0x20 | type);
        std::size_t cursor = 49;
        std::uint8_t flag = 0;
        double value = 5;
        ASSERT_TRUE(vx::ReadValueCell(cells, cursor, flag, value)) << int(type);
        EXPECT_EQ(cursor, 50u);
        EXPECT_EQ(flag, 2);
        EXPECT_EQ(value, 0.0);

        vx::TByteStream stream(Bytes{static_cast<std::uint8_t>(0x30 | type), 0x7F});
        vx::SStoredValue record{5, 0};
        ASSERT_TRUE(vx::ReadStoredValue(record, stream));
        EXPECT_EQ(stream.Position(), 1u);
        EXPECT_EQ(record.Value, 0.0);
        EXPECT_EQ(record.Flag, 3);
    }
}

TEST(ValueCell, NothingPassesTheLastCell)
{
    struct SCase {
        std::size_t Start;
        double Value;
        bool Fits;
    };
    // A value fits when its start plus its size is at most 50. 0.1 takes 9 cells, so 41 is the
    // last start that works; 70000 takes 5 and stops at 45, 1 takes 2 and stops at 48. From 50 on
    // there is no room even for the tag.
    const SCase cases[] = {
        {41, 0.1, true}, {42, 0.1, false}, {45, 70000, true}, {46, 70000, false},
        {48, 1, true},   {49, 1, false},   {50, 1, false},    {60, 1, false},
    };
    for (const SCase& c : cases) {
        vx::TElementCells cells{};
        std::size_t cursor = c.Start;
        EXPECT_EQ(vx::WriteValueCell(cells, cursor, 0, c.Value), c.Fits) << c.Start << " " << c.Value;
        if (!c.Fits) {
            // The room has to be checked before the first byte is stored, or a refused write would
            // leave a tag without its value.
            EXPECT_EQ(cursor, c.Start);
            EXPECT_EQ(cells, vx::TElementCells{}) << "written past the end from " << c.Start;
            continue;
        }
        EXPECT_EQ(cursor, 50u);
        std::size_t readCursor = c.Start;
        std::uint8_t flag = 0;
        double value = 0;
        ASSERT_TRUE(vx::ReadValueCell(cells, readCursor, flag, value));
        EXPECT_EQ(value, c.Value);
    }

    // A tag whose value would run past the last cell reads nothing.
    for (std::uint8_t tag : {0x00, 0x01, 0x02, 0x03, 0x04}) {
        vx::TElementCells cells{};
        // The flag can already be decoded from this tag, but the value needs at least one more
        // cell. The sevens show that a refusal stores neither of them.
        cells[49] = tag;
        std::size_t cursor = 49;
        std::uint8_t flag = 7;
        double value = 7;
        EXPECT_FALSE(vx::ReadValueCell(cells, cursor, flag, value)) << int(tag);
        EXPECT_EQ(cursor, 49u);
        EXPECT_EQ(flag, 7);
        EXPECT_EQ(value, 7);
    }
    std::size_t cursor = 50;
    std::uint8_t flag = 0;
    double value = 0;
    EXPECT_FALSE(vx::ReadValueCell(vx::TElementCells{}, cursor, flag, value));
}

TEST(ValueCell, FixedTypeHelpersWriteTheirTypeWhateverTheValue)
{
    struct SCase {
        bool (*Write)(vx::TElementCells&, std::size_t&, std::uint8_t);
        Bytes Encoded;
    };
    // 1 would fit in one byte and 2.0 in a single, yet each helper keeps its own width.
    const SCase cases[] = {
        {[](vx::TElementCells& c, std::size_t& p, std::uint8_t f) { return vx::WriteInt8Cell(c, p, f, -2); },
         {0x50, 0xFE}},
        {[](vx::TElementCells& c, std::size_t& p, std::uint8_t f) { return vx::WriteInt16Cell(c, p, f, 1); },
         {0x51, 0x00, 0x01}},
        {[](vx::TElementCells& c, std::size_t& p, std::uint8_t f) { return vx::WriteInt32Cell(c, p, f, -1); },
         {0x52, 0xFF, 0xFF, 0xFF, 0xFF}},
        {[](vx::TElementCells& c, std::size_t& p, std::uint8_t f) { return vx::WriteSingleCell(c, p, f, 1.0f); },
         {0x53, 0x3F, 0x80, 0x00, 0x00}},
        {[](vx::TElementCells& c, std::size_t& p, std::uint8_t f) { return vx::WriteDoubleCell(c, p, f, 2.0); },
         {0x54, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    };
    for (const SCase& c : cases) {
        vx::TElementCells cells{};
        std::size_t cursor = 0;
        // 0x15 is 21, and 21 modulo 16 is 5, hence the 5 in the high half of each tag.
        ASSERT_TRUE(c.Write(cells, cursor, 0x15));
        EXPECT_EQ(cursor, c.Encoded.size());
        EXPECT_EQ(Bytes(cells.begin(), cells.begin() + cursor), c.Encoded);

        // One cell short of the room needed: the two-byte int8 form starts at 49, the nine-byte
        // double at 42.
        cursor = 50 - c.Encoded.size() + 1;
        const vx::TElementCells before = cells;
        EXPECT_FALSE(c.Write(cells, cursor, 0));
        EXPECT_EQ(cells, before);
    }
}

TEST(StoredValue, AStreamEndingInsideTheValueReadsNothing)
{
    const Bytes whole = {0x24, 0x3F, 0xB9, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A};
    // Cuts the nine-byte form of 0.1 to each length from 0 to 8. The position must be back at 0
    // even when the tag itself could be read.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        vx::TByteStream stream(Bytes(whole.begin(), whole.begin() + length));
        vx::SStoredValue record{12.5, 6};
        EXPECT_FALSE(vx::ReadStoredValue(record, stream)) << length;
        EXPECT_EQ(stream.Position(), 0u) << length;
        EXPECT_EQ(record.Value, 12.5) << length;
        EXPECT_EQ(record.Flag, 6) << length;
    }
    // Value bytes present against those needed: 0 of 1, 1 of 2, 3 of 4 and 2 of 4.
    for (const Bytes& cut : {Bytes{0x00}, Bytes{0x01, 0x00}, Bytes{0x02, 0, 0, 0}, Bytes{0x03, 0, 0}}) {
        vx::TByteStream stream(cut);
        vx::SStoredValue record;
        EXPECT_FALSE(vx::ReadStoredValue(record, stream)) << int(cut[0]);
    }
}

TEST(StoredValue, ValuesFollowEachOtherInAStream)
{
    vx::TByteStream stream;
    const vx::SStoredValue written[] = {{-1, 0}, {0.1, 2}, {70000, 15}, {3.0e9, 4}};
    for (const vx::SStoredValue& value : written)
        vx::WriteStoredValue(value, stream);
    // 3.0e9 is past int32 but exact in single, so it takes 5 bytes as 70000 does. Nothing
    // separates the values, so each read must stop where the next tag begins.
    EXPECT_EQ(stream.Size(), 2u + 9u + 5u + 5u);
    ASSERT_TRUE(stream.Seek(0));
    for (const vx::SStoredValue& value : written) {
        vx::SStoredValue read;
        ASSERT_TRUE(vx::ReadStoredValue(read, stream));
        EXPECT_EQ(read.Value, value.Value);
        EXPECT_EQ(read.Flag, value.Flag);
    }
    EXPECT_EQ(stream.Position(), stream.Size());
}

} // namespace
