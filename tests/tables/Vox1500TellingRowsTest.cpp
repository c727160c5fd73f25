// The rows of the Vox1500 and Vox3000 tables that carry their patches and their keys, compared
// cell by cell.
#include "TellingRowKit.h"
#include "VoxItemLists.h"
#include "tables/Vox1500Table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx {
namespace {

using namespace vxtest;

// The cells hold views of the texts, so caption and freeText must outlive the returned list;
// string literals do. Items puts the value 0 in column 11 and freeText in column 12, which is why
// the routed bits start at 13.
TCells Vox1500OutputSource(std::string_view caption, int reg, std::string_view freeText)
{
    return BigServoHead(25, 0x4400FFFF, caption, 30155) +
           TCells{W(4, 30157), W(5, reg), W(6, 8144), W(8, 31), W(9, 50), W(10, 24)} + Items(11, {{0, freeText}}) +
           RoutedBits(13);
}

// Rows 126 and 129 use this with caption ids 30236 and 30239 and registers 89 and 92; the other
// cells are the same for both.
TCells Vox1500ModeRegister(std::string_view caption, int captionId, int reg)
{
    return BigServoHead(19, 0x420080FF, caption, captionId) +
           TCells{W(4, 30002), W(5, reg), W(8, 32), W(9, 50), W(10, 14)} + StartupModes(11);
}

TCells Vox1500LongFilterWord(int visibility, std::string_view caption, int captionId, int reg, int flags)
{
    // The limits are the signed 24-bit range, -2^23 to 2^23 - 1. R expects Int to be 0 although
    // both are whole numbers, whereas W would demand them in Int as well and fail on these rows.
    return BigServoHead(1, visibility, caption, captionId) +
           TCells{W(4, reg), T(6, "Units"), W(8, flags), R(9, -8388608.0), R(10, 8388607.0), W(11, 1)};
}

TCells Vox1500Info(std::string_view caption, int reg)
{
    // Columns 1, 3 and 5 are left out on purpose: an info row must have them empty. The scale 1 in
    // column 7 is expected in Real alone.
    return {W(0, 13), T(2, caption), W(4, reg), W(6, 2), R(7, 1.0)};
}

std::vector<TTellingRow> Vox1500Rows()
{
    const InitParamRow* pages = Vox1500::ParamLists.Pages().FirstRow;
    const InitParamRow* status = Vox1500::ParamLists.Status().FirstRow;
    const InitParamRow* test = Vox1500::ParamLists.Test().FirstRow;
    // Runs of like rows are sampled at both ends: outputs at rows 72 and 82, mode registers at 126
    // and 129, info rows at 315 and 326. Column 10 counts the items that start at column 11, so
    // the eleven zero searches fill columns 11 to 32 and a new item changes both. Their last five
    // values are the "Power up" ones times 256, as 12 and 3072 for torque.
    return {
        {"ZeroSearchPlainCommands", pages, 52,
         BigServoHead(10, 0x3A00FFEF, "Zero search mode", 30105) +
             TCells{W(4, 30106), W(5, 42), W(8, 16), W(9, 160), W(10, 11)} +
             Items(11, {{0, "Disabled"},
                        {12, "Power up: Torque"},
                        {13, "Power up: Sensor type 1"},
                        {14, "Power up: Sensor type 2"},
                        {25, "Power up: Enc. index"},
                        {26, "Power up: Enc. quick index"},
                        {3072, "Torque"},
                        {3328, "Sensor type 1"},
                        {3584, "Sensor type 2"},
                        {6400, "Enc. index"},
                        {6656, "Enc. quick index"}})},
        {"FirstOutputSource", pages, 72, Vox1500OutputSource("Digital Out 1", 115, "113:0 Free")},
        {"LastOutputSource", pages, 82, Vox1500OutputSource("Digital Out 6", 120, "113:5 Free")},
        {"FirstModeRegister", pages, 126, Vox1500ModeRegister("Mode reg. 1", 30236, 89)},
        {"LastModeRegister", pages, 129, Vox1500ModeRegister("Mode reg. 4", 30239, 92)},
        {"FirstInputSelectionBothSets", pages, 154,
         BigServoHead(22, 0x44FFFFFF, "Input selection", 30292) +
             TCells{W(4, 30293), W(5, 93), W(7, 4), W(8, 4), W(9, 50), W(10, 13)} +
             Items(11, {{0, "Input 1"}, {1, "Input 2"}, {2, "Input 3"}, {3, "Input 4"}, {4, "Input 5"}, {5, "Input 6"}}) +
             Signals(23) + TCells{W(37, 4), W(38, 4), W(39, 8)} + Items(40, {{0, "---"}}) + Signals(42)},
        {"StopDistanceBlankAndSixteenItems", pages, 269,
         BigServoHead(19, 0x510080FF, "Constant Stop distance selection P1-P8 [pulses] ", 30417) +
             TCells{W(4, 30389), W(5, 214), W(6, 8137), W(8, 4), W(9, 50), W(10, 16)} + StopDistances(11)},
        {"OuterloopMinRealAlone", pages, 272,
         BigServoHead(1, 0x5200FFFF, "KVFX6", 0) +
             TCells{W(4, 127), T(6, "Units"), W(8, 0x2445), R(9, -32768.0), R(10, 32767.99), W(11, 1)}},
        {"FeedForwardLimitsRealAlone", pages, 285, Vox1500LongFilterWord(0x5300FFFF, "KFF5", 0, 121, 0x2046)},
        {"AmplitudeLimitsRealAlone", pages, 306, Vox1500LongFilterWord(0x5600FFFF, "Amplitude", 30425, 174, 0x2442)},
        {"FirstInfoScaleRealAlone", pages, 315, Vox1500Info("PROG_VERSION", 1)},
        {"LastInfoScaleRealAlone", pages, 326, Vox1500Info("SERIAL_NUMBER", 204)},
        {"ActualVelocity", status, 3, ActualVelocityRow(R(11, 0.352112629625))},
        {"BusVoltageAsVox400", status, 14, BusVoltageRow()},
        {"VelocityOfInput", status, 16, VelocityOfInputRow(R(11, 769.201))},
        {"StandardInputsLamps", status, 20, StandardInputsRow()},
        {"ProcessInputOffsetAndDecimals", status, 31, ProcessInputRow()},
        {"OffsetWithSetupLine", status, 34, {W(0, 1), T(2, "P_OFFS"), W(4, 225), W(8, 0x42)}},
        {"ErrorListToCell68", status, 36, ErrorListRow()},
        {"TestPositionOne", test, 1, TestPositionOneRow()},
    };
}

// The test body lives in the kit; this line runs it once per row, under names such as
// Vox1500/TellingRow.HoldsExactlyItsCells/ActualVelocity.
INSTANTIATE_TEST_SUITE_P(Vox1500, TellingRow, testing::ValuesIn(Vox1500Rows()), TellingRowName);

} // namespace
} // namespace vx
