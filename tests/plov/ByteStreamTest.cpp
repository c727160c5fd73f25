/*
 * Checks that reads and seeks on the byte stream either succeed whole or change nothing, and that
 * writes replace bytes at the position and extend the buffer at its end.
 */
#include "plov/ByteStream.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ByteStream, ReadPastTheEndFailsAndReadsNothing)
{
    vx::TByteStream stream(Bytes{0x01, 0x02, 0x03});
    std::uint16_t word = 0;
    ASSERT_TRUE(stream.ReadU16(word));
    EXPECT_EQ(word, 0x0201);
    EXPECT_EQ(stream.Position(), 2u);

    // One byte is left and two are needed. The marker shows that the failed read stores no half
    // word.
    word = 0xBEEF;
    EXPECT_FALSE(stream.ReadU16(word));
    EXPECT_EQ(word, 0xBEEF);
    EXPECT_EQ(stream.Position(), 2u);
    std::string text = "kept";
    EXPECT_FALSE(stream.ReadText(2, text));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(stream.Position(), 2u);

    std::uint8_t byte = 0;
    EXPECT_TRUE(stream.ReadU8(byte));
    EXPECT_EQ(byte, 0x03);
    EXPECT_FALSE(stream.ReadU8(byte));
    // At the end of the data a read of length zero still succeeds.
    EXPECT_TRUE(stream.ReadText(0, text));
    EXPECT_EQ(text, "");
}

TEST(ByteStream, WritesOverwriteAtThePositionAndGrowPastTheEnd)
{
    vx::TByteStream stream(Bytes{0xAA, 0xBB, 0xCC});
    ASSERT_TRUE(stream.Seek(1));
    stream.WriteU16(0x1234);
    stream.WriteText("xy");
    // The word goes in low byte first, over 0xBB and 0xCC. The text then grows the stream from
    // three bytes to five.
    EXPECT_EQ(stream.Bytes(), (Bytes{0xAA, 0x34, 0x12, 'x', 'y'}));
    EXPECT_EQ(stream.Position(), 5u);
    EXPECT_EQ(stream.Size(), 5u);

    // The end itself is a valid position, one past it is not.
    EXPECT_TRUE(stream.Seek(5));
    EXPECT_FALSE(stream.Seek(6));
    EXPECT_EQ(stream.Position(), 5u);

    vx::TByteStream empty;
    EXPECT_EQ(empty.Size(), 0u);
    empty.WriteU8(7);
    ASSERT_TRUE(empty.Seek(0));
    std::uint8_t byte = 0;
    EXPECT_TRUE(empty.ReadU8(byte));
    EXPECT_EQ(byte, 7);
}

} // namespace
