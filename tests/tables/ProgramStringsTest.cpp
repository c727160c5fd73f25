// The hint texts of the program's own string table, byte for byte in Windows-1252.
#include "tables/ProgramStrings.h"
#include "tables/SmallServoHints.h"
#include "tables/SmallServoTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vx {
namespace {

TEST(ProgramStrings, HintTextsByteForByte)
{
    struct THint {
        int Id;
        std::string_view Bytes;
    };
    const THint hints[] = {
        {8000, "Select the startup mode"},
        {8006, "The motor velocity is controlled by a voltage applied at the \xB1"
               "10V analogue input. \r"
               "This mode can be used in several applications but typical applications include main-\r"
               "taining variable but constant speed in feeding mechanisms or as a slave driver in multi-\r"
               "axis systems with a master position controller for several axes."},
        {8017, "Enter a negative torque\n to invert the home sensor trig level\nTorque specified from 0% to +/-300%"},
        {8049, "The motor is in the target position according to the values specified \r"
               "in the fields \"In Position Window\" and \"In Position Count\"."},
        {8125, " Enable SSI-encoder support, remember to setup IO on MAIN-tab.\n Encoder value is stored in register "
               "P8.\nRemember to setup IO2 as\nUser controlled if IO2 is used as 24V power source\nfor the encoder "
               "attached."},
        {8155, "Build in encoder has lost the current position. "},
        {10181, "0=Disabled, Max. average velocity before motor is stopped using all available power.\r"
                "If Max. average velocity is exceeded 'OHM'ic loses too high' -error is raised.\r"
                "Function is available from firmware version 8.02."},
    };
    for (const THint& hint : hints)
        EXPECT_EQ(ProgramString(hint.Id), hint.Bytes) << hint.Id;
}

TEST(ProgramStrings, PlusMinusIsOneWindows1252Byte)
{
    for (int id : {8006, 8008, 8009}) {
        const std::string_view text = ProgramString(id);
        const auto at = text.find('\xB1');
        ASSERT_NE(at, std::string_view::npos) << id;
        EXPECT_EQ(text.substr(at + 1, 3), "10V") << id;
    }
}

TEST(ProgramStrings, MissingIdsGiveAnEmptyText)
{
    for (int id : {0, 7999, 8025, 8048, 8154, 8158, 8163, 8299, 10180, 19999, 65536, -1})
        EXPECT_TRUE(ProgramString(id).empty()) << id;
}

TEST(ProgramStrings, UnitLabelHintsShareTheirText)
{
    EXPECT_EQ(ProgramString(8016), "Click on the unit to select an alternative unit");
    EXPECT_EQ(ProgramString(8018), ProgramString(8016));
}

TEST(ProgramStrings, HintTableIsSortedAndComplete)
{
    const auto hints = SmallServoHintTexts();
    EXPECT_TRUE(IsSortedById(hints));
    EXPECT_EQ(hints.size(), 51u);
    for (const TProgramString& hint : hints) {
        EXPECT_FALSE(hint.Text.empty()) << hint.Id;
        EXPECT_EQ(ProgramString(hint.Id), hint.Text) << hint.Id;
    }
}

// The hint ids that the rows name directly all have a text (the hints of items, buttons and
// unit labels are offsets from these).
TEST(ProgramStrings, EveryHintIdOfTheTableHasAText)
{
    using namespace SmallServo;
    std::set<int> missing;
    auto check = [&](const InitParamRow* rows, int count) {
        for (int i = 0; i < count; ++i) {
            const InitParamRow& row = rows[i];
            const int code = row[colControlCode].Int;
            if (code == ccBar || code == ccPage)
                continue;
            const int hint = row[IsRegisterLayout(code) ? colHintId : colBitHintId].Int;
            if (hint != 0 && ProgramString(hint).empty())
                missing.insert(hint);
        }
    };
    check(ParamPageList, PageRowCount);
    check(ParamStatusList, StatusRowCount);
    check(ParamTestList, TestRowCount);
    EXPECT_TRUE(missing.empty()) << *missing.begin();
}

} // namespace
} // namespace vx
