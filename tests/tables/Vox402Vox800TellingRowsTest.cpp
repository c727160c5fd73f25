// The rows of the Vox402 and Vox800 tables where they part from the Vox400 rows, compared cell
// by cell.
#include "TellingRowKit.h"
#include "VoxItemLists.h"
#include "tables/Vox402Table.h"
#include "tables/Vox800Table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx {
namespace {

using namespace vxtest;

// Puts control code, visibility, caption and caption id into columns 0 to 3, for the rows of both
// units despite its name.
TCells Vox402Head(int code, int visibility, std::string_view caption, int captionId)
{
    return {W(0, code), W(1, visibility), T(2, caption), W(3, captionId)};
}

// The six pairs that both units keep at the start of row 52. They fill cells 11 to 22, so whatever
// follows has to start at 23.
TCells PoweredUpZeroSearches()
{
    return Items(11, {{0, "Disabled"},
                      {12, "Power up: Torque"},
                      {13, "Power up: Sensor type 1"},
                      {14, "Power up: Sensor type 2"},
                      {25, "Power up: Enc. index"},
                      {26, "Power up: Enc. quick index"}});
}

// The five searches without power up; the caller gives the first cell, 33 for Vox402 and 23 for
// Vox800. Each value is a power-up value times 256: "Torque" is 12 * 256 = 3072 and "Enc. index"
// 25 * 256 = 6400. The combined items hold both parts, as in 3072 + 12 = 3084.
TCells PlainZeroSearches(int first)
{
    return Items(first, {{3072, "Torque"}, {3328, "Sensor type 1"}, {3584, "Sensor type 2"}, {6400, "Enc. index"},
                         {6656, "Enc. quick index"}});
}

// One expectation for both units, which patch this row alike: cells 8 and 9 hold 32 and 50 where
// the Vox400 row has 15 in both.
TCells ModeRegisterOne()
{
    return Vox402Head(19, 0x420080FF, "Mode reg. 1", 30236) + TCells{W(4, 30002), W(5, 89), W(8, 32), W(9, 50), W(10, 14)} +
           StartupModes(11);
}

// Only visibility and register vary between the HW blocks. Cell 10 counts the first option set,
// six inputs and the signals up to cell 36, and cell 39 counts the second, "---" and the signals
// from 42. Adding an input would move all the cells behind it.
TCells InputSelection(int visibility, int reg)
{
    return Vox402Head(22, visibility, "Input selection", 30292) +
           TCells{W(4, 30293), W(5, reg), W(7, 4), W(8, 4), W(9, 50), W(10, 13)} +
           Items(11, {{0, "Input 1"}, {1, "Input 2"}, {2, "Input 3"}, {3, "Input 4"}, {4, "Input 5"}, {5, "Input 6"}}) +
           Signals(23) + TCells{W(37, 4), W(38, 4), W(39, 8)} + Items(40, {{0, "---"}}) + Signals(42);
}

// The sixteen values 0 to 15 just fill the four bits given in cell 8, and their pairs take cells
// 11 to 42.
TCells InputFunction(int visibility, int reg)
{
    return Vox402Head(22, visibility, "Input function", 30314) + TCells{W(4, 30441), W(5, reg), W(8, 4), W(9, 50), W(10, 16)} +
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
                      {15, "OnChange Copy register to register"}});
}

// Samples each place where the Vox402 unit parts from Vox400, along with rows that must have
// stayed the same, such as "Input selection" and the first copy heading.
std::vector<TTellingRow> Vox402Rows()
{
    // The rows are reached through the directory of the unit, so the indexes below count from 0 in
    // its own lists.
    const InitParamRow* pages = Vox402::ParamLists.Pages().FirstRow;
    const InitParamRow* status = Vox402::ParamLists.Status().FirstRow;
    // Row 52 has sixteen pairs, yet cell 10 still says 11, so the plain searches from cell 33 on
    // lie beyond the count. Row 269 likewise counts 15 of its items. "Bus voltage" has no cell 10
    // in its list, as the unit sets that one to 0.
    return {
        {"ZeroSearchSixteenPairsCountEleven", pages, 52,
         Vox402Head(10, 0x3A00FFEF, "Zero search mode", 30105) + TCells{W(4, 30106), W(5, 42), W(8, 16), W(9, 160), W(10, 11)} +
             PoweredUpZeroSearches() +
             Items(23, {{3084, "Power up: Torque + Std. torque"},
                        {3341, "Power up: Sensor type 1 + Std. type 1"},
                        {3598, "Power up: Sensor type 2 + Std. type 2"},
                        {6425, "Power up: Enc. index  + Enc. index"},
                        {6682, "Power up: Enc. quick index  + Std. quick index"}}) +
             PlainZeroSearches(33)},
        {"FirstOutputSourceCellNine", pages, 72,
         Vox402Head(25, 0x4400FFFF, "Digital Out 1", 30155) +
             TCells{W(4, 30157), W(5, 115), W(6, 8144), W(8, 31), W(9, 50), W(10, 24)} + Items(11, {{0, "113:0 Free"}}) +
             RoutedBits(13)},
        {"ModeRegisterThirtyTwoBits", pages, 126, ModeRegisterOne()},
        {"FirstInputSelection", pages, 154, InputSelection(0x44FFFFFF, 93)},
        {"FirstCopyHeading", pages, 158, Vox402Head(3, 0x44FFFFFF, "Operation = copy register to register", 30340) + TCells{W(4, 1)}},
        {"StopDistanceFifteenOfSixteen", pages, 269,
         Vox402Head(19, 0x510080FF, "Constant Stop distance selection P1-P8 [pulses] ", 30417) +
             TCells{W(4, 30389), W(5, 214), W(6, 8137), W(8, 4), W(9, 50), W(10, 15)} +
             StopDistances(11)},
        {"OuterloopMinRealAlone", pages, 272,
         {W(0, 1), W(1, 0x5200FFFF), T(2, "KVFX6"), W(4, 127), T(6, "Units"), W(8, 0x2445), R(9, -32768.0),
          R(10, 32767.99), W(11, 1)}},
        {"FirstInfoScaleRealAlone", pages, 315, {W(0, 13), T(2, "PROG_VERSION"), W(4, 1), W(6, 2), R(7, 1.0)}},
        {"BusVoltageOneDecimal", status, 14,
         Vox402Head(1, 0xFFFF, "Bus voltage", 40013) +
             TCells{W(4, 198), T(6, "Volts"), T(7, "Units"), W(8, 0x202), R(11, 0.08628691983122364), W(12, 1)}},
        {"VelocityOfInputAsVox400", status, 16, VelocityOfInputRow(R(11, 769.201))},
    };
}

