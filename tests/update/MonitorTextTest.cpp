// The ROM monitor's text: the command lines, the echo test, the DUMP answer, the router of the
// CALL output, and the CRC and digits they rest on.
#include "link/Crc.h"
#include "update/MonitorText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace vx::monitor;

// One step function serves both CRCs; only the start value differs. The ready-made XMODEM function
// has to agree with the steps started from zero.
TEST(MonitorCrc, StepsGiveCcittFalseFromFfffAndXmodemFromZero)
{
    const std::string check = "123456789";
    std::uint16_t ccitt = 0xFFFF;
    std::uint16_t xmodem = 0;
    for (char c : check) {
        ccitt = vx::Crc16CcittStep(ccitt, static_cast<std::uint8_t>(c));
        xmodem = vx::Crc16CcittStep(xmodem, static_cast<std::uint8_t>(c));
    }
    EXPECT_EQ(ccitt, 0x29B1);
    EXPECT_EQ(xmodem, 0x31C3);
    EXPECT_EQ(vx::Crc16Xmodem(reinterpret_cast<const std::uint8_t*>(check.data()), 9), 0x31C3);
}

TEST(MonitorDigits, UpperCaseHexadecimalOnly)
{
    const std::string digits = "0123456789ABCDEF";
    // Walking the digits in order makes the index the expected value: 'A' at index 10 has to give
    // 10.
    for (std::size_t i = 0; i < digits.size(); ++i)
        EXPECT_EQ(HexDigitValue(digits[i]), i) << digits[i];
    // 255 marks a character that is no digit. '/' and ':' lie just outside '0' to '9' and 'G' just
    // after 'F', which catches a range one too wide; \x80 is negative where char is signed.
    for (char c : std::string("abcfGZ :/\x80"))
        EXPECT_EQ(HexDigitValue(c), 255) << c;
}

TEST(MonitorLines, FixedWidthUpperCaseFieldsEndedByALineFeed)
{
    EXPECT_EQ(FillLine(0x1C005830, 1), "FILL 1C005830 00000001\n");
    // Four letters, two fields of eight digits, two spaces and the line feed: 4 + 8 + 8 + 2 + 1 =
    // 23.
    EXPECT_EQ(FillLine(0x1C005104, 0xBFFFFFFC).size(), 23u);
    EXPECT_EQ(DumpLine(0x1C000200), "DUMP 1C000200\n");
    EXPECT_EQ(LoadLine(0x80000000, 9, 0x29B1), "LOAD 80000000 00000009 29B1\n");
    // The CRC field is padded as well: 0x0A takes four digits, which gives 4 + 8 + 8 + 4 + 3 + 1 =
    // 28.
    EXPECT_EQ(LoadLine(0x8000, 6000, 0x0A).size(), 28u);
    EXPECT_EQ(CallLine(0x8000, 0x17F00), "CALL 00008000 00017F00\n");
}

