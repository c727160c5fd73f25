/*
 * Checks that numbers turn into text and back without loss, and that rounding to 32 and 64 bits
 * treats halves, overflow and non-finite values as the tables state. Most tests walk a table of
 * inputs with expected results, and the formatter's output is also fed to the parser to prove the
 * round trip. The last test repeats the main conversions under a German process locale, which its
 * fixture builds, installs and takes back, to show that the text format does not follow the
 * locale.
 */
#include "platform/Numbers.h"

#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <locale>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro of its own, Clang through __has_feature. The
// Clang test is nested because a compiler without __has_feature could not parse it in a single
// condition.
#define VX_HAVE_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_HAVE_LSAN 1
#endif
#endif
#ifdef VX_HAVE_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The text is the shortest that still identifies the double: 0.1 stays "0.1", while 0.1 + 0.2 is a
// different double from 0.3 and needs 17 digits. Very small values switch to an exponent of at
// least two digits, as in "1e-07".
TEST(Numbers, FormatsShortestTextThatReadsBack)
{
    const struct {
        double Value;
        const char* Text;
    } cases[] = {
        {1.5, "1.5"}, {0.1, "0.1"}, {-3, "-3"}, {0, "0"}, {1e-7, "1e-07"},
        {123456789.125, "123456789.125"}, {0.1 + 0.2, "0.30000000000000004"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vx::FormatDouble(c.Value), c.Text);
    // Compared for exact equality, with no tolerance, at the ends of the normal range and at 2^52
    // + 1, where neighbouring doubles are 1 apart.
    for (double value : {0.1 + 0.2, std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
             -1.0 / 3.0, 4503599627370497.0})
        EXPECT_EQ(vx::ParseDouble(vx::FormatDouble(value)), value) << vx::FormatDouble(value);
}

TEST(Numbers, FormatsFixedDecimalsAndIntegers)
{
    EXPECT_EQ(vx::FormatFixed(1.5, 2), "1.50");
    EXPECT_EQ(vx::FormatFixed(2.675, 2), "2.67"); // the double lies just below 2.675
    EXPECT_EQ(vx::FormatFixed(-0.125, 1), "-0.1");
    // Larger than a 64-bit integer can hold, so the digits cannot come from a conversion to one.
    EXPECT_EQ(vx::FormatFixed(1e20, 1), "100000000000000000000.0");
    EXPECT_EQ(vx::FormatFixed(7.25, 0), "7");
    EXPECT_EQ(vx::FormatFixed(-std::numeric_limits<double>::max(), 2).size(), 313u); // 309 digits, sign, point, 2 decimals
    // The smallest value is written as a subtraction because 9223372036854775808 does not fit a
    // long long before the minus sign is applied.
    EXPECT_EQ(vx::FormatInt(-9223372036854775807LL - 1), "-9223372036854775808");
}

// Blanks around the number and one leading sign are accepted, but the rest must be used up by the
// number: "1.5x" and "1e" fail instead of giving 1.5 and 1. Overflow such as "1e999" is a failure
// too, not infinity.
TEST(Numbers, ParsesWholeNumbersOnly)
{
    const struct {
        const char* Text;
        std::optional<double> Value;
    } cases[] = {
        {"1.5", 1.5}, {" 1.5\t", 1.5}, {"+2", 2.0}, {"-2.5e3", -2500.0}, {".5", 0.5}, {"7.", 7.0},
        {"", std::nullopt}, {"  ", std::nullopt}, {"1.5x", std::nullopt}, {"1,5", std::nullopt},
        {"1.5 x", std::nullopt}, {"abc", std::nullopt}, {"--1", std::nullopt}, {"+-1", std::nullopt},
        {"+", std::nullopt}, {"- 1", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt},
        {"1e999", std::nullopt}, {"0x10", std::nullopt}, {"1e", std::nullopt},
    };
    // The quotes make blank and empty inputs visible in a failure message.
    for (const auto& c : cases)
        EXPECT_EQ(vx::ParseDouble(c.Text), c.Value) << '"' << c.Text << '"';
}

// The limits are exact: -2^63 is accepted, while 2^63, one above the largest value, is refused
// rather than wrapped or clamped.
TEST(Numbers, ParsesIntegersWithinRange)
{
    const struct {
        const char* Text;
        std::optional<long long> Value;
    } cases[] = {
        {"42", 42}, {" -7 ", -7}, {"+8", 8}, {"-9223372036854775808", -9223372036854775807LL - 1},
        {"", std::nullopt}, {"4.2", std::nullopt}, {"42a", std::nullopt}, {"0x1F", std::nullopt},
        {"9223372036854775808", std::nullopt}, {"- 1", std::nullopt}, {"1 2", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vx::ParseInt(c.Text), c.Value) << '"' << c.Text << '"';
}

// Results beyond 32 bits wrap instead of saturating. 2147483647.5 first rounds to 2^31, whose low
// 32 bits read as -2^31, and 4294967299 is 2^32 + 3 and gives 3. NaN and the infinities give 0.
TEST(Numbers, RoundHalfAwayRoundsHalvesAwayFromZero)
{
    const struct {
        double Value;
        std::int32_t Rounded;
    } cases[] = {
        {2.5, 3}, {-2.5, -3}, {0.5, 1}, {-0.5, -1}, {0.4, 0}, {-0.4, 0}, {0.0, 0}, {-0.0, 0},
        {0.49999, 0}, {-0.49999, 0}, {1.4999999999999998, 1}, {2.4999999, 2}, {2.6, 3}, {-2.6, -3},
        // Just below a half: the sum in double precision would round up to 1.
        {0.49999999999999994, 0}, {-0.49999999999999994, 0},
        // 2^52 + 1: plus a half in double precision would become 2^52 + 2.
        {4503599627370497.0, 1},
        // The low 32 bits, as a register keeps them.
        {2147483647.0, 2147483647}, {2147483648.0, -2147483647 - 1}, {2147483647.5, -2147483647 - 1},
        {-2147483648.0, -2147483647 - 1}, {-2147483649.0, 2147483647}, {4294967299.0, 3},
        {std::nan(""), 0}, {std::numeric_limits<double>::infinity(), 0},
        {-std::numeric_limits<double>::infinity(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vx::RoundHalfAway(c.Value), c.Rounded) << vx::FormatDouble(c.Value);
}

// Same rounding with 64 bits kept. The literal 9007199254740993 is 2^53 + 1, which no double can
// hold, so it is already 2^53 before the call. -9223372036854777856 is -2^63 - 2048 and wraps to
// 2^63 - 2048.
TEST(Numbers, RoundToInt64RoundsHalvesAwayFromZeroTo64Bits)
{
    const struct {
        double Value;
        std::int64_t Rounded;
    } cases[] = {
        {2.5, 3}, {-2.5, -3}, {0.49999999999999994, 0}, {-0.49999999999999994, 0}, {4503599627370497.0, 4503599627370497},
        {2147483648.0, 2147483648LL}, {-2147483649.0, -2147483649LL}, {4294967299.0, 4294967299LL},
        {9007199254740993.0, 9007199254740992LL},
        // The low 64 bits beyond the range: 2^63 and 2^64 + 2^12.
        {9223372036854775808.0, std::numeric_limits<std::int64_t>::min()}, {18446744073709555712.0, 4096},
        {-9223372036854777856.0, 9223372036854773760LL},
        {std::nan(""), 0}, {std::numeric_limits<double>::infinity(), 0}, {-std::numeric_limits<double>::infinity(), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vx::RoundToInt64(c.Value), c.Rounded) << vx::FormatDouble(c.Value);
        // Ties the two functions together: the 32-bit result must be the low half of the 64-bit
        // one. The step through uint32_t cuts off the upper bits, so 4294967299 becomes 3.
        EXPECT_EQ(vx::RoundHalfAway(c.Value), static_cast<std::int32_t>(static_cast<std::uint32_t>(c.Rounded)))
            << vx::FormatDouble(c.Value);
    }
}

// Builds de_DE.UTF-8 with localedef into a temporary folder and makes it the process locale,
// both C's and C++'s; the old locale comes back afterwards.
class GermanLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string target = (FDir / "de_DE.UTF-8").string();
        const std::string command = "localedef -i de_DE -f UTF-8 '" + target + "' 2>&1";
        const int rc = std::system(command.c_str());
        // The folder decides, not the exit code, since localedef can report warnings through a
        // non-zero code and still write the locale.
        ASSERT_TRUE(std::filesystem::is_directory(target))
            << "localedef could not build de_DE.UTF-8 (exit " << rc << "); install the locales package";
        // Must come before setlocale, which looks in LOCPATH for the locale just built.
        FLocPath.emplace("LOCPATH", FDir.Str());
        // Copied into a string, because a later setlocale call may overwrite the text this pointer
        // refers to.
        FOldC = std::setlocale(LC_ALL, nullptr);
        FOldCpp = std::locale();
        ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "setlocale(de_DE.UTF-8) failed";
        // Set once there is something to undo. TearDown also runs when an assertion in SetUp
        // fails, and then leaves the locale alone.
        FChanged = true;
        // glibc's newlocale keeps the LOCPATH list it built for good.
#ifdef VX_HAVE_LSAN
        __lsan::ScopedDisabler glibcKeepsThePathList;
#endif
        std::locale::global(std::locale("de_DE.UTF-8"));
    }
    void TearDown() override
    {
        if (FChanged) {
            std::setlocale(LC_ALL, FOldC.c_str());
            std::locale::global(FOldCpp);
        }
    }

    vxtest::TTempDir FDir;
    // Optional, so that the variable is set after the locale has been built. Declared after FDir,
    // it is also destroyed before the folder it points to.
    std::optional<vxtest::TScopedEnv> FLocPath;
    std::string FOldC;
    std::locale FOldCpp;
    bool FChanged = false;
};

TEST_F(GermanLocale, NumbersStayInTheCLocale)
{
    // The locale is really in force: C's own formatting writes a comma.
    char localised[32];
    std::snprintf(localised, sizeof localised, "%.1f", 1.5);
    // Stops the test if the comma is missing, since the checks below would pass in the C locale
    // without proving anything.
    ASSERT_STREQ(localised, "1,5");

    EXPECT_EQ(vx::FormatDouble(1.5), "1.5");
    EXPECT_EQ(vx::FormatFixed(1.5, 2), "1.50");
    EXPECT_EQ(vx::FormatDouble(-1234567.25), "-1234567.25");
    EXPECT_EQ(vx::ParseDouble("1.5"), 1.5);
    EXPECT_EQ(vx::ParseDouble(vx::FormatDouble(1.5)), 1.5);
    // The decimal comma stays an error even where the locale uses it.
    EXPECT_EQ(vx::ParseDouble("1,5"), std::nullopt);
    // No grouping either, where German formatting could write 1.234.567.
    EXPECT_EQ(vx::FormatInt(1234567), "1234567");
    EXPECT_EQ(vx::ParseInt("1234567"), 1234567);
}

} // namespace
