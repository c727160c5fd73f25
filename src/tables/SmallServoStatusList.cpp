// Rows of the small servo family's status panel. The first row, "DummyPage", makes no sheet: the
// parent is a panel. The lamp rows hold the address of LampImageList, which the main window fills
// before any control is made.
//
// Beyond the page kinds' cells (see the page list), by kind:
//   BitView, BitStrView, BitList  ... bit width, text colour, item count, then (value, text) pairs
//   BitLamps, BitLamps3           ... bit width, lamp flags, image list, first image, first lamp
//                                 number, three voltage registers (none here), BitLamps3's labels
#include "params/LampImageList.h"
#include "tables/SmallServoTable.h"
#include "tables/TableCells.h"

#include <iterator>

namespace vx::SmallServo {

// Cells are positional, so Empty holds the place of an unused cell and must not be dropped, or the
// cells after it move left. The item count has to agree with the pairs behind it: "Actual mode"
// says 18 and lists 18 pairs, whose values jump from 6 to 12 and from 21 to 24, so a value can't
// be taken from an item's place. In "Error List" the values without a text stay in as pairs with
// Empty, which keeps 0 to 16 at the stated 17. The extern declaration in the header gives this
// const array external linkage; without it the directory could not link to it.
constinit const InitParamRow ParamStatusList[] = {
    /*   0 */ MakeRow(ccPage, 0xFFFF, "DummyPage"),
    /*   1 */ MakeRow(ccBar, 0xFFFF, "Motor status", 21000, 1),
    /*   2 */ MakeRow(ccBitView, 0xFFFF, "Actual mode", 21001, Empty, 2, Empty, 0, 5, 50276392, 18,
                    0, "Passive", 1, "Velocity", 2, "Position", 3, "Gear", 4, "An. Torque di.",
                    5, "An. Velocity", 6, "An. Vel/Gear", 12, "Torque search", 13, "Input search 1",
                    14, "Input search 2", 15, "Safe mode", 16, "An. velocity db", 17, "Vel/an. torque",
                    18, "Analogue gear", 19, "Coil", 20, "Analog bi-position", 21, "Analogue to pos.",
                    24, "Gear(Follow)"),
    /*   3 */ MakeRow(ccEdit, 0xFFFF, "Actual velocity", 21002, 12, Empty, "RPM", "Cts/Smp", 0x0101, 0, 5000,
                    7.62939453125, 0, 10),
    /*   4 */ MakeRow(ccEdit, 0xFFFF, "Actual position", 21003, 10, Empty, "Counts", Empty, 0x0002, -100000,
                    100000, 1),
    /*   5 */ MakeRow(ccEdit, 0x332E, "Follow error", 21006, 20, Empty, "Counts", Empty, 0x0002, -100000,
                    100000, 1),
    /*   6 */ MakeRow(ccEdit, 0x332E, "Function error", 21007, 24, Empty, "Counts", Empty, 0x0002, -100000,
                    100000, 1),
    /*   7 */ MakeRow(ccEdit, 0xFFFE, "Actual motor torque", 21008, 121, Empty, "%", "Units", 0x0001, 0, 1023,
                    0.2932551319648094),
    /*   8 */ MakeRow(ccEdit, 0xFFFF, "Motor load (mean)", 21009, 16, Empty, "%", "Units", 0x0001, -100000,
                    100000, 0.05),
    /*   9 */ MakeRow(ccEdit, 0xFFFF, "Regenerative load", 21010, 18, Empty, "%", "Units", 0x0001, -100000,
                    100000, 0.05),
    /*  10 */ MakeRow(ccBar, 0xFFFF, "Inputs", 21012, 1),
    /*  11 */ MakeRow(ccEdit, 0xFFFF, "Supply voltage", 21014, 151, Empty, "Volts", "Units", 0x0001, 0, 0,
                    0.0537109375, 1),
    /*  12 */ MakeRow(ccEdit, 0x0849, "Velocity of input", 21016, 120, Empty, "Cts/Smp", Empty, 0x0001, 0,
                    5000, 520.83333333),
    /*  13 */ MakeRow(ccEdit, 0xFFFF, "Analogue input", 21017, 122, Empty, "Volts", "Units", 0x0001, 0, 0,
                    0.009775171065493646, 2),
    /*  14 */ MakeRow(ccBar, 0x4000, "Inputs", 21012, 1),
    /*  15 */ MakeRow(ccBitLamps, 0x4000, "Inputs", 21012, 21022, 256, Empty, 0, 8, 0,
                    TCellRef{&LampImageList}, 0, 1),
    /*  16 */ MakeRow(ccBar, 0x4000, "Outputs", 21030, 1),
    /*  17 */ MakeRow(ccBitLamps, 0x4000, "Outputs", 21030, 21031, 257, Empty, 0, 4, 1,
                    TCellRef{&LampImageList}, 2, 1),
    /*  18 */ MakeRow(ccBar, 0xFFFF, "I/O management", 21020, 1),
    /*  19 */ MakeRow(ccBitLamps3, 0, "Inputs", 21012, 21022, 4143, Empty, 0, 4, 0, TCellRef{&LampImageList},
                    0, 1, Empty, Empty, Empty, "I1", "I2", "I3", "I4"),
    /*  20 */ MakeRow(ccBitLamps3, 0, "Outputs", 21030, 21031, 4103, Empty, 0, 2, 1, TCellRef{&LampImageList},
                    2, 1, Empty, Empty, Empty, "O1", "O2"),
    /*  21 */ MakeRow(ccBar, 0xFFFF, "Spacing", Empty, 3),
    /*  22 */ MakeRow(ccBar, 0xFFFF, "Errors", 21037, 1),
    /*  23 */ MakeRow(ccBitStrView, 0xFFFF, "Error List", 21038, 21039, 35, 8150, 0, 16, 255, 17,
                    0, "No Error", 1, "Motor overload", 2, "Follow Error", 3, "Function Error",
                    4, "Regenerative overload", 5, Empty, 6, Empty, 7, Empty, 8, "Position Limit Exceeded",
                    9, Empty, 10, Empty, 11, Empty, 12, "Phase Error/Encoder error",
                    13, "UnderVoltage on Bus", 14, Empty, 15, Empty, 16, "SSI Read error"),
    /*  24 */ MakeRow(ccBar, 0xFFFF, "Status", 21056, 1),
    /*  25 */ MakeRow(ccBitList, 0xFFFF, "Status", 21056, 21057, 35, 8049, 0, 15, 0, 5,
                    4, "Motor in position", 5, "Motor accelerating", 6, "Motor decelerating",
                    13, "Low DC voltage, main supply", 14, "Supervision of position limits exceeded"),
};
// The header declares the array without a bound, so the directory can't measure it and pairs it
// with StatusRowCount instead. This is the place where both are known. Rows 0 to 25 make 26; a row
// added here without raising the constant would otherwise lie beyond the count in the directory,
// and a removed row would let that count reach past the end of the array. The check covers rows
// alone: a wrong item count or a missing cell inside a row passes it, as do wrong index numbers in
// the margin comments.
static_assert(std::size(ParamStatusList) == StatusRowCount);

} // namespace vx::SmallServo