// The answer is compared from its very first character, without a search: a bare FILL passes,
// while a line break in front of a correct echo or a wrong letter case refuses it. The fields
// behind the word play no part.
TEST(MonitorEcho, TheFirstFourLettersDecide)
{
    const std::string fill = FillLine(0x1C005830, 1);
    const std::string load = LoadLine(0x8000, 16, 0x1234);
    struct TCase {
        std::string Answer;
        std::string Line;
        bool Accepted;
    } cases[] = {
        {"FILL 1C005830 00000001\r\n", fill, true},
        {"FILL", fill, true},
        {"FILX 1C005830 00000001\r\n", fill, false},
        {"FIL", fill, false},
        {"", fill, false},
        {"\r\nFILL 1C005830 00000001\r\n", fill, false},
        {"LOAD 00008000 00000010 1234\r\n", load, true},
        {"QOAD 00008000 00000010 1234\r\n", load, false},
        {"LQAD 00008000 00000010 1234\r\n", load, false},
        {"LOQD 00008000 00000010 1234\r\n", load, false},
        {"LOAQ 00008000 00000010 1234\r\n", load, false},
        {"load 00008000 00000010 1234\r\n", load, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(EchoAccepts(c.Answer, c.Line), c.Accepted) << c.Answer;
}

// One character after the colon is skipped, whatever it is, and then eight upper-case digits must
// follow. The sum wraps at 32 bits: FFFFFFFF and 00000002 give 1. A colon without a full field
// voids the whole answer, even after a good field, and an answer without a colon has no value.
TEST(MonitorDumpAnswer, SumsTheEightDigitFieldsAfterEachColon)
{
    struct TCase {
        std::string Answer;
        std::optional<std::uint32_t> Value;
    } cases[] = {
        {"DUMP 1C000200\r\n: 0000ABCD\r\n", 0xABCD},
        {": 0000ABCD", 0xABCD},
        {":x80000001", 0x80000001},
        {": 00000001\r\n: 00000002\r\n", 3},
        {": FFFFFFFF\r\n: 00000002\r\n", 1},
        {"DUMP 1C000200\r\n", std::nullopt},
        {": 0000ABC", std::nullopt},
        {": 0000abcd", std::nullopt},
        {": 0000ABCD\r\n:", std::nullopt},
        {"", std::nullopt},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ParseDumpAnswer(c.Answer), c.Value) << c.Answer;
}

struct TRouted {
    std::vector<std::uint32_t> Percents;
    int FinishedEvents = 0;
    bool Finished = false;
};

TRouted Route(const std::string& output)
{
    TCallRouter router;
    TRouted routed;
    // Feeding one character at a time shows that the router keeps its state between calls and
    // needs no whole lines.
    for (char c : output) {
        const auto event = router.Feed(c);
        if (event.Percent)
            routed.Percents.push_back(*event.Percent);
        // The flag adds 1 for each character that reports the finish, while Finished() below gives
        // the router's state after all the output.
        routed.FinishedEvents += event.Finished;
    }
    routed.Finished = router.Finished();
    return routed;
}

// Each case starts with a new router. The percentage is done * 100 / total, multiplied first:
// 0x1000 * 100 / 0x4000 = 25. The product wraps at 32 bits, so FFFFFFFF over 1 gives 4294967196. A
// marker holds until another one comes, even across line ends, so an OK under '#' is still message
// text.
TEST(MonitorCallRouter, ProgressLinesMessagesAndTheResultLine)
{
    struct TCase {
        const char* Name;
        std::string Output;
        std::vector<std::uint32_t> Percents;
        bool Finished;
    } cases[] = {
        {"a quarter", "% 00001000/00004000\r\n", {25}, false},
        {"total 0 is taken as 1", "% 00001000/00000000\r\n", {409600}, false},
        {"unsigned 32-bit arithmetic", "% FFFFFFFF/00000001\r\n", {0xFFFFFFFFu * 100u}, false},
        {"only the first eight digits", "% 000010001/000040009\r\n", {25}, false},
        {"a short field shows nothing", "% 1000/4000\r\n", {}, false},
        {"a lower-case field shows nothing", "% 0000100a/00004000\r\n", {}, false},
        {"the OK line", "CALL 00008000 00017F00\r\n# Flash programmer\r\n% 00004000/00004000\r\n* OK *\r\n", {100}, true},
        {"OK without CR", "* OK *\n", {}, true},
        {"an error result", "* ERROR *\r\n", {}, false},
        {"OK with more after it", "* OK * done\r\n", {}, false},
        {"a result marker ends a message line", "# * OK *\r\n", {}, true},
        {"a message line keeps its marker", "# erasing\r\nOK\r\n", {}, false},
        {"a progress line inside messages", "# start\r\n% 00000002/00000004\r\n", {50}, false},
        {"a result marker ends the progress line", "% 00000001/*\r\n% 00000003/00000004\r\n", {75}, false},
        {"text before any marker is dropped", "OK *\r\n", {}, false},
    };
    for (const TCase& c : cases) {
        const TRouted routed = Route(c.Output);
        EXPECT_EQ(routed.Percents, c.Percents) << c.Name;
        EXPECT_EQ(routed.Finished, c.Finished) << c.Name;
    }
}

TEST(MonitorCallRouter, LongLinesStayWithinTheirBounds)
{
    // A result line longer than the bound whose start is the OK line is still no OK line.
    EXPECT_FALSE(Route("* OK *" + std::string(10000, ' ') + "\r\n").Finished);
    // A long message must not keep the router from recognising the result line that follows it.
    EXPECT_TRUE(Route("# " + std::string(100000, 'x') + "\r\n* OK *\r\n").Finished);
    // Only the first eight digits of the field count, so the zeros behind them change nothing: 1 *
    // 100 / 2 = 50.
    EXPECT_EQ(Route("% 00000001" + std::string(50000, '0') + "/00000002\r\n").Percents, std::vector<std::uint32_t>{50});
}

} // namespace
