/*
 * Checks the text form of binary codes in both directions. ParseBinaryValue reads one integer,
 * ParseBinaryCode splits a comma list into bytes and reports the kind and offset of its first
 * fault, and FormatBinaryCode turns element cells back into text.
 */
#include "plov/BinaryCodeText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(BinaryCodeText, ValuesInTheIntegerSyntax)
{
    struct SCase {
        const char* Text;
        std::optional<std::int32_t> Value;
    };
    // Hex digits may fill all 32 bits, so 0xFFFFFFFF wraps to -1, while decimal 2147483648 is out
    // of range. Blanks are skipped in front only.
    const SCase cases[] = {
        {"2", 2},
        {"  2", 2},
        {"010", 10},          // never octal
        {"0x1", 1},
        {"0XfF", 255},
        {"$ff", 255},
        {"-1", -1},
        {"-$10", -16},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"0xFFFFFFFF", -1},
        {"2147483648", std::nullopt},
        {"0x100000000", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"0x", std::nullopt},
        {"$", std::nullopt},
        {"2 ", std::nullopt},  // nothing after the digits
        {"1O0", std::nullopt},
        {"0x1G", std::nullopt},
        {"+1", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(vx::ParseBinaryValue(c.Text), c.Value) << '"' << c.Text << '"';
}

TEST(BinaryCodeText, TextToBytesKeepsTheLowByte)
{
    const vx::SBinaryCode code = vx::ParseBinaryCode("0x1, 2, $FF, -1, 256, 010");
    EXPECT_EQ(code.Fault, vx::SBinaryCode::EFault::None);
    // 256 is 0x100, whose low byte is 0, and -1 becomes 255.
    EXPECT_EQ(code.Bytes, (std::vector<std::uint8_t>{1, 2, 255, 255, 0, 10}));
}

TEST(BinaryCodeText, TheFirstBadPieceIsFound)
{
    struct SCase {
        const char* Text;
        std::size_t FaultAt;
    };
    // FaultAt is the offset where the bad piece begins, right after its comma and before any
    // blank. In "1, 2, 3z, 4q" that is 5, although the 3 stands at 6. In "1,2," the empty last
    // piece begins at 4, the end of the text.
    const SCase cases[] = {{"0x1,,2", 4}, {"", 0}, {"1,2,", 4}, {"x", 0}, {"1, 2, 3z, 4q", 5}};
    for (const SCase& c : cases) {
        const vx::SBinaryCode code = vx::ParseBinaryCode(c.Text);
        EXPECT_EQ(code.Fault, vx::SBinaryCode::EFault::BadValue) << c.Text;
        EXPECT_EQ(code.FaultAt, c.FaultAt) << c.Text;
    }
}

TEST(BinaryCodeText, FortyNineBytesFitAndTheFiftiethIsRefused)
{
    std::string text = "1";
    for (int i = 2; i <= 49; ++i)
        text += ",1";
    EXPECT_EQ(vx::ParseBinaryCode(text).Bytes.size(), 49u);
    // The text has 49 digits and 48 commas, 97 characters. The next comma lands at 97 and the
    // fiftieth piece at 98.
    const std::size_t fiftieth = text.size() + 1;
    text += ",7";
    const vx::SBinaryCode code = vx::ParseBinaryCode(text);
    EXPECT_EQ(code.Fault, vx::SBinaryCode::EFault::TooMany);
    EXPECT_EQ(code.FaultAt, fiftieth);
}

TEST(BinaryCodeText, CellsShowAsUpperCaseHexBytes)
{
    // Cell 0 holds the count and the bytes follow from cell 1.
    vx::TElementCells cells{};
    EXPECT_EQ(vx::FormatBinaryCode(cells), "");
    cells[0] = 2;
    cells[1] = 10;
    cells[2] = 255;
    EXPECT_EQ(vx::FormatBinaryCode(cells), "0x0A, 0xFF");
    // A damaged count does not read past the cells.
    cells[0] = 200;
    const std::string all = vx::FormatBinaryCode(cells);
    EXPECT_EQ(all.size(), 49 * 4 + 48 * 2u);
}

} // namespace
