/*
 * Builds three constexpr arrays of rows, for the parameter pages, the status panel and the test
 * panel, with no code run at startup. Most rows are written out through MakeRow; the twelve output
 * routing rows come from two functions that copy a finished row and overwrite the cells that
 * differ from one output to the next. Each array is followed by its row count and a static_assert
 * on that count. Vox400Table.cpp wraps the arrays in its directory, while the Vox402 unit copies
 * them and patches cells by row and column number, so row order and cell positions matter outside
 * this header too.
 */
#pragma once
// Rows of the Vox400 table unit (MotorFamily 14, the Vox400 servo motors, and 70, 78 and 86, the
// WZ301K6 to WZ303K6 motors that share its pages): the parameter pages, the status panel and the
// test panel. The rows are constant expressions so that the Vox402 and Vox800 units can copy and
// patch them.
//
// A Page row opens a tab sheet and the rows after it go onto that sheet; the status and test
// lists begin with "DummyPage", which makes no sheet. Whole numbers are stored in Int and Real,
// fractions in Real only. The visibility word holds the collapse group in its top byte and the
// mode mask below. Cells from column 0, by kind:
//   Page           code, visibility, caption, caption id, scroll bars
//   Bar            code, visibility, caption, caption id, bar style (1 heading, 2 column break,
//                  3 row break), group, short line
//   Edit           code, visibility, caption, caption id, register, hint, user unit, motor unit, flags,
//                  min, max, scale, [offset with 0x20000], [step with 0x80], decimals
//   CheckBox       code, visibility, caption, caption id, item ids, register, hint, bit shift, bit width
//   Combo, ComboLabel  ... bit width, list width, item count, then (value, text) pairs
//   Combo2         ... bit width, list offset, item count, then (value, text) pairs
//   RadioGroup2    ... bit width, item count, then (value, text) pairs
//   OutputSelect1  ... bit width, (unused), item count, then (value, text) pairs
//   BitView, BitList, BitStrView  ... bit width, text colour, item count, then (value, text) pairs
//   BitLamps3      ... bit width, lamp flags, image list, first image, first lamp number, voltage
//                  register, filtered voltage register, extra poll register, then one text a lamp
#include "params/InitParam.h"
#include "params/LampImageList.h"

#include <iterator>
#include <string_view>

