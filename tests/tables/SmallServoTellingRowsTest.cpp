// The rows of the small servo table that are given cell by cell, compared cell by cell: every
// listed cell holds exactly its value, every other cell of the row is empty.
#include "TellingRowKit.h"
#include "tables/SmallServoTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx {
namespace {

using namespace vxtest;

// Supplies complete expected rows of the small servo table to the parameterised suite TellingRow.
// TellingRows() builds one entry for each chosen row, made of a test name, a list, a row index and
// the expected cells by cell number, and the instantiation at the end turns each entry into a test
// of its own. The rows come from the page and status lists and cover different control codes, so
// that the various cell layouts are each pinned by an example. The expected values are written out
// as literals instead of being read from the table, since a comparison of the table with itself
// could not fail.
std::vector<TTellingRow> TellingRows()
{
    using namespace SmallServo;
    // Cell 1 is the visibility word, in decimal where a group is set: 67112960 is 0x04001000,
    // group 4 with mask 0x1000, and 335609855 is 0x1400FFFF, group 20 with mask 0xFFFF. In rows
    // with items, the cell before the first item holds their number and must change with them: 14
    // in cell 9 for "Startup mode", 18 in cell 10 for "Actual mode". Items keep the table's order,
    // not the order of their values, so 24 follows 3 in "Startup mode". Items with an empty text
    // still count, which is how "Error List" reaches 17.
    return {
        {"PageMain", ParamPageList, 0, {W(0, 9), W(1, 0xFFFF), T(2, "Main"), W(3, 20000), W(4, 1)}},
        {"PageStartupMode", ParamPageList, 1,
         TCells{W(0, 5), W(1, 0xFFFF), T(2, "Startup mode"), W(3, 20001), W(4, 20002), W(5, 37), W(6, 8000),
                W(7, 0), W(8, 5), W(9, 14)} +
             Items(10, {{0, "Passive"},
                        {1, "Velocity"},
                        {2, "Position"},
                        {3, "Gear"},
                        {24, "Gear(Follow)"},
                        {5, "Analogue velocity"},
                        {16, "Analogue velocity (with deadband)"},
                        {6, "Analogue velocity/gear"},
                        {17, "Velocity/analogue torque"},
                        {4, "Analogue torque (direct)"},
                        {18, "Analogue gear"},
                        {19, "Coil"},
                        {20, "Analogue bi-position"},
                        {21, "Analogue to position"}})},
        {"PageMaxVelocity", ParamPageList, 3,
         {W(0, 1), W(1, 0xFFEF), T(2, "Max velocity"), W(3, 20018), W(4, 5), W(5, 8015), T(6, "RPM"),
          T(7, "Cts/Smp"), W(8, 0x20C1), W(9, -10487), W(10, 10487), R(11, 0.476837158203125), W(12, 100)}},
        {"PageMotionParameters", ParamPageList, 7,
         {W(0, 3), W(1, 0x3007), T(2, "Motion parameters"), W(3, 20022), W(4, 1), W(5, 1)}},
        {"PageInvertMotorDirection", ParamPageList, 12,
         {W(0, 7), W(1, 16842751), T(2, "Invert motor direction"), W(3, 20027), W(4, 0), W(5, 161), W(6, 8024),
          W(7, 2), W(8, 1)}},
        {"PageAnalogBiPosition", ParamPageList, 26,
         {W(0, 3), W(1, 0x1000), T(2, "Analog bi-position"), W(3, 20041), W(4, 1), W(5, 4)}},
        {"PageMovementTypeMain", ParamPageList, 29,
         TCells{W(0, 10), W(1, 67112960), T(2, "Register movement type"), W(3, 20044), W(4, 20045), W(5, 35),
                W(6, 0), W(7, 9), W(8, 2), W(9, 110), W(10, 3)} +
             Items(11, {{0, "Absolute"}, {1, "Relative+absolute"}, {2, "Unlimited relative"}})},
        {"PageMovementTypeRegisters", ParamPageList, 74,
         TCells{W(0, 10), W(1, 5), T(2, "Register movement type"), W(3, 20108), W(4, 20109), W(5, 35),
                W(6, 8023), W(7, 9), W(8, 2), W(9, 110), W(10, 3)} +
             Items(11, {{0, "Absolute"}, {1, "Relative+absolute"}, {2, "Unlimted relative"}})},
        {"PageSsiPosition", ParamPageList, 113,
         {W(0, 1), W(1, 0xFFFF), T(2, "SSI position (P8)"), W(3, 20149), W(4, 63), W(5, 8128), T(6, "Counts"),
          W(8, 0x2402), W(9, -67000000), W(10, 67000000), W(11, 1)}},
        {"PageMaxVelocitySurveillance", ParamPageList, 120,
         {W(0, 1), W(1, 0xFFFF), T(2, "Max. velocity"), W(3, 20156), W(4, 181), W(5, 10181), T(6, "RPM"),
          T(7, "Cts/Smp"), W(8, 0x2001), W(9, 0), W(10, 5000), R(11, 7.62939453125), W(12, 0)}},
        {"PageKvfx4", ParamPageList, 123,
         {W(0, 1), W(1, 335609855), T(2, "KVFX4"), W(3, 0), W(4, 93), W(5, 0), T(6, "Units"), W(8, 0x2443),
          W(9, -8), R(10, 7.99), W(11, 1)}},
        {"PageProgVersion", ParamPageList, 156,
         {W(0, 13), W(1, 0), T(2, "PROG_VERSION"), W(3, 0), W(4, 1), W(5, 0), W(6, 1), R(7, 1.0)}},
        {"StatusActualMode", ParamStatusList, 2,
         TCells{W(0, 6), W(1, 0xFFFF), T(2, "Actual mode"), W(3, 21001), W(4, 0), W(5, 2), W(6, 0), W(7, 0),
                W(8, 5), W(9, 50276392), W(10, 18)} +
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
                        {24, "Gear(Follow)"}})},
        {"StatusActualVelocity", ParamStatusList, 3,
         {W(0, 1), W(1, 0xFFFF), T(2, "Actual velocity"), W(3, 21002), W(4, 12), W(5, 0), T(6, "RPM"),
          T(7, "Cts/Smp"), W(8, 0x0101), W(9, 0), W(10, 5000), R(11, 7.62939453125), W(12, 0), W(13, 10)}},
        {"StatusOutputLamps", ParamStatusList, 17,
         {W(0, 14), W(1, 0x4000), T(2, "Outputs"), W(3, 21030), W(4, 21031), W(5, 257), W(6, 0), W(7, 0),
          W(8, 4), W(9, 1), LampImages(10), W(11, 2), W(12, 1)}},
        {"StatusInputLamps", ParamStatusList, 19,
         {W(0, 23), W(1, 0), T(2, "Inputs"), W(3, 21012), W(4, 21022), W(5, 4143), W(6, 0), W(7, 0), W(8, 4),
          W(9, 0), LampImages(10), W(11, 0), W(12, 1), W(13, 0), W(14, 0), W(15, 0), T(16, "I1"), T(17, "I2"),
          T(18, "I3"), T(19, "I4")}},
        {"StatusErrorList", ParamStatusList, 23,
         TCells{W(0, 15), W(1, 0xFFFF), T(2, "Error List"), W(3, 21038), W(4, 21039), W(5, 35), W(6, 8150),
                W(7, 0), W(8, 16), W(9, 255), W(10, 17)} +
             Items(11, {{0, "No Error"},
                        {1, "Motor overload"},
                        {2, "Follow Error"},
                        {3, "Function Error"},
                        {4, "Regenerative overload"},
                        {5, ""},
                        {6, ""},
                        {7, ""},
                        {8, "Position Limit Exceeded"},
                        {9, ""},
                        {10, ""},
                        {11, ""},
                        {12, "Phase Error/Encoder error"},
                        {13, "UnderVoltage on Bus"},
                        {14, ""},
                        {15, ""},
                        {16, "SSI Read error"}})},
        {"StatusBits", ParamStatusList, 25,
         TCells{W(0, 8), W(1, 0xFFFF), T(2, "Status"), W(3, 21056), W(4, 21057), W(5, 35), W(6, 8049), W(7, 0),
                W(8, 15), W(9, 0), W(10, 5)} +
             Items(11, {{4, "Motor in position"},
                        {5, "Motor accelerating"},
                        {6, "Motor decelerating"},
                        {13, "Low DC voltage, main supply"},
                        {14, "Supervision of position limits exceeded"}})},
    };
}

// The lambda names each test after its entry, so a failure shows as PageMaxVelocity and not as a
// bare index. Googletest accepts only letters, digits and underscores in such names and requires
// them to be unique within the suite, so a new entry needs a name of its own without spaces or
// punctuation. This is why the two "Register movement type" rows are called PageMovementTypeMain
// and PageMovementTypeRegisters. ValuesIn copies the vector, so the temporary returned by
// TellingRows() need not outlive the call.
INSTANTIATE_TEST_SUITE_P(SmallServoTable, TellingRow, testing::ValuesIn(TellingRows()),
                         [](const testing::TestParamInfo<TTellingRow>& info) { return std::string(info.param.Name); });

} // namespace
} // namespace vx
