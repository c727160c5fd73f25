// The three cyclic register tables. Every row may be a read and a write word.
#include "modules/CyclicRegisters.h"

#include "link/MotorKinds.h"

namespace vx {
namespace {

// The numbers ascend, with gaps, up to 211, and then come three large ones that are out of order,
// so a search by number has to walk the rows and cannot halve them. A row's place is not its
// number either: index 4 holds register 5. The numbered sets follow one pattern in all three
// tables: Position Reg n is 47 + 2n, so Position Reg 3 is 53, while Velocity Reg n is 64 + n, so
// Velocity Reg 8 is 72.
const TCyclicRegister SmallServoRows[] = {
    {0, "No Selection", 3}, {1, "Program version", 3}, {2, "Operating mode", 3}, {3, "Requested position", 3},
    {5, "Velocity", 3}, {6, "Acceleration", 3}, {7, "Torque", 3}, {8, "P_FNC", 3}, {10, "Actual position", 3},
    {12, "Actual velocity", 3}, {13, "Load", 3}, {14, "Gear output factor", 3}, {15, "Gear input factor", 3},
    {16, "Motor load (mean)", 3}, {17, "I2TLIM", 3}, {18, "Regenerative load", 3}, {19, "UITLIM", 3},
    {20, "Follow error", 3}, {22, "Follow error max", 3}, {24, "Function error", 3},
    {26, "Function error max", 3}, {28, "Minimum position", 3}, {30, "Maximum position", 3},
    {32, "Error deceleration", 3}, {33, "In position window", 3}, {34, "In position samples", 3},
    {35, "Error status", 3}, {36, "Control bits", 3}, {37, "Start mode", 3}, {38, "Home offset", 3},
    {40, "Home velocity", 3}, {41, "Home torque", 3}, {42, "Home mode", 3}, {43, "P_REG_P", 3},
    {44, "V_REG_P", 3}, {45, "A_REG_P", 3}, {46, "T_REG_P", 3}, {47, "L_REG_P", 3}, {48, "Z_REG_P", 3},
    {49, "Position Reg 1", 3}, {51, "Position Reg 2", 3}, {53, "Position Reg 3", 3},
    {55, "Position Reg 4", 3}, {57, "Position Reg 5", 3}, {59, "Position Reg 6", 3},
    {61, "Position Reg 7", 3}, {63, "Position Reg 8", 3}, {65, "Velocity Reg 1", 3},
    {66, "Velocity Reg 2", 3}, {67, "Velocity Reg 3", 3}, {68, "Velocity Reg 4", 3},
    {69, "Velocity Reg 5", 3}, {70, "Velocity Reg 6", 3}, {71, "Velocity Reg 7", 3},
    {72, "Velocity Reg 8", 3}, {73, "Acceleration Reg 1", 3}, {74, "Acceleration Reg 2", 3},
    {75, "Acceleration Reg 3", 3}, {76, "Acceleration Reg 4", 3}, {77, "Torque Reg 1", 3},
    {78, "Torque Reg 2", 3}, {79, "Torque Reg 3", 3}, {80, "Torque Reg 4", 3}, {81, "Load Reg 1", 3},
    {82, "Load Reg 2", 3}, {83, "Load Reg 3", 3}, {84, "Load Reg 4", 3}, {85, "In position window 1", 3},
    {86, "In position window 2", 3}, {87, "In position window 3", 3}, {88, "In position window 4", 3},
    {121, "Actual torque", 3}, {122, "Analogue input", 3}, {123, "Analogue input offset", 3},
    {151, "Supply voltage", 3}, {161, "Invert output", 3}, {163, "Resynchronize position", 3},
    {167, "Hardware limits", 3}, {168, "Homing done", 3}, {179, "Output control", 3},
    {180, "Settings, 1= Powersave enabled", 3}, {181, "Max. allowed velocity", 3},
    {182, "Serial port settings", 3}, {183, "Status", 3}, {184, "MODE0/M1", 3}, {185, "MODE1/M2", 3},
    {186, "MODE2/M3", 3}, {187, "MODE3/M4", 3}, {188, "Hardware function setup 1", 3},
    {190, "Hardware function setup 2", 3}, {192, "Hardware function setup 3", 3},
    {194, "Hardware function setup 4", 3}, {196, "Hardware function setup 5", 3},
    {197, "Hardware function setup 6", 3}, {198, "Hardware function setup 7", 3},
    {200, "Hardware function setup 8", 3}, {202, "Hardware function setup 9", 3}, {211, "Special Command", 3},
    {458752, "Module Outputs", 3}, {3080192, "Module Inputs", 3}, {983040, "General command", 3},
};
// Many low numbers mean the same as for the small servo, but higher ones often do not: 198 is the
// bus voltage here and Hardware function setup 7 there, the actual torque is 169 instead of 121,
// and resynchronizing the position is 4 instead of 163. A number therefore has a meaning only
// together with its family, and a selection cannot be carried to another table by number alone.
// Index and number agree up to 8 and part at index 9, which holds register 10.
const TCyclicRegister BigServoRows[] = {
    {0, "No Selection", 3}, {1, "Program version", 3}, {2, "Operating mode", 3}, {3, "Requested position", 3},
    {4, "Resynchronize position", 3}, {5, "Velocity", 3}, {6, "Acceleration", 3}, {7, "Torque", 3},
    {8, "P_FNC", 3}, {10, "Actual position", 3}, {11, "Actual Velocity 16bit", 3}, {12, "Actual velocity", 3},
    {13, "Load", 3}, {14, "Gear output factor", 3}, {15, "Gear input factor", 3},
    {16, "Motor load (mean)", 3}, {17, "I2TLIM", 3}, {18, "Regenerative load", 3}, {19, "UITLIM", 3},
    {20, "Follow error", 3}, {22, "Follow error max", 3}, {24, "Function error", 3},
    {26, "Function error max", 3}, {28, "Minimum position", 3}, {29, "Actual temperature", 3},
    {30, "Maximum position", 3}, {32, "Error deceleration", 3}, {33, "In position window", 3},
    {34, "In position samples", 3}, {35, "Error status", 3}, {36, "Control bits", 3}, {37, "Start mode", 3},
    {38, "Home offset", 3}, {40, "Home velocity", 3}, {41, "Home torque", 3}, {42, "Home mode", 3},
    {43, "P_REG_P", 3}, {44, "V_REG_P", 3}, {45, "A_REG_P", 3}, {46, "T_REG_P", 3}, {47, "L_REG_P", 3},
    {48, "Z_REG_P", 3}, {49, "Position Reg 1", 3}, {51, "Position Reg 2", 3}, {53, "Position Reg 3", 3},
    {55, "Position Reg 4", 3}, {57, "Position Reg 5", 3}, {59, "Position Reg 6", 3},
    {61, "Position Reg 7", 3}, {63, "Position Reg 8", 3}, {65, "Velocity Reg 1", 3},
    {66, "Velocity Reg 2", 3}, {67, "Velocity Reg 3", 3}, {68, "Velocity Reg 4", 3},
    {69, "Velocity Reg 5", 3}, {70, "Velocity Reg 6", 3}, {71, "Velocity Reg 7", 3},
    {72, "Velocity Reg 8", 3}, {73, "Acceleration Reg 1", 3}, {74, "Acceleration Reg 2", 3},
    {75, "Acceleration Reg 3", 3}, {76, "Acceleration Reg 4", 3}, {77, "Torque Reg 1", 3},
    {78, "Torque Reg 2", 3}, {79, "Torque Reg 3", 3}, {80, "Torque Reg 4", 3}, {81, "Load Reg 1", 3},
    {82, "Load Reg 2", 3}, {83, "Load Reg 3", 3}, {84, "Load Reg 4", 3}, {85, "In position window 1", 3},
    {86, "In position window 2", 3}, {87, "In position window 3", 3}, {88, "In position window 4", 3},
    {169, "Actual torque", 3}, {170, "Analogue input", 3}, {171, "Analogue input offset", 3},
    {198, "Bus voltage", 3}, {210, "Special input register", 3}, {211, "Special Command", 3},
    {216, "Analog input 1", 3}, {218, "Analog input 2", 3}, {225, "Abs Enc. offset", 3},
    {226, "Abs. Enc. Pos.", 3}, {229, "Fast pos. zup", 3}, {458752, "Module Outputs", 3},
    {3080192, "Module Inputs", 3}, {983040, "General command", 3},
};
// Registers 24 and 26 are Special Command and Temperature here, where both servo tables have the
// function error and its maximum. Inputs at 18 and Follow error at 20 are the registers
// CsvLogColumnRegister returns for the steppers. The names at 135 and 136 end in a blank, which a
// comparison by name has to include. The last three numbers are multiples of 65536, such as 458752
// = 7 * 65536, so cutting them to 16 bits would turn each into 0, the number of the "No Selection"
// row.
const TCyclicRegister Family17Rows[] = {
    {0, "No Selection", 3}, {1, "Program version", 3}, {2, "Operating mode", 3}, {3, "Requested position", 3},
    {5, "Requested Velocity", 3}, {6, "Requested Acceleration", 3}, {7, "Run current", 3},
    {8, "Standby time", 3}, {9, "Standby current", 3}, {10, "Actual position", 3}, {12, "Actual velocity", 3},
    {13, "Start velocity", 3}, {14, "Gear output factor", 3}, {15, "Gear input factor", 3},
    {16, "Encoder position", 3}, {18, "Inputs", 3}, {19, "Outputs", 3}, {20, "Follow error", 3},
    {22, "Follow error max", 3}, {24, "Special Command", 3}, {25, "Status bits", 3}, {26, "Temperature", 3},
    {28, "Minimum position", 3}, {30, "Maximum position", 3}, {32, "Error deceleration", 3},
    {33, "In position windows", 3}, {34, "In position count", 3}, {35, "Error bits", 3},
    {36, "Warning bits", 3}, {37, "Start mode", 3}, {38, "Home offset", 3}, {40, "Home velocity", 3},
    {41, "Home torque", 3}, {42, "Home mode", 3}, {43, "P_REG_P", 3}, {44, "V_REG_P", 3}, {45, "A_REG_P", 3},
    {49, "Position Reg 1", 3}, {51, "Position Reg 2", 3}, {53, "Position Reg 3", 3},
    {55, "Position Reg 4", 3}, {57, "Position Reg 5", 3}, {59, "Position Reg 6", 3},
    {61, "Position Reg 7", 3}, {63, "Position Reg 8", 3}, {65, "Velocity Reg 1", 3},
    {66, "Velocity Reg 2", 3}, {67, "Velocity Reg 3", 3}, {68, "Velocity Reg 4", 3},
    {69, "Velocity Reg 5", 3}, {70, "Velocity Reg 6", 3}, {71, "Velocity Reg 7", 3},
    {72, "Velocity Reg 8", 3}, {73, "Acceleration Reg 1", 3}, {74, "Acceleration Reg 2", 3},
    {75, "Acceleration Reg 3", 3}, {76, "Acceleration Reg 4", 3}, {77, "Current Reg 1", 3},
    {78, "Current Reg 2", 3}, {79, "Current Reg 3", 3}, {80, "Current Reg 4", 3},
    {81, "Analog filtered input 1", 3}, {82, "Analog filtered input 2", 3},
    {83, "Analog filtered input 3", 3}, {84, "Analog filtered input 4", 3},
    {85, "Analog filtered input 5", 3}, {86, "Analog filtered input 6", 3},
    {87, "Analog filtered input 7", 3}, {88, "Analog filtered input 8", 3}, {89, "Analogue input 1", 3},
    {90, "Analogue input 2", 3}, {91, "Analogue input 3", 3}, {92, "Analogue input 4", 3},
    {93, "Analogue input 5", 3}, {94, "Analogue input 6", 3}, {95, "Analogue input 7", 3},
    {96, "Analogue input 8", 3}, {97, "Bus voltage", 3}, {98, "Minimum bus voltage", 3},
    {99, "Encoder type", 3}, {100, "AFZUP write bits", 3}, {101, "AFZUP read bits", 3},
    {102, "AFZUP conf. min", 3}, {103, "AFZUP conf. max", 3}, {104, "AFZUP conf.slpe max", 3},
    {105, "AFZUP filter", 3}, {106, "AFZUP filter status", 3}, {108, "Pulse Direction setup.", 3},
    {109, "Pulse Direction IO setup.", 3}, {110, "Position verification time.", 3},
    {112, "Sample register 1", 3}, {113, "Sample register 2", 3}, {114, "Sample register 3", 3},
    {115, "Sample register 4", 3}, {116, "Number of samples", 3}, {117, "Sample time", 3},
    {118, "Sample control", 3}, {119, "Sample buffer size", 3}, {120, "Zerosearch sensor position", 3},
    {122, "Homing control", 3}, {123, "Error action", 3}, {124, "General setup", 3},
    {125, "IO Input or Output select", 3}, {126, "Turntable mode setup", 3}, {127, "Turntable size setup", 3},
    {129, "Mask for negative limit input", 3}, {130, "Mask for positive limit input", 3},
    {132, "Mask for home sensor input", 3}, {135, "Input mask for digital inputs ", 3},
    {136, "ms time of stable inputs before set ", 3}, {137, "Output mask for in pos output", 3},
    {138, "Output mask for error output", 3}, {144, "Position offset", 3},
    {146, "Baudrate table selection", 3}, {147, "Transmit delay", 3}, {148, "Group ID of the motor", 3},
    {149, "Received group seq.", 3}, {150, "Motor address", 3}, {151, "Motor type", 3},
    {152, "Serial number", 3}, {154, "FMW. CHECKSUM", 3}, {156, "HW. Version", 3},
    {157, "Max. bus voltage", 3}, {158, "Available IO", 3}, {159, "Bootloader version", 3},
    {165, "Motor options", 3}, {170, "External Encoder", 3}, {172, "External Encoder velocity", 3},
    {202, "CPU ticks", 3}, {458752, "Module Outputs", 3}, {3080192, "Module Inputs", 3},
    {983040, "General command", 3},
};

} // namespace

// The span is a view of an array with static lifetime, so a caller may keep it for the whole run
// and has nothing to free. Its length comes from the array itself, so adding a row needs no count
// changed elsewhere. The choice is made apart from CsvLogGroupOf, which counts every number other
// than 0, 1 and 17 as a big servo, while a number unknown here gets no table. A new family has to
// be settled in both places.
std::span<const TCyclicRegister> CyclicRegisterTable(int family)
{
    if (family == 0)
        return SmallServoRows;
    // The shared test from the link code decides which numbers are big servos, so a family added
    // there gets this table without a change here. Its position matters only if it also accepts
    // 17, since this test comes before the one for 17.
    if (IsBigServoFamily(family))
        return BigServoRows;
    // Only the number 17 itself leads to this table. Family 1 shares the stepper group of the CSV
    // log with it but is not matched here, so the two cannot be treated alike when a register is
    // looked up.
    if (family == 17)
        return Family17Rows;
    // A family that no test matched gets an empty span. A loop over it runs zero times, but
    // reading its first row would be undefined, so a caller that wants the "No Selection" row at
    // index 0 has to check for emptiness first.
    return {};
}

} // namespace vx
