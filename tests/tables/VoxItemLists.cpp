/*
 * Builds the expected cells for table rows, both as lists of value and caption pairs and as whole
 * rows. Every row function here starts from BigServoHead, which fills columns 0 to 3, and appends
 * its own cells from column 4 on with +. The item lists take their first column from the caller,
 * so one list can stand at different places in different rows; ErrorListRow hangs ErrorListItems
 * at column 11, for instance. No state is kept between calls, so the order of calls does not
 * matter.
 */
#include "VoxItemLists.h"

namespace vxtest {

TCells StartupModes(int first)
{
    // The order is that of the list, not of the values: 24 stands fifth, between 3 and 5, and 4
    // stands tenth. Sorting the pairs by value would change which item is expected at which place.
    return Items(first, {{0, "Passive"},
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
                         {21, "Analogue to position"}});
}

TCells RoutedBits(int first)
{
    // Each value is the register number times 65536 plus the bit: 35 * 65536 = 2293760 for bit 0,
    // and 2293760 + 24 = 2293784 for bit 24. Bits 16 and 18 have no entry, so from bit 17 on an
    // item's place no longer equals its bit.
    return Items(first, {{2293760, "35:0  Overload"},
                         {2293761, "35:1  Follow Err."},
                         {2293762, "35:2  Function Err."},
                         {2293763, "35:3  Regenerativ Err."},
                         {2293764, "35:4  In position"},
                         {2293765, "35:5  Accelerating"},
                         {2293766, "35:6  Decelerating"},
                         {2293767, "35:7  Pos.Lim Err."},
                         {2293768, "35:8  Temp. Err."},
                         {2293769, "35:9  Under voltage"},
                         {2293770, "35:10 AC Low voltage"},
                         {2293771, "35:11 Over voltage Err."},
                         {2293772, "35:12 Over current"},
                         {2293773, "35:13 Overspeed"},
                         {2293774, "35:14 Pos. lim. Disabled"},
                         {2293775, "35:15 Encoder err."},
                         {2293777, "35:17 24V was too low"},
                         {2293779, "35:19 Mains AC voltage"},
                         {2293780, "35:20 PWM Locked"},
                         {2293781, "35:21 Slave Comm. Err."},
                         {2293782, "35:22 Current loop Err."},
                         {2293783, "35:23 Slave motor Err."},
                         {2293784, "35:24 Any error"}});
}

TCells Signals(int first)
{
    // Value 11 is left out, so a value cannot be derived from the place in the list: MF2A is
    // fourth but carries 12.
    return Items(first, {{8, "ANINP"}, {9, "AIN1"}, {10, "AIN2"}, {12, "MF2A"}, {13, "MF2B"}, {14, "MF1A"}, {15, "MF1B"}});
}

TCells StopDistances(int first)
{
    // Adding 8 to the value of a plain distance gives the same distance multiplied by ANINP: P6 is
    // 5 and ANINP*P6 is 13.
    return Items(first, {{0, "P1"},       {1, "P2"},       {2, "P3"},       {3, "P4"},
                         {4, "P5"},       {5, "P6"},       {6, "P7"},       {7, "P8"},
                         {8, "ANINP*P1"}, {9, "ANINP*P2"}, {10, "ANINP*P3"}, {11, "ANINP*P4"},
                         {12, "ANINP*P5"}, {13, "ANINP*P6"}, {14, "ANINP*P7"}, {15, "ANINP*P8"}});
}

TCells ErrorListItems(int first)
{
    // Entry 0 means no error, so the texts sit one above the bits in RoutedBits: PWM Locked is bit
    // 20 there and 21 here. The empty texts keep the values running from 0 to 28 without a gap;
    // dropping one would shift all entries after it.
    return Items(first, {{0, "No Error"},
                         {1, "Overload"},
                         {2, "Follow Error"},
                         {3, "Function Error"},
                         {4, "Regenerative overload"},
                         {5, ""},
                         {6, ""},
                         {7, ""},
                         {8, "Position Limit Exceeded"},
                         {9, "Temperature too high"},
                         {10, "Low AC-voltage"},
                         {11, ""},
                         {12, "Overvoltage on bus"},
                         {13, "Peak Error, motor overcurrent"},
                         {14, "Overspeed"},
                         {15, ""},
                         {16, "Internal Encoder error"},
                         {17, "Invalid Filter settings"},
                         {18, "Control voltage unstable"},
                         {19, ""},
                         {20, ""},
                         {21, "PWM Locked"},
                         {22, "MODBUS Com. Error"},
                         {23, "Current loop error"},
                         {24, "Slave Error"},
                         {25, ""},
                         {26, "Initialization error"},
                         {27, ""},
                         {28, "Safe torque off STO"}});
}

TCells BigServoHead(int code, int visibility, std::string_view caption, int captionId)
{
    return {W(0, code), W(1, visibility), T(2, caption), W(3, captionId)};
}

TCells ActualVelocityRow(const TExpectedCell& scale)
{
    // The scale arrives as a finished cell that already carries its column, so the caller picks
    // both the place and the value.
    return BigServoHead(1, 0xFFFF, "Actual velocity", 40002) +
           TCells{W(4, 11), T(6, "RPM"), T(7, "Cts/Smp"), W(8, 0x2), W(10, 5000), scale, W(13, 10)};
}

TCells BusVoltageRow()
{
    return BigServoHead(1, 0xFFFF, "Bus voltage", 40013) +
           TCells{W(4, 198), T(6, "Volts"), T(7, "Units"), W(8, 0x202), W(10, 2000), R(11, 0.8887978142076502)};
}

TCells VelocityOfInputRow(const TExpectedCell& scale)
{
    return BigServoHead(1, 0x849, "Velocity of input", 40016) +
           TCells{W(4, 163), T(6, "Cts/Smp"), W(8, 0x2), W(10, 5000), scale};
}

TCells StandardInputsRow()
{
    // The dashes hold columns 18 and 19, which keeps MF2A at column 20 and the eight captions in
    // one unbroken run from 16 to 23.
    return BigServoHead(23, 0x57FFFFFF, "Standard Inputs", 40022) +
           TCells{W(4, 40023), W(5, 106), W(6, 8099), W(7, 8), W(8, 8), LampImages(10), W(12, 1), T(16, "ANINP"),
                  T(17, "AIN1"), T(18, "---"), T(19, "---"), T(20, "MF2A"), T(21, "MF2B"), T(22, "MF1A"),
                  T(23, "MF1B")};
}

TCells ProcessInputRow()
{
    return BigServoHead(1, 0x10000, "Process input", 40054) +
           TCells{W(4, 220), T(6, "mA"), T(7, "Units"), W(8, 0x20202), R(11, 0.00030518043793392844), W(12, 13107),
                  W(13, 2)};
}

TCells ErrorListRow()
{
    // The fixed cells end at column 10, so the items start at 11. The 29 in column 10 equals the
    // number of entries in ErrorListItems; a change to that list has to be matched here.
    return BigServoHead(15, 0x58FFFFFF, "Error List", 40056) +
           TCells{W(4, 40057), W(5, 35), W(6, 8200), W(8, 30), W(9, 255), W(10, 29)} + ErrorListItems(11);
}

TCells TestPositionOneRow()
{
    return BigServoHead(1, 0xFFFF, "Position 1 (P1)", 3502) +
           TCells{W(4, 49), T(6, "Counts"), W(8, 0x2002), W(9, -67000000), W(10, 67000000), W(11, 1)};
}

} // namespace vxtest
