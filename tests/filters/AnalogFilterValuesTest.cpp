// The analogue input filter settings: volts and raw units by family, the unit switches, the
// range check and the 40 writes of OK.
#include "filters/AnalogFilterValues.h"
#include "platform/Errors.h"
#include "platform/WindowMessages.h"

#include <gtest/gtest.h>

namespace {

TEST(AnalogFilterValues, VoltsAndUnitsByFamily)
{
    struct TCase {
        int Family;
        std::uint32_t Raw;
        const char* Volts;
    };
    // Full scale is 5 V, at 1023 for family 1 and 4095 for family 17: 512 * 5 / 1023 = 2.5024. The
    // way back must round, as 2.5024 * 1023 / 5 is 511.99 and would be cut to 511.
    for (const TCase& c : {TCase{1, 512, "2.5024"}, TCase{1, 1023, "5.0000"}, TCase{17, 4095, "5.0000"}, TCase{0, 0, "0.0000"}}) {
        EXPECT_EQ(vx::AnalogValueText(c.Raw, c.Family, true), c.Volts) << c.Family;
        EXPECT_EQ(vx::AnalogValueText(c.Raw, c.Family, false), std::to_string(c.Raw)) << c.Family;
        EXPECT_EQ(vx::AnalogToUnitsText(c.Volts, c.Family), std::to_string(c.Raw)) << c.Family;
    }
    // The value is taken as unsigned.
    EXPECT_EQ(vx::AnalogValueText(static_cast<std::uint32_t>(-1), 1, false), "4294967295");
    // One volt is 204.6 units and rounds up to 205; half a volt is 102.3 and rounds down to 102.
    EXPECT_EQ(vx::AnalogRegisterValue("1.0", 1, true), 205);
    EXPECT_EQ(vx::AnalogRegisterValue("0.5", 1, true), 102);
    EXPECT_EQ(vx::AnalogRegisterValue("5.0", 17, true), 4095);
    EXPECT_EQ(vx::AnalogRegisterValue("300", 1, false), 300);
    EXPECT_EQ(vx::AnalogRegisterValue("---", 1, true), 0);
}

TEST(AnalogFilterValues, TheUnitSwitchesReadTheirTexts)
{
    // A number followed by other text still counts here, and text without a number gives 0.
    EXPECT_EQ(vx::LenientNumber("2.5 V"), 2.5);
    EXPECT_EQ(vx::LenientNumber("---"), 0);
    EXPECT_EQ(vx::LenientNumber(""), 0);
    EXPECT_EQ(vx::AnalogToUnitsText("---", 1), "0");
    // The switch to volts is stricter than LenientNumber's "2.5 V" case: trailing text makes the
    // whole entry 0, not 12 units.
    EXPECT_EQ(vx::AnalogToVoltsText("12x", 1), "0.0000");
    EXPECT_EQ(vx::AnalogToVoltsText("512", 1), "2.5024");
}

TEST(AnalogFilterValues, TheRangeCheckCorrectsAndCounts)
{
    struct TCase {
        const char* Text;
        int Family;
        bool Volts;
        const char* Kept;
        bool Corrected;
    };
    // Corrected is set only when a limit was applied. Cutting 12.7 to 12 units or turning the
    // placeholder into 0 changes the text but does not count. The upper limit in units follows the
    // family, so 1100 becomes 1023 for family 1 and stays for family 17.
    const TCase cases[] = {
        {"6", 1, true, "5", true},     {"2.5", 1, true, "2.5", false}, {"-1", 1, true, "0", true},
        {"1100", 1, false, "1023", true}, {"1100", 17, false, "1100", false}, {"12.7", 1, false, "12", false},
        {"---", 1, true, "0", false},
    };
    for (const TCase& c : cases) {
        const vx::TRangeChecked checked = vx::CheckAnalogValue(c.Text, c.Family, c.Volts);
        EXPECT_EQ(checked.Text, c.Kept) << c.Text;
        EXPECT_EQ(checked.Corrected, c.Corrected) << c.Text;
    }
    // Filter numbers are held to 1 to 64.
    EXPECT_EQ(vx::CheckAnalogFilter("0").Text, "1");
    EXPECT_TRUE(vx::CheckAnalogFilter("0").Corrected);
    EXPECT_EQ(vx::CheckAnalogFilter("100").Text, "64");
    EXPECT_FALSE(vx::CheckAnalogFilter("64").Corrected);
    // Unlike the values, a filter that is not a whole number is refused by an exception rather
    // than read as 0.
    for (const char* bad : {"", "---", "1.5"})
        EXPECT_THROW(vx::CheckAnalogFilter(bad), vx::Exception) << bad;
}

TEST(AnalogFilterValues, OkWritesFortyRegistersInOrder)
{
    std::array<vx::TAnalogInputTexts, 8> inputs;
    for (std::size_t i = 0; i < 8; ++i)
        inputs[i] = {"1.0", "0.5", "5", std::to_string(i + 1)};
    const char* text = "Loading new filter";
    const auto messages = vx::AnalogFilterWrites(inputs, 1, true, text);
    // Eight inputs of five writes each, plus two progress messages. Input i, counted from 0,
    // starts at index 5 * i + 1.
    ASSERT_EQ(messages.size(), 1u + 40u + 1u);
    EXPECT_EQ(messages[0], (vx::TFilterMessage{vx::WM_VX_WRITEPROGRESS, 0, 0}));
    EXPECT_EQ(messages[1], vx::RegisterWrite(102, 205, false));
    EXPECT_EQ(messages[2], vx::RegisterWrite(103, 102, false));
    EXPECT_EQ(messages[3], vx::RegisterWrite(104, 1023, false));
    EXPECT_EQ(messages[4], vx::RegisterWrite(105, 1, false));
    // Register 100 closes each input's group with one bit for that input, 1 << i: 1 for the first,
    // 128 for the eighth.
    EXPECT_EQ(messages[5], vx::RegisterWrite(100, 1, false));
    EXPECT_EQ(messages[39], vx::RegisterWrite(105, 8, false));
    // The closing progress message goes in before the very last write, which moves that write from
    // index 40 to 41. The text travels as a pointer, so the comparison is of addresses and the
    // string must outlive the message.
    EXPECT_EQ(messages[40], (vx::TFilterMessage{vx::WM_VX_WRITEPROGRESS, 1, reinterpret_cast<std::intptr_t>(text)}));
    EXPECT_EQ(messages[41], vx::RegisterWrite(100, 128, false));
    inputs[3][3] = "";
    // A single empty filter, here at the fourth input, stops the whole list, so no partial set of
    // writes is returned.
    EXPECT_THROW(vx::AnalogFilterWrites(inputs, 1, true, text), vx::Exception);
}

} // namespace
