// The rows of the Dul75 table whose cells are easy to get wrong, compared cell by cell.
#include "TellingRowKit.h"
#include "tables/Dul75Rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx {
namespace {

using namespace vxtest;

// Builds the expected cells of chosen Dul75 rows and turns each row into its own parameterised
// test. Head gives cells 0 to 3, which nearly every row starts with; a row then adds its other
// cells with +, each written with its column number, and puts the items of a choice list last.
// PageRows and PanelRows collect the results as test name, list, zero-based row index and cells,
// and the instantiations at the end feed them to TellingRow. The expected values are literals, not
// read from the table, so a deliberate change to a listed row has to be repeated here.
TCells Head(int code, int visibility, std::string_view caption, int captionId)
{
    // All four cells are set on each call, so a row that lacks one of them cannot use Head: the
    // column break and PROG_VERSION rows have no cell 3 and spell out their cells instead. The
    // caption comes in as a view, and the callers pass string literals, which live as long as the
    // program and so outlast the functions that build the rows.
    return {W(0, code), W(1, visibility), T(2, caption), W(3, captionId)};
}

// Rows picked from the page list. The index counts from 0: 54 is the Home input row, the element
// the Dul85 tests read as ParamPageList[54]. Inserting or removing a table row before a listed one
// shifts it, and its index here has to move by the same amount. The kind of a cell matters as well
// as its value: cell 5 is the number 8015 under Max velocity but the text "9 = 100 KHz" under SSI
// Clock frequency, although both rows have code 1.
std::vector<TTellingRow> PageRows()
{
    using namespace Dul75;
    // In a row with a choice list the cell just before the items holds their number. Codes 4 and 5
    // have the count in cell 9 and items from 10; code 10 has it in cell 10 and items from 11.
    // Analog Input Selection thus has 19 in cell 10: nine values 0 to 8, eight values 81 to 88,
    // then 12 and 13. Each item carries its own value because that need not match its position;
    // Home input uses single bits, with Input 8 at 128. Adding an item means raising the count
    // too.
    return {
        {"StartupModeRadioGroup2", ParamPageList, 1,
         Head(5, 0xFFFF, "Startup mode", 50001) + TCells{W(4, 50002), W(5, 37), W(8, 5), W(9, 4)} +
             Items(10, {{0, "Passive"}, {1, "Velocity"}, {2, "Position"}, {3, "Gear"}})},
        {"MaxVelocityStepTen", ParamPageList, 3,
         Head(1, 0x6400FFEF, "Max velocity", 50018) +
             TCells{W(4, 5), W(5, 8015), T(6, "RPM"), W(8, 0x20C1), W(9, -1023), W(10, 1023), W(11, 1), W(12, 10)}},
        {"AccelerationScaleAndUnit", ParamPageList, 5,
         Head(1, 0x6400FFEF, "Acceleration", 50019) +
             TCells{W(4, 6), T(6, "RPM/s\xB2"), T(7, "Units"), W(8, 0x20C1), W(9, 1), W(10, 32767), R(11, 9.54),
                    W(12, 1000)}},
        {"RunningCurrentStepAndDecimals", ParamPageList, 7,
         Head(1, 0x6500FFFF, "Running Current", 50021) +
             TCells{W(4, 7), T(6, "A RMS"), T(7, "Units"), W(8, 0x20C1), W(9, 42), W(10, 511),
                    R(11, 0.005870841487279843), R(12, 0.25), W(13, 2)}},
        {"Position32BitWithoutSetupLine", ParamPageList, 14,
         Head(1, 0x6700000C, "Position", 50033) +
             TCells{W(4, 3), T(6, "Counts"), W(8, 0x2082), W(9, -2147483647), W(10, 2147483647), W(11, 1),
                    W(12, 10000)}},
        {"ColumnBreak", ParamPageList, 15, {W(0, 3), W(1, 0xFFFF), T(2, "Test Bar"), W(4, 2)}},
        {"MinBusVoltageLiteral", ParamPageList, 21,
         Head(1, 0x6800FFFF, "Min bus voltage", 50122) +
             TCells{W(4, 98), T(6, "Volts"), T(7, "Units"), W(8, 0x2041), W(10, 1023), R(11, 0.10889540566959924)}},
        {"ZeroSearchModeWidth16", ParamPageList, 23,
         Head(10, 0x6900FFEF, "Zero search mode", 50097) + TCells{W(4, 50099), W(5, 42), W(8, 16), W(9, 160), W(10, 3)} +
             Items(11, {{0, "Disabled"}, {13, "Power up: Sensor type 1"}, {14, "Power up: Sensor type 2"}})},
        {"CommunicationHeadingWithoutGroup", ParamPageList, 32, Head(3, 0xFFFF, "Communication", 50127) + TCells{W(4, 1)}},
        {"HomeInputSingleBits", ParamPageList, 54,
         Head(10, 0x6C00FFFF, "Home input", 50184) + TCells{W(4, 50185), W(5, 132), W(8, 8), W(9, 70), W(10, 9)} +
             Items(11, {{0, "Disabled"},
                        {1, "Input 1"},
                        {2, "Input 2"},
                        {4, "Input 3"},
                        {8, "Input 4"},
                        {16, "Input 5"},
                        {32, "Input 6"},
                        {64, "Input 7"},
                        {128, "Input 8"}})},
        {"InputFilterTimeUnit", ParamPageList, 66,
         Head(1, 0x6E00FFFF, "Input filter time", 50220) +
             TCells{W(4, 136), T(6, "ms"), T(7, "Unit"), W(8, 0x2041), W(9, 1), W(10, 100), W(11, 1)}},
        {"TurnTableModeWidth15", ParamPageList, 117,
         Head(10, 0x7600FFFF, "Mode", 50274) + TCells{W(4, 50275), W(5, 126), W(8, 15), W(9, 120), W(10, 4)} +
             Items(11, {{0, "Disabled"}, {1, "Positive move only"}, {2, "Negtive move only"}, {3, "Shortest distance"}})},
        {"DataBitsRemarkInCellFive", ParamPageList, 137,
         Head(1, 0xFFFF, "Number of Data bits", 50313) +
             TCells{W(4, 107), T(5, "24 = 25 data bits "), T(6, "Bits"), T(7, "Bits"), W(8, 0x2050), W(10, 31),
                    W(11, 1)}},
        {"ClockFrequencyRemarkInCellFive", ParamPageList, 138,
         Head(1, 0xFFFF, "SSI Clock frequency", 50314) +
             TCells{W(4, 107), T(5, "9 = 100 KHz"), T(6, " x 10kHz"), T(7, " x 10kHz"), W(8, 0x2060), W(10, 59),
                    W(11, 1)}},
        {"CheckBoxBit", ParamPageList, 140,
         Head(16, 0xFFFF, "Disable interrupt when reading SSI", 50316) + TCells{W(5, 107), W(6, 15), W(7, 1)}},
        {"AnalogInputSelection19Items", ParamPageList, 142,
         Head(10, 0x7700FFFF, "Analog Input Selection", 50318) +
             TCells{W(4, 50319), W(5, 142), W(6, 8076), W(8, 16), W(9, 120), W(10, 19)} +
             Items(11, {{0, "Disabled"},        {1, "IO1 Unfiltered"}, {2, "IO2 Unfiltered"}, {3, "IO3 Unfiltered"},
                        {4, "IO4 Unfiltered"},  {5, "IO5 Unfiltered"}, {6, "IO6 Unfiltered"}, {7, "IO7 Unfiltered"},
                        {8, "IO8 Unfiltered"},  {81, "IO1 filtered"},  {82, "IO2 filtered"},  {83, "IO3 filtered"},
                        {84, "IO4 filtered"},   {85, "IO5 filtered"},  {86, "IO6 filtered"},  {87, "IO7 filtered"},
                        {88, "IO8 filtered"},   {12, "Bus Voltage"},   {13, "CVI (HWrev>1.6)"}})},
        {"AcceptanceVoltageFlagsAndScale", ParamPageList, 144,
         Head(1, 0x7700FFFF, "Acceptance voltage", 50339) +
             TCells{W(4, 139), W(5, 8070), T(6, "Volt"), T(7, "Units"), W(8, 0x130C1), W(9, 1), W(10, 1023),
                    R(11, 0.0048828125), R(12, 0.25), W(13, 2)}},
        {"PositionSourceRadioGroup", ParamPageList, 146,
         Head(4, 0xFFFF, "Value of P_IST after powerup", 50341) +
             TCells{W(4, 50342), W(5, 124), W(6, 8078), W(7, 10), W(8, 2), W(9, 3)} +
             Items(10, {{0, "P_IST = 0"}, {1, "Absolute Singleturn Encoder"}, {2, "Absolut Multiturn Encoder"}})},
        {"ProgVersionInfo", ParamPageList, 147, {W(0, 13), W(1, 0), T(2, "PROG_VERSION"), W(4, 1), W(6, 2), W(7, 1)}},
    };
}

// Rows from the status list, with one from the test list at the end, so the list named in an entry
// decides which array its index belongs to. In position keeps the signed number -16777198 in cell
// 9. Its 32-bit pattern is 0xFF000012, but that hexadecimal literal would be unsigned and too
// large for an int, so the value is written in decimal with its sign.
std::vector<TTellingRow> PanelRows()
{
    using namespace Dul75;
    // Codes 6, 8 and 15 also have the count in cell 10 and items from 11. It counts items, not the
    // highest value: Warnings has 6 although value 5 is absent and the last value is 6, and Error
    // List has 16 because the empty texts for 9 to 15 are items too. In position lists value 1
    // before 0, so items must not be sorted. The degree sign is a separate literal because a hex
    // escape takes in every hex digit after it, and the C would become part of the number.
    return {
        {"ActualModeColour", ParamStatusList, 2,
         Head(6, 0xFFFF, "Actual mode", 50901) + TCells{W(5, 2), W(8, 5), W(9, 50276392), W(10, 8)} +
             Items(11, {{0, "Passive"},
                        {1, "Velocity"},
                        {2, "Position"},
                        {3, "Gear"},
                        {11, "Stop"},
                        {13, "Input search 1"},
                        {14, "Input search 2"},
                        {15, "Safe mode"}})},
        {"ActualVelocityUnusedAverage", ParamStatusList, 3,
         Head(1, 0xFFFF, "Actual velocity", 50902) +
             TCells{W(4, 12), T(6, "RPM"), W(8, 0x1), W(10, 5000), W(11, 1), W(13, 10)}},
        {"InPhysPositionNegativeColour", ParamStatusList, 9,
         Head(8, 0x8000, "In phys position", 50908) +
             TCells{W(4, 50909), W(5, 25), W(7, 2), W(8, 1), W(9, -16777198), W(10, 1)} +
             Items(11, {{0, "In physical position"}})},
        {"InPositionItemOrder", ParamStatusList, 10,
         Head(8, 0xFFFF, "In position", 50910) +
             TCells{W(4, 50911), W(5, 25), W(7, 3), W(8, 5), W(9, -16777198), W(10, 5)} +
             Items(11, {{1, "In Position"},
                        {0, "At velocity"},
                        {2, "Accelerating"},
                        {3, "Decelerating"},
                        {4, "Zero search done"}})},
        {"TemperatureDegrees", ParamStatusList, 12,
         Head(1, 0xFFFF, "Temperature", 50917) +
             TCells{W(4, 26), T(6, "\xB0" "C"), T(7, "Units"), W(8, 0x1), R(11, 2.27)}},
        {"AnalogInputsFractionScale", ParamStatusList, 14,
         Head(13, 0, "Analog inputs", 50919) + TCells{W(4, 89), W(5, 8098), W(6, 1), R(7, 0.004887585532746823)}},
        {"AnalogFilterStatusWholeScale", ParamStatusList, 16,
         Head(13, 0, "Analog Filter Status", 50921) + TCells{W(4, 106), W(5, 8098), W(6, 1), W(7, 1)}},
        {"InputLamps", ParamStatusList, 17,
         Head(14, 0xFFFF, "Inputs", 50918) + TCells{W(5, 18), W(6, 8098), W(8, 8), W(9, 2), LampImages(10), W(12, 1),
                                                    W(13, 89), W(14, 81), W(15, 106)}},
        {"OutputLamps", ParamStatusList, 19,
         Head(14, 0xFFFF, "Outputs", 50923) +
             TCells{W(5, 19), W(8, 8), W(9, 1), LampImages(10), W(11, 2), W(12, 1)}},
        {"ErrorListRawItems", ParamStatusList, 23,
         Head(15, 0x7900FFFF, "Error List", 50927) + TCells{W(4, 50928), W(5, 35), W(8, 15), W(9, 255), W(10, 16)} +
             Items(11, {{0, "No Error"},
                        {1, "General"},
                        {2, "Follow Error"},
                        {3, "Output driver"},
                        {4, "Position limit"},
                        {5, "Low bus voltage"},
                        {6, "Over voltage"},
                        {7, "Temperature too high"},
                        {8, "Internal error"},
                        {9, ""},
                        {10, ""},
                        {11, ""},
                        {12, ""},
                        {13, ""},
                        {14, ""},
                        {15, ""}})},
        {"WarningsWithoutValueFive", ParamStatusList, 25,
         Head(8, 0x7A00FFFF, "Warnings", 50959) + TCells{W(4, 50960), W(5, 36), W(8, 15), W(9, 32768), W(10, 6)} +
             Items(11, {{0, "Positive limit active"},
                        {1, "Negative limit active"},
                        {2, "Positive limit has been act."},
                        {3, "Negative limit has been act."},
                        {4, "Bus voltage too low"},
                        {6, "Temperature critical!"}})},
        {"TestPositionOne", ParamTestList, 1,
         Head(1, 0xFFFF, "Position 1 (P1)", 3502) +
             TCells{W(4, 49), T(6, "Counts"), W(8, 0x2002), W(9, -67000000), W(10, 67000000), W(11, 1)}},
    };
}

// PageRows returns a temporary vector; ValuesIn copies its elements, so nothing has to keep the
// vector alive. The last argument names each test, and googletest accepts only names that are
// unique within the instantiation and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Dul75Pages, TellingRow, testing::ValuesIn(PageRows()), TellingRowName);
// The separate prefix keeps these tests apart from the page rows in the same suite, and lets a
// filter on Dul75Panels run the status and test list rows alone.
INSTANTIATE_TEST_SUITE_P(Dul75Panels, TellingRow, testing::ValuesIn(PanelRows()), TellingRowName);

} // namespace
} // namespace vx
