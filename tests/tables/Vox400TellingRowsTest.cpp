// The rows of the Vox400 table whose cells are easy to get wrong, compared cell by cell.
#include "TellingRowKit.h"
#include "VoxItemLists.h"
#include "tables/Vox400Rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx {
namespace {

using namespace vxtest;

// Builds the first four cells of a row: control code, visibility, caption and caption id in
// columns 0 to 3. Callers append the rest with +, and since each cell names its own column, a gap
// such as the absent cell 7 of "Startup mode" needs no filler. A row without a caption id can't
// start with this head, because the head would put in a cell 3. "Test Bar", "HW SETUP SECTION" and
// the KVFX6, KFF5, KIA and KIB rows therefore spell out their cells themselves.
TCells Vox400Head(int code, int visibility, std::string_view caption, int captionId)
{
    // The visibility travels as a plain int, so a mask has to stay below 0x80000000; the largest
    // one passed to this head, 0x59FFFFFF, does. The captions handed in are string literals, so
    // the view stays valid however long a cell keeps it.
    return {W(0, code), W(1, visibility), T(2, caption), W(3, captionId)};
}

// Page rows 1 to 126, each given as a test name, the list, the row index counted from 0 and the
// expected cells. Inserting or removing a table row shifts the index of the rows behind it, so the
// indexes here must move along. An item takes two cells, its value and its text: the nine
// "S-Curve" items start at cell 11 and fill 11 to 28, with their count in cell 10. "Startup mode"
// sits one cell lower, with count 14 in cell 9 and items from 10, while "Mode reg. 1" has that
// count in cell 10.
std::vector<TTellingRow> Vox400PageRows()
{
    using namespace Vox400;
    // Captions have to match to the character: the blank at the end of "Output routing " and the
    // two blanks before the plus in "Enc. index  + Enc. index" belong to the expected text. Item
    // order counts as well, as "Low" with value 1 stands before "High" with 0. The velocity limit
    // times its scale gives a round figure, 12780.0017 * 0.3521126 = 4500, so the two change
    // together. The output selectors lie two rows apart: the sixth is row 72 + 2 * 5 = 82, with
    // 115 + 5 = 120 in cell 5 and "113:5" in its first item.
    return {
        {"StartupModeCountInCellNine", ParamPageList, 1,
         Vox400Head(5, 0xFFFFFF, "Startup mode", 30001) + TCells{W(4, 30002), W(5, 37), W(6, 8027), W(8, 5), W(9, 14)} +
             StartupModes(10)},
        {"MaxVelocityRealLimitsAndStep", ParamPageList, 3,
         Vox400Head(1, 0xFFEF, "Max velocity", 30018) +
             TCells{W(4, 5), W(5, 8015), T(6, "RPM"), T(7, "Cts/Smp"), W(8, 0x30C2), R(9, -12780.001685234922),
                    R(10, 12780.001685234922), R(11, 0.352112629625), W(12, 100)}},
        {"SCurveComboLabel", ParamPageList, 5,
         Vox400Head(18, 0x1, "S-Curve", 30020) + TCells{W(4, 30021), W(5, 156), W(8, 16), W(9, 93), W(10, 9)} +
             Items(11, {{0, "Off"},
                        {1, "2 Samples"},
                        {2, "4 Samples"},
                        {3, "8 Samples"},
                        {4, "16 Samples"},
                        {5, "32 Samples"},
                        {6, "64 Samples"},
                        {7, "128 Samples"},
                        {8, "256 Samples"}})},
        {"LoadFixedPoint", ParamPageList, 7,
         Vox400Head(1, 0xFFEF, "Load", 30031) +
             TCells{W(4, 13), T(6, "Units"), W(8, 0x20C5), R(9, 0.003), W(10, 25), W(11, 1), R(12, 6553.6)}},
        {"AnalogueInputOffsetDecimals", ParamPageList, 50,
         Vox400Head(1, 0x39003F71, "Analogue input offset", 30095) +
             TCells{W(4, 171), T(6, "Volts"), T(7, "Units"), W(8, 0x2042), W(9, -4000), W(10, 4000),
                    R(11, 0.004885197850512946), W(12, 2)}},
        {"ZeroSearchModeDoubleBlanks", ParamPageList, 52,
         Vox400Head(10, 0x3A00FFEF, "Zero search mode", 30105) + TCells{W(4, 30106), W(5, 42), W(8, 16), W(9, 160), W(10, 11)} +
             Items(11, {{0, "Disabled"},
                        {12, "Power up: Torque"},
                        {13, "Power up: Sensor type 1"},
                        {14, "Power up: Sensor type 2"},
                        {25, "Power up: Enc. index"},
                        {26, "Power up: Enc. quick index"},
                        {3084, "Power up: Torque + Std. torque"},
                        {3341, "Power up: Sensor type 1 + Std. type 1"},
                        {3598, "Power up: Sensor type 2 + Std. type 2"},
                        {6425, "Power up: Enc. index  + Enc. index"},
                        {6682, "Power up: Enc. quick index  + Std. quick index"}})},
        {"MotorAddress", ParamPageList, 62,
         Vox400Head(1, 0xFFFF, "Motor address", 30128) + TCells{W(4, 202), W(8, 0x2042), W(9, 1), W(10, 255), W(11, 1)}},
        {"InputLevelCombo2LowFirst", ParamPageList, 65,
         Vox400Head(19, 0x4300FFFF, "I1 Active level", 30132) + TCells{W(4, 30133), W(5, 215), W(8, 1), W(9, 50), W(10, 2)} +
             Items(11, {{1, "Low"}, {0, "High"}})},
        {"OutputRoutingTrailingBlank", ParamPageList, 71,
         Vox400Head(3, 0x8000, "VOX00-B41 Output routing ", 30150) + TCells{W(4, 1), W(5, 68)}},
        {"FirstOutputSource", ParamPageList, 72,
         Vox400Head(25, 0x4400FFFF, "Digital Out 1", 30155) + TCells{W(4, 30157), W(5, 115), W(6, 8144), W(8, 31), W(10, 24)} +
             Items(11, {{0, "113:0 Free"}}) + RoutedBits(13)},
        {"LastOutputSource", ParamPageList, 82,
         Vox400Head(25, 0x4400FFFF, "Digital Out 6", 30155) + TCells{W(4, 30157), W(5, 120), W(6, 8144), W(8, 31), W(10, 24)} +
             Items(11, {{0, "113:5 Free"}}) + RoutedBits(13)},
        {"LastOutputInvert", ParamPageList, 83,
         Vox400Head(7, 0x4400FFFF, "Invert", 30181) + TCells{W(5, 215), W(7, 21), W(8, 1)}},
        {"RegisterMovementType", ParamPageList, 94,
         Vox400Head(10, 0x3C00FFFF, "Register movement type", 30202) +
             TCells{W(4, 30203), W(5, 36), W(6, 8023), W(7, 3), W(8, 2), W(9, 110), W(10, 3)} +
             Items(11, {{0, "Absolute"}, {1, "Relative+absolute"}, {2, "Unlimted relative"}})},
        {"TestBarWithoutCaptionId", ParamPageList, 104, {W(0, 3), W(1, 0xFFFF), T(2, "Test Bar"), W(4, 2)}},
        {"ModeRegisterOffset15", ParamPageList, 126,
         Vox400Head(19, 0x420080FF, "Mode reg. 1", 30236) + TCells{W(4, 30002), W(5, 89), W(8, 15), W(9, 15), W(10, 14)} +
             StartupModes(11)},
    };
}

// Items of the index lists of the HW blocks.
TCells Indexes(int first)
{
    return Items(first, {{0, "Do Nothing"},
                         {1, "Index 1"},
                         {2, "Index 2"},
                         {3, "Index 3"},
                         {4, "Index 4"},
                         {5, "Index 5"},
                         {6, "Index 6"},
                         {7, "Index 7"},
                         {8, "Index 8"}});
}

// Page rows 132 to 269, most of them from the twelve HW blocks, of which the first and the last
// are sampled. The first block has 93 in cell 5 and 0x44 as the top byte of its visibility; the
// last has 93 + 11 = 104 and 0x44 + 11 = 0x4F. "Input selection" holds two option sets in one row.
// Six inputs fill cells 11 to 22 and the signals 23 to 36, together the 13 items counted in cell
// 10. Cells 37 to 39 open the second set, whose 8 items are "---" at 40 and the signals from 42.
std::vector<TTellingRow> AdvancedRows()
{
    using namespace Vox400;
    // Item values are not positions: "Analog input selection" has no 1 and "Rotary table
    // selection" has no 4, so an item must not be numbered by its place in the list. The
    // "Master/Slave setup" values are whole words. Master and slave lie 16777216 apart, one step
    // of the top byte, both in the plain pair and in the Multidrop pair, and the largest value,
    // 1913654039, still fits a signed int. The rows "In-Active Source", "Active Source" and
    // "Destination" all carry 93 in cell 4 and the limit 255, so apart from the head only the word
    // in cell 8 tells them apart.
    return {
        {"CommandSixteenBitWithoutSetupLine", ParamPageList, 132,
         Vox400Head(1, 0xFFFF, "Command", 30242) + TCells{W(4, 211), W(8, 0x2001), W(10, 4096), W(11, 1)}},
        {"MotorResolution", ParamPageList, 134,
         Vox400Head(10, 0x1FFFFFFF, "Motor resolution", 30257) +
             TCells{W(4, 30258), W(5, 39), W(7, 21), W(8, 1), W(9, 110), W(10, 2)} +
             Items(11, {{0, "8192 counts/rev."}, {1, "8000 Counts/rev."}})},
        {"PositionBackupOnRegister236", ParamPageList, 136,
         Vox400Head(7, 0x33003005, "Enable position backup at powerloss", 30432) +
             TCells{W(5, 236), W(6, 8301), W(7, 7), W(8, 1)}},
        {"MasterSlaveWholeWords", ParamPageList, 138,
         Vox400Head(10, 0x1FFFFFFF, "Master/Slave setup", 30262) + TCells{W(4, 30263), W(5, 213), W(8, 31), W(9, 130), W(10, 6)} +
             Items(11, {{1, "Default"},
                        {1913654039, "Halvex Master"},
                        {1896876823, "Halvex Slave"},
                        {1912605463, "Paired Master (Multidrop)"},
                        {1895828247, "Paired Slave (Multidrop)"},
                        {3148583, "Modbus for module"}})},
        {"ProcessAnalogInputSelection", ParamPageList, 141,
         Vox400Head(10, 0x10000, "Analog input selection", 30271) + TCells{W(4, 30272), W(5, 222), W(8, 2), W(9, 120), W(10, 3)} +
             Items(11, {{0, "ANINP1"}, {2, "ANINP2"}, {3, "ANINP3"}})},
        {"RotaryTableSelection", ParamPageList, 147,
         Vox400Head(10, 0x1FFFFFFF, "Rotary table selection", 30280) +
             TCells{W(4, 30281), W(5, 39), W(7, 24), W(8, 3), W(9, 140), W(10, 6)} +
             Items(11, {{0, "No selection"},
                        {1, "Singleturn CW rotation"},
                        {2, "Singleturn CCW rotation"},
                        {3, "Shortest path"},
                        {5, "Multiturn CW rotation"},
                        {6, "Multiturn CCW rotation"}})},
        {"HwSetupColumnBreak", ParamPageList, 152, {W(0, 3), W(1, 0xFFFF), T(2, "HW SETUP SECTION"), W(4, 2)}},
        {"InputSelectionTwoOptionSets", ParamPageList, 154,
         Vox400Head(22, 0x44FFFFFF, "Input selection", 30292) + TCells{W(4, 30293), W(5, 93), W(7, 4), W(8, 4), W(9, 50), W(10, 13)} +
             Items(11, {{0, "Input 1"}, {1, "Input 2"}, {2, "Input 3"}, {3, "Input 4"}, {4, "Input 5"}, {5, "Input 6"}}) +
             Signals(23) + TCells{W(37, 4), W(38, 4), W(39, 8)} + Items(40, {{0, "---"}}) + Signals(42)},
        {"InputFunctionSixteenItems", ParamPageList, 155,
         Vox400Head(22, 0x44FFFFFF, "Input function", 30314) + TCells{W(4, 30441), W(5, 93), W(8, 4), W(9, 50), W(10, 16)} +
             Items(11, {{0, "Disabled"},
                        {1, "Mode"},
                        {2, "Velocity"},
                        {3, "Position"},
                        {4, "Acceleration"},
                        {5, "Torque"},
                        {6, "Load"},
                        {7, "Zero"},
                        {8, "Copy register to register"},
                        {9, "OnChange Mode"},
                        {10, "OnChange Velocity"},
                        {11, "OnChange Position"},
                        {12, "OnChange Acceleration"},
                        {13, "OnChange Torque"},
                        {14, "OnChange Load"},
                        {15, "OnChange Copy register to register"}})},
        {"InActiveSourceHighByte", ParamPageList, 159,
         Vox400Head(1, 0x44FFFFFF, "In-Active Source", 30341) +
             TCells{W(4, 93), T(6, "Value"), T(7, "Value"), W(8, 0x204A), W(10, 255), W(11, 1)}},
        {"ActiveSourceThirdByte", ParamPageList, 160,
         Vox400Head(1, 0x44FFFFFF, "Active Source", 30342) +
             TCells{W(4, 93), T(6, "Value"), T(7, "Value"), W(8, 0xA042), W(10, 255), W(11, 1)}},
        {"DestinationTopByte", ParamPageList, 161,
         Vox400Head(1, 0x44FFFFFF, "Destination", 30343) +
             TCells{W(4, 93), T(6, "Value"), T(7, "Value"), W(8, 0x6042), W(10, 255), W(11, 1)}},
        {"HighPriorityFunctions", ParamPageList, 243, Vox400Head(3, 0x80FF, "High priority functions", 30405) + TCells{W(4, 1)}},
        {"LastBlockHeading", ParamPageList, 253,
         Vox400Head(3, 0xFFFFFF, "HW 12 function setup", 30355) + TCells{W(4, 1), W(5, 79)}},
        {"LastBlockInputSelection", ParamPageList, 254,
         Vox400Head(22, 0x4FFFFFFF, "Input selection", 30292) + TCells{W(4, 30293), W(5, 104), W(7, 4), W(8, 4), W(9, 50), W(10, 13)} +
             Items(11, {{0, "Input 1"}, {1, "Input 2"}, {2, "Input 3"}, {3, "Input 4"}, {4, "Input 5"}, {5, "Input 6"}}) +
             Signals(23) + TCells{W(37, 4), W(38, 4), W(39, 8)} + Items(40, {{0, "---"}}) + Signals(42)},
        {"GatingEnable", ParamPageList, 263,
         Vox400Head(19, 0x510080FF, "Enable gating using Start/Stop signals", 30407) +
             TCells{W(4, 30408), W(5, 214), W(7, 12), W(8, 1), W(9, 50), W(10, 2)} +
             Items(11, {{0, "Disable Start/Stop"}, {1, "Enable Start/Stop"}})},
        {"StopDistanceSixteenItems", ParamPageList, 269,
         Vox400Head(19, 0x510080FF, "Constant Stop distance selection P1-P8 [pulses]", 30417) +
             TCells{W(4, 30389), W(5, 214), W(6, 8137), W(8, 4), W(9, 50), W(10, 16)} +
             StopDistances(11)},
    };
}

// Page rows 272 to 326, the filter values and the Info rows at the end of the list. Whether a
// limit is written with W or with R is part of the expectation: KVFX6 has the whole minimum -32768
// beside the real maximum 32767.99. The Vox402 unit differs from this very row in having a real
// minimum, so the two kinds must not be swapped for tidiness.
std::vector<TTellingRow> FilterRows()
{
    using namespace Vox400;
    // The limits -8388608 and 8388607 span a signed 24-bit number, -2^23 to 2^23 - 1. OutLoopDiv,
    // KIA and KIB run from 1 to 65535, which leaves zero out. The Info rows 315 and 326 have
    // neither a visibility nor a caption id, so cells 1 and 3 are missing from both, and the
    // shared head would not fit them.
    return {
        {"OuterloopWordRealMax", ParamPageList, 272,
         {W(0, 1), W(1, 0x5200FFFF), T(2, "KVFX6"), W(4, 127), T(6, "Units"), W(8, 0x2445), W(9, -32768), R(10, 32767.99),
          W(11, 1)}},
        {"FeedForwardWordEditable", ParamPageList, 285,
         {W(0, 1), W(1, 0x5300FFFF), T(2, "KFF5"), W(4, 121), T(6, "Units"), W(8, 0x2046), W(9, -8388608),
          W(10, 8388607), W(11, 1)}},
        {"Amplitude", ParamPageList, 306,
         Vox400Head(1, 0x5600FFFF, "Amplitude", 30425) +
             TCells{W(4, 174), T(6, "Units"), W(8, 0x2442), W(9, -8388608), W(10, 8388607), W(11, 1)}},
        {"PhaseCompFixedPoint", ParamPageList, 307,
         Vox400Head(1, 0x5600FFFF, "Phase Comp.", 30426) +
             TCells{W(4, 173), T(6, "Units"), W(8, 0x2445), W(9, -8388608), W(10, 8388607), W(11, 1)}},
        {"OutLoopDiv", ParamPageList, 310,
         Vox400Head(1, 0x5600FFFF, "OutLoopDiv", 30429) +
             TCells{W(4, 157), T(6, "Units"), W(8, 0x2442), W(9, 1), W(10, 65535), W(11, 1)}},
        {"KiaEdit", ParamPageList, 313,
         {W(0, 1), W(1, 0x5600FFFF), T(2, "KIA"), W(4, 188), T(6, "Units"), W(8, 0x2442), W(9, 1), W(10, 65535),
          W(11, 1)}},
        {"KibEdit", ParamPageList, 314,
         {W(0, 1), W(1, 0x5600FFFF), T(2, "KIB"), W(4, 189), T(6, "Units"), W(8, 0x2442), W(9, 1), W(10, 65535),
          W(11, 1)}},
        {"FirstInfo", ParamPageList, 315, {W(0, 13), T(2, "PROG_VERSION"), W(4, 1), W(6, 2), W(7, 1)}},
        {"LastInfo", ParamPageList, 326, {W(0, 13), T(2, "SERIAL_NUMBER"), W(4, 204), W(6, 2), W(7, 1)}},
    };
}

// Rows of the status list, and one of the test list, which has its own index starting at 0. Rows
// that come from a function without arguments are expected here exactly as that function builds
// them. ActualVelocityRow and VelocityOfInputRow take the scale in cell 11 as an argument, because
// the Vox800 table has another scale in otherwise equal rows. A change to such a function
// therefore reaches the tests of the other units too.
std::vector<TTellingRow> Vox400PanelRows()
{
    using namespace Vox400;
    // "Actual mode" lists 20 items whose values jump from 6 to 12 and from 21 to 24; the highest,
    // 26, fits the five bits given in cell 8. The "Status" items are bit numbers instead: the
    // highest is 20, so cell 8 has 21 while cell 10 counts only the 7 bits that have a text. The
    // "Outputs" row has its four lamp texts in cells 16 to 19, with no cells listed between 12 and
    // 16.
    return {
        {"ActualModeColour", ParamStatusList, 2,
         Vox400Head(6, 0xFFFF, "Actual mode", 40001) + TCells{W(5, 2), W(8, 5), W(9, 50276392), W(10, 20)} +
             Items(11, {{0, "Passive"},
                        {1, "Velocity"},
                        {2, "Position"},
                        {3, "Gear"},
                        {4, "An. Torque di."},
                        {5, "An. Velocity"},
                        {6, "An. Vel/Gear"},
                        {12, "Torque search"},
                        {13, "Input search 1"},
                        {14, "Input search 2"},
                        {15, "Safe mode"},
                        {16, "An. velocity db"},
                        {17, "Vel/an. torque"},
                        {18, "Analogue gear"},
                        {19, "Coil"},
                        {20, "Analog bi-position"},
                        {21, "Analogue to pos."},
                        {24, "Gear(Follow)"},
                        {25, "Index search"},
                        {26, "Quick index search"}})},
        {"ActualVelocityAverageCountKept", ParamStatusList, 3, ActualVelocityRow(R(11, 0.352112629625))},
        {"BusVoltageAbsolute", ParamStatusList, 14, BusVoltageRow()},
        {"VelocityOfInput", ParamStatusList, 16, VelocityOfInputRow(R(11, 769.201))},
        {"StandardInputsLampTexts", ParamStatusList, 20, StandardInputsRow()},
        {"ModuleOutputLamps", ParamStatusList, 23,
         Vox400Head(23, 0x57004000, "Outputs", 40040) +
             TCells{W(4, 40041), W(5, 257), W(8, 4), W(9, 1), LampImages(10), W(11, 2), W(12, 1), T(16, "O1"),
                    T(17, "O2"), T(18, "O3"), T(19, "O4")}},
        {"ProcessInputOffsetAndDecimals", ParamStatusList, 31, ProcessInputRow()},
        {"OffsetWithSetupLine", ParamStatusList, 34, {W(0, 1), T(2, "P_OFFS"), W(4, 225), W(8, 0x42)}},
        {"ErrorListRawItemCells", ParamStatusList, 36, ErrorListRow()},
        {"StatusBits", ParamStatusList, 38,
         Vox400Head(8, 0x59FFFFFF, "Status", 40105) + TCells{W(4, 40106), W(5, 35), W(6, 8060), W(8, 21), W(10, 7)} +
             Items(11, {{4, "Motor in position"},
                        {5, "Motor accelerating"},
                        {6, "Motor decelerating"},
                        {10, "Intermediate power DC voltage low"},
                        {14, "Supervision of position limits disabled"},
                        {19, "Mains AC voltage"},
                        {20, "Driver stage disabled"}})},
        {"TestPositionOne", ParamTestList, 1, TestPositionOneRow()},
    };
}

// The four groups run the same TellingRow tests, so each needs a prefix of its own, unique among
// all instantiations of that suite in the program. Within a group googletest also rejects two
// equal test names, so a new row needs a fresh name. ValuesIn copies the rows, which is why a
// temporary vector will do.
INSTANTIATE_TEST_SUITE_P(Vox400Pages, TellingRow, testing::ValuesIn(Vox400PageRows()), TellingRowName);
INSTANTIATE_TEST_SUITE_P(Vox400Advanced, TellingRow, testing::ValuesIn(AdvancedRows()), TellingRowName);
INSTANTIATE_TEST_SUITE_P(Vox400Filter, TellingRow, testing::ValuesIn(FilterRows()), TellingRowName);
INSTANTIATE_TEST_SUITE_P(Vox400Panels, TellingRow, testing::ValuesIn(Vox400PanelRows()), TellingRowName);

} // namespace
} // namespace vx
