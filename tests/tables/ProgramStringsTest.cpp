// The hint texts of the program's own string table, byte for byte in Windows-1252.
#include "tables/Dul75Hints.h"
#include "tables/Dul75Rows.h"
#include "tables/ProgramStrings.h"
#include "tables/SmallServoHints.h"
#include "tables/SmallServoTable.h"

#include <gtest/gtest.h>

#include <map>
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

// The hints of the analogue input filter window.
TEST(ProgramStrings, AnalogFilterHintTexts)
{
    EXPECT_EQ(ProgramString(8111), "Minimum valid input value. \r0-1023 units, or 0-5.0 Volts.");
    EXPECT_EQ(ProgramString(8113),
              "Maximum allowed rate of change between samples. \r0-1023 units, or 0-5.0 Volts per 10ms.");
    EXPECT_EQ(ProgramString(8115), "Controls whether filter parameters are input and shown \rin units or Volts. Can be "
                                   "changed without affecting \rthe settings.");
}

// The Dul75 family's hints, the four it shares with the small servo among them.
TEST(ProgramStrings, Dul75HintTextsByteForByte)
{
    const std::map<int, std::string_view> hints = {
        {8015, "Enter a negative velocity to invert the direction"},
        {8016, "Click on the unit to select an alternative unit"},
        {8019, "The Motor will go to this\nposition, after the zero search"},
        {8020, "Remember to save in flash after a change to this parameter"},
        {8070, "The voltage that must be measured at powerup before \r absolute position and error log can be saved "
               "to flash."},
        {8071, "Click on the unit to select an alternative unit"},
        {8072, "The number of times the Acceptance Voltage is measured at powerup before \r absolute position and "
               "error log can be saved to flash."},
        {8073, "Click on the unit to select an alternative unit"},
        {8074, "Absolute position and error log will be saved to flash the first time a voltage below this value is "
               "measured."},
        {8075, "Click on the unit to select an alternative unit"},
        {8076, "Select at which analog input the Save Voltage and Acceptance voltage is measured \r Voltage range: \r "
               "IO1-8 Unfiltered: 0 - 5V \r IO1-8 Filtered: 0 - 5V  \r Bus Voltage: 0 - 47.9 V  \r CVI voltage: 0 - "
               "47.9 V"},
        {8078, "Singleturn absolute encoder will copy the actual value of the internal absolute \rmagnetic encoder to "
               "P_IST automatically at early powerup. \rMultiturn absolute encoder will first copy the saved value of "
               "P_IST from the last \rpowerdown into P_IST, and then adjust P_IST according to the difference "
               "\rbetween the actual value of the internal absolute encoder and the saved value\rof the internal "
               "absolute encoder. \rThis will only work if the axis has been turned <180 deg. since the last "
               "powerdown."},
        {8080, "Position limit setup for normal operation or\nPosition limit for rotary table setup.\nPlease find "
               "settings in the 'Advanced' -tab for rotary table setup."},
        {8098, "The lamps shows the status of the digital inputs as On or Off.\rThe value to the right shows the analog "
               "voltage of one of\r the inputs. The number in bold shows which input.\rClick on a lamp to select that "
               "input for analog display."},
        {8106, "If checked, the In Physical Position bit in the Run Status register will be updated to show\rif the "
               "follow error is outside the AutoCorrection In Position Window.\rIf cleared, the In Physical Position "
               "bit will only be updated after a movement has finished."},
        {8107, "Select how many milliseconds the AutoCorrection should wait after each\rmovement attempt before testing "
               "if the actual position is within the In Position Window."},
        {8108, "If non-zero, enables AutoCorrection that will try this number of times\rto complete a movement that did "
               "not reach the physical position."},
        {8109, "Size of the position window the target position must lie within after a\rmovement for the "
               "AutoCorrection to accept it as being in physical position."},
        {8110, "You must set your load factor correctly, \rbefore you can tune your filter setup."},
        {8132, "PDO configuration, if 'Use Beckhoff CAN configuration' is selected, TxPDO4 is configured\nto transmit "
               "the 16-bit register and the 32bit register\nif 'Use Beckhoff CAN configuration'  isnt selected the "
               "registers are transmitted\nin TxPDO22."},
        {8145, "External incremental encoder configuration (NOT for SSI encoder use)\rSelect the signal "
               "configuration."},
    };
    for (const auto& [id, bytes] : hints)
        EXPECT_EQ(ProgramString(id), bytes) << id;
    for (const int id : {8079, 8081, 8133, 8077, 8116, 15})
        EXPECT_TRUE(ProgramString(id).empty()) << id;

    // The Dul75 source holds the new ids and nothing else.
    std::set<int> own;
    for (const TProgramString& hint : Dul75HintTexts())
        own.insert(hint.Id);
    std::set<int> expected;
    for (const auto& [id, bytes] : hints)
        expected.insert(id);
    for (const int shared : {8015, 8016, 8019, 8020})
        expected.erase(shared);
    EXPECT_EQ(own, expected);
}

// A text that two sources hold would hide the later one: every id belongs to one source only.
TEST(ProgramStrings, NoIdIsHeldByTwoSources)
{
    std::map<int, std::size_t> holder;
    const auto sources = ProgramStringSources();
    ASSERT_GE(sources.size(), 3u);
    for (std::size_t source = 0; source < sources.size(); ++source) {
        EXPECT_TRUE(IsSortedById(sources[source])) << "source " << source;
        for (const TProgramString& entry : sources[source]) {
            const auto [at, added] = holder.emplace(entry.Id, source);
            EXPECT_TRUE(added) << "id " << entry.Id << " in sources " << at->second << " and " << source;
            EXPECT_FALSE(entry.Text.empty()) << entry.Id;
        }
    }
    for (const int shared : {8015, 8016, 8019, 8020})
        EXPECT_EQ(holder.count(shared), 1u) << shared;
}

// Every hint id a Dul75 row names has a text, but for the CheckBoxBit's bit number 15.
TEST(ProgramStrings, EveryHintIdOfTheDul75RowsHasAText)
{
    std::set<int> missing;
    auto check = [&](std::span<const InitParamRow> rows) {
        for (const InitParamRow& row : rows) {
            const int code = row[colControlCode].Int;
            if (code == ccBar || code == ccPage)
                continue;
            const int hint = row[IsRegisterLayout(code) ? colHintId : colBitHintId].Int;
            if (hint != 0 && ProgramString(hint).empty())
                missing.insert(hint);
        }
    };
    check(Dul75::ParamPageList);
    check(Dul75::ParamStatusList);
    check(Dul75::ParamTestList);
    EXPECT_EQ(missing, (std::set<int>{15}));
}

} // namespace
} // namespace vx