// Samples the Vox800 unit, whose Info rows stand two places earlier: "PROG_VERSION" is row 313
// here and 315 in the Vox402 rows above. Indexes below 313 are the same in both units.
std::vector<TTellingRow> Vox800Rows()
{
    const InitParamRow* pages = Vox800::ParamLists.Pages().FirstRow;
    const InitParamRow* status = Vox800::ParamLists.Status().FirstRow;
    // The HW block rows show where the visibility changes: "Input function" and the copy heading
    // have 0x0080FF below the block byte, while "Input selection" keeps 0xFFFFFF, even in the last
    // block. The scale of the input velocity is the whole number 770, so it is given with W,
    // unlike the real 769.201 of the other units.
    return {
        {"MaxVelocityOf770Samples", pages, 3,
         Vox402Head(1, 0xFFEF, "Max velocity", 30018) +
             TCells{W(4, 5), W(5, 8015), T(6, "RPM"), T(7, "Cts/Smp"), W(8, 0x30C2), R(9, -12467.532467532466),
                    R(10, 12467.532467532466), R(11, 0.3609375), W(12, 100)}},
        {"AtVelocityWindowScale", pages, 10,
         Vox402Head(1, 0x33000002, "At velocity window", 30034) +
             TCells{W(4, 33), T(6, "RPM"), T(7, "Units"), W(8, 0x2002), W(10, 65535), R(11, 5.775)}},
        {"ZeroSearchPlainCommands", pages, 52,
         Vox402Head(10, 0x3A00FFEF, "Zero search mode", 30105) + TCells{W(4, 30106), W(5, 42), W(8, 16), W(9, 160), W(10, 11)} +
             PoweredUpZeroSearches() + PlainZeroSearches(23)},
        {"ModeRegisterThirtyTwoBits", pages, 126, ModeRegisterOne()},
        {"FirstInputFunctionInTheIoModes", pages, 155, InputFunction(0x440080FF, 93)},
        {"FirstCopyHeadingInTheIoModes", pages, 158,
         Vox402Head(3, 0x440080FF, "Operation = copy register to register", 30340) + TCells{W(4, 1)}},
        {"LastInputSelectionInEveryMode", pages, 254, InputSelection(0x4FFFFFFF, 104)},
        {"LastInputFunctionInTheIoModes", pages, 255, InputFunction(0x4F0080FF, 104)},
        {"FirstInfoAfterEldegOffset", pages, 313, {W(0, 13), T(2, "PROG_VERSION"), W(4, 1), W(6, 2), R(7, 1.0)}},
        {"ActualVelocityScale", status, 3, ActualVelocityRow(R(11, 0.3609375))},
        {"VelocityOfInputWholeScale", status, 16, VelocityOfInputRow(W(11, 770))},
        {"SecondAnalogueInputHidden", status, 18,
         Vox402Head(1, 0x00FE0000, "Analogue input AIN2", 40019) +
             TCells{W(4, 218), T(6, "Volts"), T(7, "Units"), W(8, 0x2), R(11, 0.004885197850512946), W(12, 2)}},
        {"StandardInputsLamps", status, 20, StandardInputsRow()},
    };
}

// Names such as ModeRegisterThirtyTwoBits occur in both lists; the separate prefixes keep the
// resulting test names apart.
INSTANTIATE_TEST_SUITE_P(Vox402, TellingRow, testing::ValuesIn(Vox402Rows()), TellingRowName);
INSTANTIATE_TEST_SUITE_P(Vox800, TellingRow, testing::ValuesIn(Vox800Rows()), TellingRowName);

} // namespace
} // namespace vx