namespace vx::Vox400 {

// The six outputs of the fast I/O module on the I/O Setup page: a source row and an "Invert" row
// each, alike but for the cells below.
struct TOutputRoute {
    // Shown as the label of the selector row only. The "Invert" row does not take it, so that row
    // is tied to its output just by standing directly below the selector. The view points at a
    // string literal, which lives as long as the program.
    std::string_view Caption;
    // Goes into the cell after the caption. The item id cell, 30157 in the copied row, is not part
    // of a route and so stays the same for all six outputs; the items after the first are shared
    // texts.
    int CaptionId;
    // The register that stores the chosen source, one for each output, running from 115 to 120.
    // The selector has an empty bit shift and a width of 31 bits, so it covers nearly the whole
    // value rather than a small field, and two outputs could not share one register.
    int Register;
    // The number after the colon is the output number less one: output 3 has "113:2 Free". Only
    // this text changes between outputs, as the value cell of item 0 stays empty in all six rows.
    // The status panel's six "Outputs" lamps, O1 to O6, read the same register 113 from bit 0, so
    // the text and the lamp name the same bit.
    std::string_view FreeText;  // the text of item 0, the output left to its bit of register 113
    // A bit of register 215, equal to the output number plus 15, so output 4 uses bit 19. The same
    // register holds the active levels of inputs I1 to I6 in bits 0 to 5, each one bit wide. The
    // two ranges must stay apart, or changing an output would also change how an input is read.
    int InvertBit;
};

// Entry i feeds rows 72 + 2i and 73 + 2i of ParamPageList: OutputRoutes[3], for example, makes
// rows 78 and 79. The page list names each entry by its index, so reordering the entries here
// reorders the outputs on the page. A seventh entry would not appear by itself; it needs its own
// two calls in the list, and the asserted row count then becomes 132. The first entry repeats the
// cells already in Output1Source and Output1Invert, so patching with it gives those rows back
// unchanged.
inline constexpr TOutputRoute OutputRoutes[] = {
    {"Digital Out 1", 30155, 115, "113:0 Free", 16},
    {"Digital Out 2", 30151, 116, "113:1 Free", 17},
    {"Digital Out 3", 30152, 117, "113:2 Free", 18},
    {"Digital Out 4", 30153, 118, "113:3 Free", 19},
    {"Digital Out 5", 30154, 119, "113:4 Free", 20},
    {"Digital Out 6", 30155, 120, "113:5 Free", 21},
};

// Output 1's pair of rows, from which every output's pair is made.
inline constexpr InitParamRow Output1Source =
    MakeRow(ccOutputSelect1, 0x4400FFFF, "Digital Out 1", 30155, 30157, 115, 8144, Empty, 31, Empty, 24,
            Empty, "113:0 Free", 2293760, "35:0  Overload", 2293761, "35:1  Follow Err.",
            2293762, "35:2  Function Err.", 2293763, "35:3  Regenerativ Err.", 2293764, "35:4  In position",
            2293765, "35:5  Accelerating", 2293766, "35:6  Decelerating", 2293767, "35:7  Pos.Lim Err.",
            2293768, "35:8  Temp. Err.", 2293769, "35:9  Under voltage", 2293770, "35:10 AC Low voltage",
            2293771, "35:11 Over voltage Err.", 2293772, "35:12 Over current", 2293773, "35:13 Overspeed",
            2293774, "35:14 Pos. lim. Disabled", 2293775, "35:15 Encoder err.", 2293777, "35:17 24V was too low",
            2293779, "35:19 Mains AC voltage", 2293780, "35:20 PWM Locked", 2293781, "35:21 Slave Comm. Err.",
            2293782, "35:22 Current loop Err.", 2293783, "35:23 Slave motor Err.", 2293784, "35:24 Any error");
// The caption, its id 30181 and register 215 serve all six outputs, and only the bit shift of 16
// is replaced. The bit width of 1 must stay, since the neighbouring bits belong to the other
// outputs. The top byte 0x44 of the visibility word is 68, the group number of the output routing
// bar in row 71, which puts this row and the selector in the same collapsing section.
inline constexpr InitParamRow Output1Invert =
    MakeRow(ccCheckBox, 0x4400FFFF, "Invert", 30181, Empty, 215, Empty, 16, 1);

// Makes the selector row of one output by patching a copy of Output1Source, so the list of sources
// is written once and a change to it reaches all six outputs. The kind, visibility, item ids,
// hint, bit width and every item but the text of the first are kept. Being constexpr, it can be
// called inside the initialiser of ParamPageList. Call it with the same route as the
// OutputInvertRow that follows, or the pair would describe two different outputs.
constexpr InitParamRow OutputSourceRow(const TOutputRoute& route)
{
    // The copy brings along 24 items whose values hold a register and a bit as register * 65536 +
    // bit: 35 * 65536 = 2293760 is "35:0", and 2293784 is "35:24". Bits 16 and 18 are left out, so
    // the items are the free one, bits 0 to 15, bit 17 and bits 19 to 24, which makes 1 + 16 + 1 +
    // 6 = 24. A source added to Output1Source also needs the count in its cell 10 raised.
    InitParamRow row = Output1Source;
    row[colCaption] = InitParam(route.Caption);
    row[colCaptionId] = InitParam(route.CaptionId);
    // Without this step all six selectors would read and write register 115, the one in the copied
    // row, and so would show and change the source of output 1.
    row[colBitRegister] = InitParam(route.Register);
    // Cell 12 is the text of item 0. The selector's fixed cells end with the bit width in 8, the
    // unused cell 9 and the item count in 10, so the first pair has its value in 11 and its text
    // in 12. The number holds only for this kind of row: a RadioGroup2 row has no cell between
    // width and count, and its first text is in cell 11. A cell added before the pairs would move
    // it.
    row[12] = InitParam(route.FreeText);
    return row;
}

// Makes the check box row that goes with OutputSourceRow. Of the route it reads only InvertBit, so
// the caption and id of the output have no effect here. All six results point at register 215 and
// differ in one cell, which means that a wrong bit number would still give a valid row, but one
// that inverts another output or changes an input level.
constexpr InitParamRow OutputInvertRow(const TOutputRoute& route)
{
    // Output1Invert is constant and serves as the pattern for each call, so the change is made in
    // a local copy that is then returned by value.
    InitParamRow row = Output1Invert;
    // The shift counts from bit 0, so route 2 with 17 turns the mask of the one-bit field from
    // 0x10000 into 0x20000. The width cell beside it is left at 1.
    row[colBitShift] = InitParam(route.InvertBit);
    return row;
}

// A collapsing section is held together by a number: the "Motion parameters" bar gives group 51,
// and rows 9 to 13 carry 0x33, which is 51, in their top byte. Edit limits are in motor units, and
// the scale turns them into user units: 12780.0017 Cts/Smp * 0.352112629625 is 4500 RPM, and a
// torque of 1023 units * 0.2932551 is 300 %. A mask bit is not always the mode value: "Position"
// is mode 2 and uses 0x4, but "Coil" is mode 19 and its rows use 0x800, bit 11.
inline constexpr InitParamRow ParamPageList[] = {
    // Page "Main"
    /*   0 */ MakeRow(ccPage, 0xFFFF, "Main", 30000, 1),
    /*   1 */ MakeRow(ccRadioGroup2, 0xFFFFFF, "Startup mode", 30001, 30002, 37, 8027, Empty, 5, 14, Empty, "Passive",
                    1, "Velocity", 2, "Position", 3, "Gear", 24, "Gear(Follow)", 5, "Analogue velocity",
                    16, "Analogue velocity (with deadband)", 6, "Analogue velocity/gear",
                    17, "Velocity/analogue torque", 4, "Analogue torque (direct)", 18, "Analogue gear", 19, "Coil",
                    20, "Analogue bi-position", 21, "Analogue to position"),
    /*   2 */ MakeRow(ccBar, 0xFFFF, "Profile data", 30017, 1),
    /*   3 */ MakeRow(ccEdit, 0xFFEF, "Max velocity", 30018, 5, 8015, "RPM", "Cts/Smp", 0x30C2, -12780.001685234922,
                    12780.001685234922, 0.352112629625, 100),
    /*   4 */ MakeRow(ccEdit, 0xFFEF, "Acceleration", 30019, 6, Empty, "RPM/s\xB2", "Cts/Smp\xB2", 0x30C2, 1, 1600,
                    270.8456601443484, 1000),
    /*   5 */ MakeRow(ccComboLabel, 0x1, "S-Curve", 30020, 30021, 156, Empty, Empty, 16, 93, 9, Empty, "Off",
                    1, "2 Samples", 2, "4 Samples", 3, "8 Samples", 4, "16 Samples", 5, "32 Samples", 6, "64 Samples",
                    7, "128 Samples", 8, "256 Samples"),
    /*   6 */ MakeRow(ccEdit, 0xFFFF, "Torque", 30030, 7, 8022, "%", "Units", 0x20C2, 4, 1023, 0.2932551319648094,
                    10),
    /*   7 */ MakeRow(ccEdit, 0xFFEF, "Load", 30031, 13, Empty, "Units", Empty, 0x20C5, 0.003, 25, 1, 6553.6),
    /*   8 */ MakeRow(ccBar, 0x3006, "Motion parameters", 30032, 1, 51),
    /*   9 */ MakeRow(ccEdit, 0x33000004, "Position", 30033, 3, Empty, "Counts", Empty, 0x2082, -67000000, 67000000,
                    1, 10000),
    /*  10 */ MakeRow(ccEdit, 0x33000002, "At velocity window", 30034, 33, Empty, "RPM", "Units", 0x2002, Empty,
                    65535, 5.633802074),
    /*  11 */ MakeRow(ccEdit, 0x3300324C, "In position window", 30035, 33, Empty, "Counts", Empty, 0x2042, Empty,
                    65535, 1),
    /*  12 */ MakeRow(ccEdit, 0x3300324E, "In position count", 30036, 34, Empty, "Samples", Empty, 0x2042, Empty,
                    65535, 1),
    /*  13 */ MakeRow(ccCheckBox, 0x3300FFFF, "Invert motor direction", 30037, Empty, 39, 8025, 7, 1),
    /*  14 */ MakeRow(ccBar, 0xC48, "Gear factor", 30039, 1, 52),
    /*  15 */ MakeRow(ccEdit, 0x34000C48, "Input", 30040, 15, Empty, "Pulses", Empty, 0x2042, 1, 65535, 1),
    /*  16 */ MakeRow(ccEdit, 0x34000C48, "Output", 30041, 14, Empty, "Pulses", Empty, 0x2042, -32768, 32767, 1),
    /*  17 */ MakeRow(ccBar, 0x800, "Coil parameters", 30042, 1, 53),
    /*  18 */ MakeRow(ccEdit, 0x35000800, "Lower limit", 30043, 49, Empty, "Counts", Empty, 0x2002, -67000000,
                    67000000, 1),
    /*  19 */ MakeRow(ccEdit, 0x35000800, "Lower clip limit", 30044, 51, Empty, "Counts", Empty, 0x2002, -67000000,
                    67000000, 1),
    /*  20 */ MakeRow(ccEdit, 0x35000800, "Upper clip limit", 30045, 53, Empty, "Counts", Empty, 0x2002, -67000000,
                    67000000, 1),
    /*  21 */ MakeRow(ccEdit, 0x35000800, "Upper limit", 30046, 55, Empty, "Counts", Empty, 0x2002, -67000000,
                    67000000, 1),
    /*  22 */ MakeRow(ccEdit, 0x35000800, "Start position", 30047, 57, Empty, "Counts", Empty, 0x2002, -67000000,
                    67000000, 1),
    /*  23 */ MakeRow(ccCheckBox, 0x35000800, "Start direction", 30048, Empty, 59, Empty, Empty, 1),
    /*  24 */ MakeRow(ccCheckBox, 0x35000800, "Go to start position now", 30049, Empty, 59, 8104, 1, 1),
    /*  25 */ MakeRow(ccCheckBox, 0x35000800, "Don't wait for start position command", 30050, Empty, 59, 8105, 4, 1),
    /*  26 */ MakeRow(ccBar, 0x1000, "Analog bi-position", 30051, 1, 54),
    /*  27 */ MakeRow(ccEdit, 0x36001000, "Low position", 30052, 49, Empty, "Counts", Empty, 0x2002, -67000000,
                    67000000, 1),
    /*  28 */ MakeRow(ccEdit, 0x36001000, "High position", 30053, 51, Empty, "Counts", Empty, 0x2002, -67000000,
                    67000000, 1),
    /*  29 */ MakeRow(ccCombo, 0x36001000, "Register movement type", 30054, 30055, 36, 8023, 3, 2, 110, 3,
                    Empty, "Absolute", 1, "Relative+absolute", 2, "Unlimted relative"),
    /*  30 */ MakeRow(ccBar, 0x2000, "Analogue to position parameters", 30058, 1, 55),
    /*  31 */ MakeRow(ccEdit, 0x37002000, "Offset", 30059, 49, Empty, "Counts", Empty, 0x2002, -67000000, 67000000,
                    1),
    /*  32 */ MakeRow(ccEdit, 0x37002000, "Full range", 30060, 51, Empty, "Counts", Empty, 0x2002, -67000000,
                    67000000, 64),
    /*  33 */ MakeRow(ccEdit, 0x37002000, "Hysteresis", 30061, 53, Empty, "Counts", Empty, 0x2002, Empty, 67000000,
                    1),
    /*  34 */ MakeRow(ccBar, 0xFFFF, "Vertical Bar", Empty, 2),
    /*  35 */ MakeRow(ccBar, 0xFFFF, "Error handling", 30062, 1, 56),
    /*  36 */ MakeRow(ccEdit, 0x3800FFEF, "Max. Follow errors", 30063, 22, 10022, "Counts", Empty, 0x2042, Empty,
                    2147483647, 1),
    /*  37 */ MakeRow(ccEdit, 0x38003C2E, "Max. Function errors", 30064, 26, 10026, "Counts", Empty, 0x2042, Empty,
                    2147483647, 1),
    /*  38 */ MakeRow(ccEdit, 0x3800FFFF, "Position/Rot. table -Min.", 30067, 28, 10028, "Counts", Empty, 0x2042,
                    -67000000, 67000000, 1),
    /*  39 */ MakeRow(ccEdit, 0x3800FFFF, "Position/Rot. table -Max.", 30068, 30, 10030, "Counts", Empty, 0x2042,
                    -67000000, 67000000, 1),
    /*  40 */ MakeRow(ccEdit, 0x3800FFEF, "Error deceleration", 30069, 32, 10032, "RPM/s\xB2", "Cts/Smp\xB2", 0x2042,
                    1, 1600, 270.8456601443484),
    /*  41 */ MakeRow(ccBar, 0xFFFF, "Inputs/Outputs", 30072, 1, 57),
    /*  42 */ MakeRow(ccCheckBox, 0x3900FFFF, "Output 1 (O1) User controlled", 30073, Empty, 39, Empty, 8, 1),
    /*  43 */ MakeRow(ccCheckBox, 0x3900FFFF, "Output 2 (O2) User controlled", 30074, Empty, 39, Empty, 9, 1),
    /*  44 */ MakeRow(ccCheckBox, 0x3900FFFF, "Invert In position output (O1)", 30075, Empty, 39, Empty, 10, 1),
    /*  45 */ MakeRow(ccCheckBox, 0x3900FFFF, "Invert Error output (O2)", 30076, Empty, 39, Empty, 11, 1),
    /*  46 */ MakeRow(ccCombo, 0x3900FFFF, "I/O Type", 30087, 30088, 39, 8020, Empty, 5, 120, 4, 16, "Puls/dir Input",
                    Empty, "Quadrature Input", 15, "Quadrature Output", 9, "Seriel Data"),
    /*  47 */ MakeRow(ccCheckBox, 0x3900FFFF, "Positive edge position capture", 30092, Empty, 39, 8026, 19, 1),
    /*  48 */ MakeRow(ccCheckBox, 0x3900FFFF, "Negative edge position capture", 30093, Empty, 39, 8026, 20, 1),
    /*  49 */ MakeRow(ccCheckBox, 0x3900FFFF, "Disable brake", 30094, Empty, 36, 8020, 7, 1),
    /*  50 */ MakeRow(ccEdit, 0x39003F71, "Analogue input offset", 30095, 171, Empty, "Volts", "Units", 0x2042, -4000,
                    4000, 0.004885197850512946, 2),
    /*  51 */ MakeRow(ccBar, 0xFFEF, "Zero search", 30096, 1, 58),
    /*  52 */ MakeRow(ccCombo, 0x3A00FFEF, "Zero search mode", 30105, 30106, 42, Empty, Empty, 16, 160, 11,
                    Empty, "Disabled", 12, "Power up: Torque", 13, "Power up: Sensor type 1",
                    14, "Power up: Sensor type 2", 25, "Power up: Enc. index", 26, "Power up: Enc. quick index",
                    3084, "Power up: Torque + Std. torque", 3341, "Power up: Sensor type 1 + Std. type 1",
                    3598, "Power up: Sensor type 2 + Std. type 2", 6425, "Power up: Enc. index  + Enc. index",
                    6682, "Power up: Enc. quick index  + Std. quick index"),
    /*  53 */ MakeRow(ccCheckBox, 0x3A00FFEF, "Use index after zero search", 30117, Empty, 36, Empty, 9, 1),
    /*  54 */ MakeRow(ccEdit, 0x3A00FFEF, "Zero search position", 30118, 38, 8019, "Counts", Empty, 0x2042, -67000000,
                    67000000, 1),
    /*  55 */ MakeRow(ccEdit, 0x3A00FFEF, "Zero search velocity", 30119, 40, 8015, "RPM", "Cts/Smp", 0x3842, -10487,
                    10487, 0.352112629625),
    /*  56 */ MakeRow(ccEdit, 0x3A00FFEF, "Zero search torque", 30120, 41, 8017, "%", "Units", 0x2842, -1023, 1023,
                    0.2932551319648094),
    /*  57 */ MakeRow(ccBar, 0xFFFF, "Undervoltage handling", 30121, 1, 59),
    /*  58 */ MakeRow(ccCheckBox, 0x3B00FFFF, "Undervoltage -> Set error bit", 30123, Empty, 23, Empty, Empty, 1),
    /*  59 */ MakeRow(ccCheckBox, 0x3B00FFFF, "Undervoltage -> Stop controlled and go to passive", 30124, Empty, 23,
                    Empty, 1, 1),
    /*  60 */ MakeRow(ccCheckBox, 0x3B00FFFF, "Undervoltage -> Set velocity to 0", 30125, Empty, 23, Empty, 2, 1),
    /*  61 */ MakeRow(ccBar, 0xFFFF, "Communication", 30127, 1),
    /*  62 */ MakeRow(ccEdit, 0xFFFF, "Motor address", 30128, 202, Empty, Empty, Empty, 0x2042, 1, 255, 1),
    // Page "I/O Setup"
    /*  63 */ MakeRow(ccPage, 0x8000, "I/O Setup", 30129, 1),
    /*  64 */ MakeRow(ccBar, 0x80FF, "I/O Input level setup", 30130, 1, 67),
    /*  65 */ MakeRow(ccCombo2, 0x4300FFFF, "I1 Active level", 30132, 30133, 215, Empty, Empty, 1, 50, 2, 1, "Low",
                    Empty, "High"),
    /*  66 */ MakeRow(ccCombo2, 0x4300FFFF, "I2 Active level", 30135, 30133, 215, Empty, 1, 1, 50, 2, 1, "Low",
                    Empty, "High"),
    /*  67 */ MakeRow(ccCombo2, 0x4300FFFF, "I3 Active level", 30138, 30133, 215, Empty, 2, 1, 50, 2, 1, "Low",
                    Empty, "High"),
    /*  68 */ MakeRow(ccCombo2, 0x4300FFFF, "I4 Active level", 30141, 30133, 215, Empty, 3, 1, 50, 2, 1, "Low",
                    Empty, "High"),
    /*  69 */ MakeRow(ccCombo2, 0x4300FFFF, "I5 Active level", 30144, 30133, 215, Empty, 4, 1, 50, 2, 1, "Low",
                    Empty, "High"),
    /*  70 */ MakeRow(ccCombo2, 0x4300FFFF, "I6 Active level", 30147, 30133, 215, Empty, 5, 1, 50, 2, 1, "Low",
                    Empty, "High"),
    /*  71 */ MakeRow(ccBar, 0x8000, "VOX00-B41 Output routing ", 30150, 1, 68),
    /*  72 */ OutputSourceRow(OutputRoutes[0]),
    /*  73 */ OutputInvertRow(OutputRoutes[0]),
    /*  74 */ OutputSourceRow(OutputRoutes[1]),
    /*  75 */ OutputInvertRow(OutputRoutes[1]),
    /*  76 */ OutputSourceRow(OutputRoutes[2]),
    /*  77 */ OutputInvertRow(OutputRoutes[2]),
    /*  78 */ OutputSourceRow(OutputRoutes[3]),
    /*  79 */ OutputInvertRow(OutputRoutes[3]),
    /*  80 */ OutputSourceRow(OutputRoutes[4]),
    /*  81 */ OutputInvertRow(OutputRoutes[4]),
    /*  82 */ OutputSourceRow(OutputRoutes[5]),
    /*  83 */ OutputInvertRow(OutputRoutes[5]),
    // Page "Registers"
    /*  84 */ MakeRow(ccPage, 0xFFFF, "Registers", 30192, 1),
    /*  85 */ MakeRow(ccBar, 0xFFFF, "Positions", 30193, 1, 60),
    /*  86 */ MakeRow(ccEdit, 0x3C00FFFF, "Position 1 (P1)", 30194, 49, Empty, "Counts", Empty, 0x2042, -67000000,
                    67000000, 1),
    /*  87 */ MakeRow(ccEdit, 0x3C00FFFF, "Position 2 (P2)", 30195, 51, Empty, "Counts", Empty, 0x2042, -67000000,
                    67000000, 1),
    /*  88 */ MakeRow(ccEdit, 0x3C00FFFF, "Position 3 (P3)", 30196, 53, Empty, "Counts", Empty, 0x2042, -67000000,
                    67000000, 1),
    /*  89 */ MakeRow(ccEdit, 0x3C00FFFF, "Position 4 (P4)", 30197, 55, Empty, "Counts", Empty, 0x2042, -67000000,
                    67000000, 1),
    /*  90 */ MakeRow(ccEdit, 0x3C00FFFF, "Position 5 (P5)", 30198, 57, Empty, "Counts", Empty, 0x2042, -67000000,
                    67000000, 1),
    /*  91 */ MakeRow(ccEdit, 0x3C00FFFF, "Position 6 (P6)", 30199, 59, Empty, "Counts", Empty, 0x2042, -67000000,
                    67000000, 1),
    /*  92 */ MakeRow(ccEdit, 0x3C00FFFF, "Position 7 (P7)", 30200, 61, Empty, "Counts", Empty, 0x2042, -67000000,
                    67000000, 1),
    /*  93 */ MakeRow(ccEdit, 0x3C00FFFF, "Position 8 (P8)", 30201, 63, Empty, "Counts", Empty, 0x2042, -67000000,
                    67000000, 1),
    /*  94 */ MakeRow(ccCombo, 0x3C00FFFF, "Register movement type", 30202, 30203, 36, 8023, 3, 2, 110, 3,
                    Empty, "Absolute", 1, "Relative+absolute", 2, "Unlimted relative"),
    /*  95 */ MakeRow(ccBar, 0xFFFF, "Velocities", 30206, 1, 61),
    /*  96 */ MakeRow(ccEdit, 0x3D00FFFF, "Velocity 1 (V1)", 30207, 65, Empty, "RPM", "Cts/Smp", 0x2042,
                    -12780.001685234922, 12780.001685234922, 0.352112629625),
    /*  97 */ MakeRow(ccEdit, 0x3D00FFFF, "Velocity 2 (V2)", 30208, 66, Empty, "RPM", "Cts/Smp", 0x2042,
                    -12780.001685234922, 12780.001685234922, 0.352112629625),
    /*  98 */ MakeRow(ccEdit, 0x3D00FFFF, "Velocity 3 (V3)", 30209, 67, Empty, "RPM", "Cts/Smp", 0x2042,
                    -12780.001685234922, 12780.001685234922, 0.352112629625),
    /*  99 */ MakeRow(ccEdit, 0x3D00FFFF, "Velocity 4 (V4)", 30210, 68, Empty, "RPM", "Cts/Smp", 0x2042,
                    -12780.001685234922, 12780.001685234922, 0.352112629625),
    /* 100 */ MakeRow(ccEdit, 0x3D00FFFF, "Velocity 5 (V5)", 30211, 69, Empty, "RPM", "Cts/Smp", 0x2042,
                    -12780.001685234922, 12780.001685234922, 0.352112629625),
    /* 101 */ MakeRow(ccEdit, 0x3D00FFFF, "Velocity 6 (V6)", 30212, 70, Empty, "RPM", "Cts/Smp", 0x2042,
                    -12780.001685234922, 12780.001685234922, 0.352112629625),
    /* 102 */ MakeRow(ccEdit, 0x3D00FFFF, "Velocity 7 (V7)", 30213, 71, Empty, "RPM", "Cts/Smp", 0x2042,
                    -12780.001685234922, 12780.001685234922, 0.352112629625),
    /* 103 */ MakeRow(ccEdit, 0x3D00FFFF, "Velocity 8 (V8)", 30214, 72, Empty, "RPM", "Cts/Smp", 0x2042,
                    -12780.001685234922, 12780.001685234922, 0.352112629625),
    /* 104 */ MakeRow(ccBar, 0xFFFF, "Test Bar", Empty, 2),
    /* 105 */ MakeRow(ccBar, 0xFFFF, "Accelerations", 30215, 1, 62),
    /* 106 */ MakeRow(ccEdit, 0x3E00FFFF, "Acceleration 1 (A1)", 30216, 73, Empty, "RPM/s\xB2", "Cts/Smp\xB2", 0x2042,
                    1, 1600, 270.8456601443484),
    /* 107 */ MakeRow(ccEdit, 0x3E00FFFF, "Acceleration 2 (A2)", 30217, 74, Empty, "RPM/s\xB2", "Cts/Smp\xB2", 0x2042,
                    1, 1600, 270.8456601443484),
    /* 108 */ MakeRow(ccEdit, 0x3E00FFFF, "Acceleration 3 (A3)", 30218, 75, Empty, "RPM/s\xB2", "Cts/Smp\xB2", 0x2042,
                    1, 1600, 270.8456601443484),
    /* 109 */ MakeRow(ccEdit, 0x3E00FFFF, "Acceleration 4 (A4)", 30219, 76, Empty, "RPM/s\xB2", "Cts/Smp\xB2", 0x2042,
                    1, 1600, 270.8456601443484),
    /* 110 */ MakeRow(ccBar, 0xFFFF, "Torques", 30220, 1, 63),
    /* 111 */ MakeRow(ccEdit, 0x3F00FFFF, "Torque 1 (T1)", 30221, 77, 8022, "%", "Units", 0x2042, -1023, 1023,
                    0.2932551319648094),
    /* 112 */ MakeRow(ccEdit, 0x3F00FFFF, "Torque 2 (T2)", 30222, 78, 8022, "%", "Units", 0x2042, -1023, 1023,
                    0.2932551319648094),
    /* 113 */ MakeRow(ccEdit, 0x3F00FFFF, "Torque 3 (T3)", 30223, 79, 8022, "%", "Units", 0x2042, -1023, 1023,
                    0.2932551319648094),
    /* 114 */ MakeRow(ccEdit, 0x3F00FFFF, "Torque 4 (T4)", 30224, 80, 8022, "%", "Units", 0x2042, -1023, 1023,
                    0.2932551319648094),
    /* 115 */ MakeRow(ccBar, 0xFFFF, "Load factors", 30225, 1, 64),
    /* 116 */ MakeRow(ccEdit, 0x4000FFFF, "Load 1 (L1)", 30226, 81, Empty, "Units", Empty, 0x2045, 0.003, 25, 1),
    /* 117 */ MakeRow(ccEdit, 0x4000FFFF, "Load 2 (L2)", 30227, 82, Empty, "Units", Empty, 0x2045, 0.003, 25, 1),
    /* 118 */ MakeRow(ccEdit, 0x4000FFFF, "Load 3 (L3)", 30228, 83, Empty, "Units", Empty, 0x2045, 0.003, 25, 1),
    /* 119 */ MakeRow(ccEdit, 0x4000FFFF, "Load 4 (L4)", 30229, 84, Empty, "Units", Empty, 0x2045, 0.003, 25, 1),
    /* 120 */ MakeRow(ccBar, 0xFFFF, "In position windows", 30230, 1, 65),
    /* 121 */ MakeRow(ccEdit, 0x4100FFFF, "In pos. window 1 (Z1)", 30231, 85, Empty, "Counts", Empty, 0x2042, Empty,
                    65535, 1),
    /* 122 */ MakeRow(ccEdit, 0x4100FFFF, "In pos. window 2 (Z2)", 30232, 86, Empty, "Counts", Empty, 0x2042, Empty,
                    65535, 1),
    /* 123 */ MakeRow(ccEdit, 0x4100FFFF, "In pos. window 3 (Z3)", 30233, 87, Empty, "Counts", Empty, 0x2042, Empty,
                    65535, 1),
    /* 124 */ MakeRow(ccEdit, 0x4100FFFF, "In pos. window 4 (Z4)", 30234, 88, Empty, "Counts", Empty, 0x2042, Empty,
                    65535, 1),
    /* 125 */ MakeRow(ccBar, 0xFFFF, "Mode", 30235, 1, 66),
    /* 126 */ MakeRow(ccCombo2, 0x420080FF, "Mode reg. 1", 30236, 30002, 89, Empty, Empty, 15, 15, 14,
                    Empty, "Passive", 1, "Velocity", 2, "Position", 3, "Gear", 24, "Gear(Follow)",
                    5, "Analogue velocity", 16, "Analogue velocity (with deadband)", 6, "Analogue velocity/gear",
                    17, "Velocity/analogue torque", 4, "Analogue torque (direct)", 18, "Analogue gear", 19, "Coil",
                    20, "Analogue bi-position", 21, "Analogue to position"),
    /* 127 */ MakeRow(ccCombo2, 0x420080FF, "Mode reg. 2", 30237, 30002, 90, Empty, Empty, 15, 15, 14,
                    Empty, "Passive", 1, "Velocity", 2, "Position", 3, "Gear", 24, "Gear(Follow)",
                    5, "Analogue velocity", 16, "Analogue velocity (with deadband)", 6, "Analogue velocity/gear",
                    17, "Velocity/analogue torque", 4, "Analogue torque (direct)", 18, "Analogue gear", 19, "Coil",
                    20, "Analogue bi-position", 21, "Analogue to position"),
    /* 128 */ MakeRow(ccCombo2, 0x420080FF, "Mode reg. 3", 30238, 30002, 91, Empty, Empty, 15, 15, 14,
                    Empty, "Passive", 1, "Velocity", 2, "Position", 3, "Gear", 24, "Gear(Follow)",
                    5, "Analogue velocity", 16, "Analogue velocity (with deadband)", 6, "Analogue velocity/gear",
                    17, "Velocity/analogue torque", 4, "Analogue torque (direct)", 18, "Analogue gear", 19, "Coil",
                    20, "Analogue bi-position", 21, "Analogue to position"),
    /* 129 */ MakeRow(ccCombo2, 0x420080FF, "Mode reg. 4", 30239, 30002, 92, Empty, Empty, 15, 15, 14,
                    Empty, "Passive", 1, "Velocity", 2, "Position", 3, "Gear", 24, "Gear(Follow)",
                    5, "Analogue velocity", 16, "Analogue velocity (with deadband)", 6, "Analogue velocity/gear",
                    17, "Velocity/analogue torque", 4, "Analogue torque (direct)", 18, "Analogue gear", 19, "Coil",
                    20, "Analogue bi-position", 21, "Analogue to position"),
};
// Some registers appear in the list above under several captions, so editing one row changes what
// the others show. Register 49 is "Lower limit", "Low position", "Offset" and "Position 1 (P1)";
// register 59 is "Position 6 (P6)" and also holds the coil start settings in bits 0, 1 and 4.
// Other registers are split into separate fields: in register 36 the movement type takes bits 3
// and 4, "Disable brake" bit 7 and "Use index after zero search" bit 9. Check the fields already
// taken in a register before giving a new row a shift and width.
inline constexpr int PageRowCount = static_cast<int>(std::size(ParamPageList));
// Stops the build when a row is added or dropped, so that the index comments and any code using
// row numbers get updated too. It does not notice two rows that change places, nor an item count
// that differs from the pairs. Those counts are written by hand: "Zero search mode" has 11 in cell
// 10 and 11 pairs from cell 11 on. Its combined values repeat one mode number in both bytes, as in
// 12 + 12 * 256 = 3084 for torque and 25 + 25 * 256 = 6425 for index, which is why the field is 16
// bits wide.
static_assert(PageRowCount == 130);

// The status panel. The lamp rows hold the address of LampImageList, which the main window fills
// before any control is made.
inline constexpr InitParamRow ParamStatusList[] = {
    /*   0 */ MakeRow(ccPage, 0xFFFF, "DummyPage"),
    /*   1 */ MakeRow(ccBar, 0xFFFF, "Motor status", 40000, 1, Empty, 1),
    /*   2 */ MakeRow(ccBitView, 0xFFFF, "Actual mode", 40001, Empty, 2, Empty, Empty, 5, 50276392, 20,
                    Empty, "Passive", 1, "Velocity", 2, "Position", 3, "Gear", 4, "An. Torque di.", 5, "An. Velocity",
                    6, "An. Vel/Gear", 12, "Torque search", 13, "Input search 1", 14, "Input search 2",
                    15, "Safe mode", 16, "An. velocity db", 17, "Vel/an. torque", 18, "Analogue gear", 19, "Coil",
                    20, "Analog bi-position", 21, "Analogue to pos.", 24, "Gear(Follow)", 25, "Index search",
                    26, "Quick index search"),
    // Cell 13 holds an average count that its flags leave unused.
    /*   3 */ MakeRow(ccEdit, 0xFFFF, "Actual velocity", 40002, 11, Empty, "RPM", "Cts/Smp", 0x2, Empty, 5000,
                    0.352112629625, Empty, 10),
    /*   4 */ MakeRow(ccEdit, 0xFFFF, "Actual position", 40003, 10, Empty, "Counts", Empty, 0x2, -100000, 100000, 1),
    /*   5 */ MakeRow(ccEdit, 0xFFFF, "Rotary position", 40004, 25, Empty, "Counts", Empty, 0x2, -100000, 100000, 1),
    /*   6 */ MakeRow(ccEdit, 0xFFFF, "Rotation counts", 40005, 27, Empty, "Counts", Empty, 0x2, -100000, 100000, 1),
    /*   7 */ MakeRow(ccEdit, 0x332E, "Follow error", 40006, 20, Empty, "Counts", Empty, 0x2, -100000, 100000, 1),
    /*   8 */ MakeRow(ccEdit, 0x332E, "Function error", 40007, 24, Empty, "Counts", Empty, 0x2, -100000, 100000, 1),
    /*   9 */ MakeRow(ccEdit, 0xFFFE, "Actual motor torque", 40008, 169, 8022, "%", "Units", 0x2, Empty, 1023,
                    0.2932551319648094),
    /*  10 */ MakeRow(ccEdit, 0xFFFF, "Motor load (mean)", 40009, 16, Empty, "%", "Units", 0x2, -100000, 100000,
                    0.05),
    /*  11 */ MakeRow(ccEdit, 0xFFFF, "Regenerative load", 40010, 18, Empty, "%", "Units", 0x2, -100000, 100000,
                    0.05),
    /*  12 */ MakeRow(ccEdit, 0xFFFF, "Temperature", 40011, 29, Empty, "\xB0" "C", "Units", 0x2, -100000, 100000,
                    0.12210012210012211),
    /*  13 */ MakeRow(ccBar, 0xFFFF, "Inputs", 40012, 1, Empty, 1),
    /*  14 */ MakeRow(ccEdit, 0xFFFF, "Bus voltage", 40013, 198, Empty, "Volts", "Units", 0x202, Empty, 2000,
                    0.8887978142076502),
    /*  15 */ MakeRow(ccEdit, 0xFFFF, "Control voltage", 40015, 21, Empty, "Volts", "Units", 0x2, Empty, Empty,
                    0.013427734375),
    /*  16 */ MakeRow(ccEdit, 0x849, "Velocity of input", 40016, 163, Empty, "Cts/Smp", Empty, 0x2, Empty, 5000,
                    769.201),
    /*  17 */ MakeRow(ccEdit, 0xFE00FF, "Analogue input AIN1", 40018, 170, Empty, "Volts", "Units", 0x2, Empty, Empty,
                    0.004885197850512946, 2),
    /*  18 */ MakeRow(ccEdit, 0xFE00FF, "Analogue input AIN2", 40019, 218, Empty, "Volts", "Units", 0x2, Empty, Empty,
                    0.004885197850512946, 2),
    /*  19 */ MakeRow(ccBar, 0xFFFF, "I/O management", 40021, 1),
    /*  20 */ MakeRow(ccBitLamps3, 0x57FFFFFF, "Standard Inputs", 40022, 40023, 106, 8099, 8, 8, Empty,
                    TCellRef{&LampImageList}, Empty, 1, Empty, Empty,
                    Empty, "ANINP", "AIN1", "---", "---", "MF2A", "MF2B", "MF1A", "MF1B"),
    /*  21 */ MakeRow(ccBitLamps3, 0x57FFFFFF, "Extended Inputs", 40022, 40023, 106, 8099, 8, 8, Empty,
                    TCellRef{&LampImageList}, Empty, 1, Empty, Empty,
                    Empty, "ANINP", "AIN1", "AIN2", "---", "MF2A", "MF2B", "MF1A", "MF1B"),
    /*  22 */ MakeRow(ccBitLamps3, 0x57004000, "Inputs", 40031, 40032, 256, Empty, Empty, 8, Empty,
                    TCellRef{&LampImageList}, Empty, 1, Empty, Empty,
                    Empty, "I1", "I2", "I3", "I4", "I5", "I6", "I7", "I8"),
    /*  23 */ MakeRow(ccBitLamps3, 0x57004000, "Outputs", 40040, 40041, 257, Empty, Empty, 4, 1,
                    TCellRef{&LampImageList}, 2, 1, Empty, Empty, Empty, "O1", "O2", "O3", "O4"),
    /*  24 */ MakeRow(ccBitLamps3, 0x57008000, "Inputs", 40031, 40032, 106, 8103, Empty, 6, Empty,
                    TCellRef{&LampImageList}, Empty, 1, Empty, Empty, Empty, "I1", "I2", "I3", "I4", "I5", "I6"),
    /*  25 */ MakeRow(ccBitLamps3, 0x57008000, "Outputs", 40040, 40041, 113, 8102, Empty, 6, 1,
                    TCellRef{&LampImageList}, 2, 1, Empty, Empty, Empty, "O1", "O2", "O3", "O4", "O5", "O6"),
    /*  26 */ MakeRow(ccBitLamps3, 0x57040000, "Inputs", 40031, 40032, 106, 8103, Empty, 6, Empty,
                    TCellRef{&LampImageList}, Empty, 1, Empty, Empty, Empty, "I1", "I2", "I3", "I4", "NL", "PL"),
    /*  27 */ MakeRow(ccBitLamps3, 0x57040000, "Outputs", 40040, 40041, 113, 8102, Empty, 2, 1,
                    TCellRef{&LampImageList}, 2, 1, Empty, Empty, Empty, "O1", "O2"),
    /*  28 */ MakeRow(ccBitLamps3, Empty, "Inputs", 40031, 40032, 4143, Empty, Empty, 4, Empty,
                    TCellRef{&LampImageList}, Empty, 1, Empty, Empty, Empty, "I1", "I2", "I3", "I4"),
    /*  29 */ MakeRow(ccBitLamps3, Empty, "Outputs", 40040, 40041, 4103, Empty, Empty, 2, 1, TCellRef{&LampImageList},
                    2, 1, Empty, Empty, Empty, "O1", "O2"),
    /*  30 */ MakeRow(ccBar, 0x5700FFFF, "Spacing", Empty, 3),
    /*  31 */ MakeRow(ccEdit, 0x10000, "Process input", 40054, 220, Empty, "mA", "Units", 0x20202, Empty, Empty,
                    0.00030518043793392844, 13107, 2),
    /*  32 */ MakeRow(ccEdit, 0x10000, "Process output", 40055, 223, Empty, "mA", "Units", 0x20202, Empty, Empty,
                    0.00030518043793392844, 13107, 2),
    /*  33 */ MakeRow(ccEdit, Empty, "P_ABSENC", Empty, 226, Empty, Empty, Empty, 0x2),
    /*  34 */ MakeRow(ccEdit, Empty, "P_OFFS", Empty, 225, Empty, Empty, Empty, 0x42),
    /*  35 */ MakeRow(ccBar, 0xFFFF, "Errors", 40056, 1, 88),
    // Item 0 keeps its value cell empty; the items of bits 4, 5, 6, 10, 14, 18, 19, 24 and 26 have no text.
    /*  36 */ MakeRow(ccBitStrView, 0x58FFFFFF, "Error List", 40056, 40057, 35, 8200, Empty, 30, 255, 29,
                    Empty, "No Error", 1, "Overload", 2, "Follow Error", 3, "Function Error",
                    4, "Regenerative overload", 5, Empty, 6, Empty, 7, Empty, 8, "Position Limit Exceeded",
                    9, "Temperature too high", 10, "Low AC-voltage", 11, Empty, 12, "Overvoltage on bus",
                    13, "Peak Error, motor overcurrent", 14, "Overspeed", 15, Empty, 16, "Internal Encoder error",
                    17, "Invalid Filter settings", 18, "Control voltage unstable", 19, Empty, 20, Empty,
                    21, "PWM Locked", 22, "MODBUS Com. Error", 23, "Current loop error", 24, "Slave Error", 25, Empty,
                    26, "Initialization error", 27, Empty, 28, "Safe torque off STO"),
    /*  37 */ MakeRow(ccBar, 0xFFFF, "Status", 40105, 1, 89),
    /*  38 */ MakeRow(ccBitList, 0x59FFFFFF, "Status", 40105, 40106, 35, 8060, Empty, 21, Empty, 7,
                    4, "Motor in position", 5, "Motor accelerating", 6, "Motor decelerating",
                    10, "Intermediate power DC voltage low", 14, "Supervision of position limits disabled",
                    19, "Mains AC voltage", 20, "Driver stage disabled"),
};
// Rows 36 and 38 above both decode register 35 but number their items differently. In the
// BitStrView row item 0 is "No Error" and item n stands for bit n - 1, so item 1, "Overload", is
// bit 0 and item 28 is bit 27. In the BitList row the value is the bit itself: 4, "Motor in
// position", is bit 4, as in "35:4  In position" of the output selectors. A text moved between the
// two needs its number changed by one. In row 12 the degree sign and "C" are separate literals
// because "\xB0C" would be read as one hex escape.
inline constexpr int StatusRowCount = static_cast<int>(std::size(ParamStatusList));
// The Vox402 unit keeps its copy in a TRows<39> and patches row 14, "Bus voltage", by number, so a
// row inserted above it would send that patch to the wrong row. It sets cells 10, 11 and 12:
// maximum, scale and decimals. Decimals are in 12 because the flags 0x202 contain neither 0x20000
// nor 0x80. "Process input" has 0x20202, so its offset of 13107 is in 12 and its decimals are in
// 13; at its scale that offset is worth 13107 * 0.00030518 = 4 mA.
static_assert(StatusRowCount == 39);

// The test panel: the two positions of the test run.
inline constexpr InitParamRow ParamTestList[] = {
    /*   0 */ MakeRow(ccPage, 0xFFFF, "DummyPage"),
    /*   1 */ MakeRow(ccEdit, 0xFFFF, "Position 1 (P1)", 3502, 49, Empty, "Counts", Empty, 0x2002, -67000000,
                    67000000, 1),
    /*   2 */ MakeRow(ccEdit, 0xFFFF, "Position 2 (P2)", 3503, 51, Empty, "Counts", Empty, 0x2002, -67000000,
                    67000000, 1),
};
// Registers 49 and 51 are also "Position 1 (P1)" and "Position 2 (P2)" on the "Registers" page,
// with the same limits of 67000000 either way, so both places edit the same values in the motor.
// The rows are not plain copies, though: they have their own caption ids, no collapse group, and
// flags of 0x2002 where the page has 0x2042.
inline constexpr int TestRowCount = static_cast<int>(std::size(ParamTestList));
// The "DummyPage" row is counted, so two positions make 3. The Vox402 unit holds its copy in a
// TRows<3>, so a position added here has to be followed up there as well.
static_assert(TestRowCount == 3);

} // namespace vx::Vox400
