// The Dul85 lists, composed from the Dul75 rows and the rows in which the Dul85 differs: its
// 32-bit registers, velocities in hundredths of an RPM, accelerations in whole RPM/s², currents up
// to 1533 units, its own SSI set-up and its longer error list. The row notation is that of
// Dul75Rows.h; the group numbers are the Dul75's, so a collapsed group stays collapsed across a
// switch between the two families.
#include "tables/Dul85Table.h"

#include "tables/Dul75Rows.h"
#include "tables/RowRecipe.h"

namespace vx::Dul85 {

namespace {

using namespace RowRecipe;

// Page "Main"

constexpr InitParamRow ProfileRows[] = {
    /*   3 */ MakeRow(ccEdit, 0x6400FFEF, "Max velocity", 50018, 5, 8015, "RPM", "RPM/100", 0x20C2, -300000, 300000,
                    0.01, 10, 2),
    /*   4 */ MakeRow(ccEdit, 0x6400FFEF, "Start velocity", 50013, 13, Empty, "RPM", "RPM/100", 0x20C2, -300000,
                    300000, 0.01, 10, 2),
    /*   5 */ MakeRow(ccEdit, 0x6400FFEF, "Acceleration", 50019, 6, Empty, "RPM/s\xB2", "Units", 0x20C2, 1, 500000, 1,
                    1000),
};

// The factor turns register units into amperes: 1533 units are 9.0 A RMS and 511 units are 3.0 A.
// Running current starts at 42 units, about 0.25 A, while standby current may go down to a single
// unit. The three registers 7, 9 and 8 do not follow the row order, so take each number from its
// own row and not from its neighbour.
constexpr InitParamRow DriverRows[] = {
    /*   7 */ MakeRow(ccEdit, 0x6500FFFF, "Running Current", 50021, 7, Empty, "A RMS", "Units", 0x20C2, 42, 1533,
                    0.005870841487279843, 0.25, 2),
    /*   8 */ MakeRow(ccEdit, 0x6500FFFF, "Standby Current", 50022, 9, Empty, "A RMS", "Units", 0x20C2, 1, 1533,
                    0.005870841487279843, 0.25, 2),
    /*   9 */ MakeRow(ccEdit, 0x6500FFFF, "Standby time", 50023, 8, Empty, "ms", Empty, 0x20C2, 1, 10000, 1, 100),
};

// Input is register 15 and Output is register 14, so the rows run against the register order. The
// range is symmetric and leaves out -2147483648, whose negation does not fit in 32 bits; each
// permitted value can therefore change sign without overflow.
constexpr InitParamRow GearRows[] = {
    /*  11 */ MakeRow(ccEdit, 0x66000008, "Input", 50040, 15, Empty, "Pulses", Empty, 0x2042, -2147483647,
                    2147483647, 1),
    /*  12 */ MakeRow(ccEdit, 0x66000008, "Output", 50041, 14, Empty, "Pulses", Empty, 0x2042, -2147483647,
                    2147483647, 1),
};

// Row 22 is a bit that only the 32-bit register 124 has.
constexpr InitParamRow ErrorHandlingRows[] = {
    /*  20 */ MakeRow(ccEdit, 0x6800FFFF, "Error deceleration", 50069, 32, Empty, "RPM/s\xB2", "Units", 0x2042, 1,
                    500000, 1),
    /*  21 */ MakeRow(ccEdit, 0x6800FFFF, "Min bus voltage", 50122, 98, Empty, "Volts", "Units", 0x2042, Empty, 4095,
                    0.026525030525030528),
    /*  22 */ MakeRow(ccCheckBox, 0x6800FFFF, "Disable error on travel limit", 50070, Empty, 124, Empty, 17, 1),
};

// The 3 before the pairs is the number of items and must change with them. Each item carries its
// own register value, because the values are not consecutive: the second item stands for 13, not
// for its position 1.
constexpr InitParamRow ZeroSearchModeRow[] = {
    /*  24 */ MakeRow(ccCombo, 0x6900FFEF, "Zero search mode", 50097, 50099, 42, Empty, Empty, 16, 150, 3,
                    0, "Disabled", 13, "Power up: Sensor type 1", 14, "Power up: Sensor type 2"),
};

// These two rows take the place of the single Dul75 row 26, which moves the rows after them one
// place further. The limits are in hundredths of an RPM, so 300000 with the factor 0.01 is 3000
// RPM in either direction. Hint 8015 comes from the small servo's texts and 8700 from the Dul85's
// own.
constexpr InitParamRow ZeroSearchVelocityRows[] = {
    /*  27 */ MakeRow(ccEdit, 0x6900FFEF, "Zero search velocity", 50119, 40, 8015, "RPM", "RPM/100", 0x2842, -300000,
                    300000, 0.01),
    /*  28 */ MakeRow(ccEdit, 0x6900FFEF, "Zero search crawl velocity", 50348, 242, 8700, "RPM", "RPM/100", 0x2042,
                    -300000, 300000, 0.01),
};

// The factor is 1, so the values shown are the register values themselves. The hints 8109, 8108
// and 8107 run downwards because they follow the rows; only the hint table itself needs ascending
// ids. A retry count of zero leaves AutoCorrection off, as hint 8108 tells the user.
constexpr InitParamRow AutocorrectionRows[] = {
    /*  30 */ MakeRow(ccEdit, 0x6A00000C, "In position window", 50035, 33, 8109, "Counts", Empty, 0x2042, Empty,
                    32767, 1),
    /*  31 */ MakeRow(ccEdit, 0x6A00000C, "Max number of retries", 50025, 34, 8108, "Counts", Empty, 0x2042, Empty,
                    100, 1),
    /*  32 */ MakeRow(ccEdit, 0x6A00000C, "Settling time between retries", 50026, 110, 8107, "ms", Empty, 0x2042,
                    Empty, 32767, 1),
};

// The range 1 to 254 leaves out both 0 and 255, unlike the Group Id row, which goes up to 255.
// This is the last row of the Main page, at index 35 in place of the Dul75's 33.
constexpr InitParamRow MotorAddressRow[] = {
    /*  35 */ MakeRow(ccEdit, 0xFFFF, "Motor address", 50128, 150, Empty, Empty, Empty, 0x2042, 1, 254, 1),
};

// Page "I/O Setup"

constexpr InitParamRow ZeroSearchInputRow[] = {
    /*  56 */ MakeRow(ccCombo, 0x6C00FFFF, "Zero search input", 50184, 50185, 132, Empty, Empty, 8, 70, 9,
                    0, "Disabled", 1, "Input 1", 2, "Input 2", 4, "Input 3", 8, "Input 4", 16, "Input 5",
                    32, "Input 6", 64, "Input 7", 128, "Input 8"),
};

// The cells 2, 2 are the field's shift and width, so the choice sits in bits 2 and 3 of register
// 124: Quadrature is 1 << 2 = 4 and Puls/Direction is 2 << 2 = 8. The travel limit check box uses
// bit 17 of the same register, so the two settings have to be changed without disturbing each
// other's bits.
constexpr InitParamRow ExternalEncoderRow[] = {
    /*  59 */ MakeRow(ccCombo, 0x6C00FFFF, "External Encoder", 50196, 50197, 124, Empty, 2, 2, 120, 3, 0, "Disabled",
                    1, "Quadrature", 2, "Puls/Direction"),
};

// With the factor 1 a register unit is one millisecond, and the range starts at 1, so a filter
// time of zero cannot be entered within the limits.
constexpr InitParamRow InputFilterTimeRow[] = {
    /*  68 */ MakeRow(ccEdit, 0x6E00FFFF, "Input filter time", 50220, 136, Empty, "ms", "Unit", 0x2042, 1, 100, 1),
};

// Page "Registers"

constexpr InitParamRow VelocityRows[] = {
    /*  88 */ MakeRow(ccEdit, 0x7000FFFF, "Velocity 1 (V1)", 50244, 65, Empty, "RPM", "RPM/100", 0x2042, -300000,
                    300000, 0.01),
    /*  89 */ MakeRow(ccEdit, 0x7000FFFF, "Velocity 2 (V2)", 50245, 66, Empty, "RPM", "RPM/100", 0x2042, -300000,
                    300000, 0.01),
    /*  90 */ MakeRow(ccEdit, 0x7000FFFF, "Velocity 3 (V3)", 50246, 67, Empty, "RPM", "RPM/100", 0x2042, -300000,
                    300000, 0.01),
    /*  91 */ MakeRow(ccEdit, 0x7000FFFF, "Velocity 4 (V4)", 50247, 68, Empty, "RPM", "RPM/100", 0x2042, -300000,
                    300000, 0.01),
    /*  92 */ MakeRow(ccEdit, 0x7000FFFF, "Velocity 5 (V5)", 50248, 69, Empty, "RPM", "RPM/100", 0x2042, -300000,
                    300000, 0.01),
    /*  93 */ MakeRow(ccEdit, 0x7000FFFF, "Velocity 6 (V6)", 50249, 70, Empty, "RPM", "RPM/100", 0x2042, -300000,
                    300000, 0.01),
    /*  94 */ MakeRow(ccEdit, 0x7000FFFF, "Velocity 7 (V7)", 50250, 71, Empty, "RPM", "RPM/100", 0x2042, -300000,
                    300000, 0.01),
    /*  95 */ MakeRow(ccEdit, 0x7000FFFF, "Velocity 8 (V8)", 50251, 72, Empty, "RPM", "RPM/100", 0x2042, -300000,
                    300000, 0.01),
};

// The registers 73 to 76 hold whole RPM/s², so the factor is 1 and the upper limit 500000 reads
// the same in either unit. The \xB2 is the superscript two in Windows-1252. It ends its literal,
// so no following character can be taken into the hex escape.
constexpr InitParamRow AccelerationRows[] = {
    /*  98 */ MakeRow(ccEdit, 0x7100FFFF, "Acceleration 1 (A1)", 50253, 73, Empty, "RPM/s\xB2", "Cts/Smp\xB2", 0x2042,
                    1, 500000, 1),
    /*  99 */ MakeRow(ccEdit, 0x7100FFFF, "Acceleration 2 (A2)", 50254, 74, Empty, "RPM/s\xB2", "Cts/Smp\xB2", 0x2042,
                    1, 500000, 1),
    /* 100 */ MakeRow(ccEdit, 0x7100FFFF, "Acceleration 3 (A3)", 50255, 75, Empty, "RPM/s\xB2", "Cts/Smp\xB2", 0x2042,
                    1, 500000, 1),
    /* 101 */ MakeRow(ccEdit, 0x7100FFFF, "Acceleration 4 (A4)", 50256, 76, Empty, "RPM/s\xB2", "Cts/Smp\xB2", 0x2042,
                    1, 500000, 1),
};

// These use the limits and factor of the running current on the Main page, 42 to 1533 units or
// about 0.25 to 9.0 A RMS. Keep the factors equal, or the same register value would read as
// different currents on the two pages.
constexpr InitParamRow CurrentRows[] = {
    /* 103 */ MakeRow(ccEdit, 0x7200FFFF, "Current 1 (T1)", 50258, 77, Empty, "A RMS", "Units", 0x20C2, 42, 1533,
                    0.005870841487279843, 0.25, 2),
    /* 104 */ MakeRow(ccEdit, 0x7200FFFF, "Current 2 (T2)", 50259, 78, Empty, "A RMS", "Units", 0x20C2, 42, 1533,
                    0.005870841487279843, 0.25, 2),
    /* 105 */ MakeRow(ccEdit, 0x7200FFFF, "Current 3 (T3)", 50260, 79, Empty, "A RMS", "Units", 0x20C2, 42, 1533,
                    0.005870841487279843, 0.25, 2),
    /* 106 */ MakeRow(ccEdit, 0x7200FFFF, "Current 4 (T4)", 50261, 80, Empty, "A RMS", "Units", 0x20C2, 42, 1533,
                    0.005870841487279843, 0.25, 2),
};

// Page "Advanced"

constexpr InitParamRow CommunicationRows[] = {
    /* 122 */ MakeRow(ccEdit, 0x7700FFFF, "Group Id", 50281, 149, Empty, Empty, Empty, 0x2042, Empty, 255, 1),
    /* 123 */ MakeRow(ccEdit, 0x7700FFFF, "Transmit Delay", 50282, 147, Empty, "bits", Empty, 0x2042, 1, 255, 1),
};

// A one-row array, because Compose takes its input as spans and the rows on either side come from
// the Dul75 list. It replaces the Dul75 row 124 at index 126.
constexpr InitParamRow CanOpenNodeIdRow[] = {
    /* 126 */ MakeRow(ccEdit, 0x78010000, "CanOpen Node ID", 50293, 166, Empty, Empty, Empty, 0x2042, Empty, 255, 1),
};

// The bar heads the two edits below it, so the three rows must stay together and in this order.
// Both edits share hint 8132 from the Dul75 texts, which explains how the Beckhoff choice decides
// between TxPDO4 and TxPDO22. What is entered is the number of a register to transmit, 1 to 255,
// not that register's content.
constexpr InitParamRow PdoRegisterRows[] = {
    /* 130 */ MakeRow(ccBar, 0x78010000, "PDO22/PDO4(Beckhoff) Register setup", 50306, 1),
    /* 131 */ MakeRow(ccEdit, 0x78010000, "32-bit Register", 50307, 133, 8132, Empty, Empty, 0x2042, 1, 255, 1),
    /* 132 */ MakeRow(ccEdit, 0x78010000, "16-bit Register", 50308, 134, 8132, Empty, Empty, 0x2042, 1, 255, 1),
};

// The edit writes register 24 and accepts values up to 2048. Its flags are 0x2002, where the
// register edits around it have 0x2042, so do not fill this row by copying a neighbour's cells.
constexpr InitParamRow SpecialCommandRows[] = {
    /* 134 */ MakeRow(ccBar, 0xFFFF, "FastVox / Special command", Empty, 1),
    /* 135 */ MakeRow(ccEdit, 0xFFFF, "Command", 50309, 24, Empty, Empty, Empty, 0x2002, Empty, 2048, 1),
};

// The fields of registers 107 and 111. The bit-field Edits hold Decimals 0, then FieldShift and
// FieldWidth.
constexpr InitParamRow SsiSetupRows[] = {
    /* 139 */ MakeRow(ccEdit, 0xFFFF, "Number of Data bits", 50313, 107, Empty, "Bits", "Bits", 0x42042, 1, 31, 1,
                    Empty, Empty, 5),
    /* 140 */ MakeRow(ccEdit, 0xFFFF, "Clock frequency", 50314, 107, Empty, " x 10kHz", " x 10kHz", 0x42042, 1, 255,
                    1, Empty, 8, 8),
    /* 141 */ MakeRow(ccEdit, 0xFFFF, "Prepare time (Clk to Data)", 50315, 111, Empty, "uS", "uS", 0x2050, 1, 255, 1),
    /* 142 */ MakeRow(ccEdit, 0xFFFF, "Max. sample deviation", 50345, 107, Empty, "Counts", "Counts", 0x42042, 1,
                    8191, 1, Empty, 16, 13),
    /* 143 */ MakeRow(ccCombo, 0xFFFF, "Number of Samples", 50346, Empty, 107, Empty, 5, 3, 120, 8, 0, "1 Sample",
                    1, "2 Samples", 2, "4 Samples", 3, "8 Samples", 4, "16 Samples", 5, "32 Samples",
                    6, "64 Samples", 7, "128 Samples"),
    /* 144 */ MakeRow(ccCombo, 0xFFFF, "Read Retries", 50347, Empty, 107, Empty, 29, 3, 120, 8, 0, "1 Retry",
                    1, "2 Retries", 2, "4 Retries", 3, "8 Retries", 4, "16 Retries", 5, "32 Retries",
                    6, "64 Retries", 7, "128 Retries"),
    /* 145 */ MakeRow(ccCombo, 0xFFFF, "Data Conversion", 50349, 50350, 111, Empty, 8, 1, 120, 2, 0, "No Conversion",
                    1, "GRAY"),
};

// Both voltages use the same factor, so they can be compared directly: 2283 units are about 20 V
// and the limit of 5708 is about 50 V. The count goes from 30 to 65535, the largest unsigned
// 16-bit value. These three rows stand in for four Dul75 rows, 142 to 145, which reduces the
// offset of the rows after them from 5 to 4.
constexpr InitParamRow PositionBackupRows[] = {
    /* 147 */ MakeRow(ccEdit, 0x7700FFFF, "Acceptance Count", 50338, 140, 8072, "Times", Empty, 0x2042, 30, 65535, 1),
    /* 148 */ MakeRow(ccEdit, 0x7700FFFF, "Acceptance voltage", 50339, 139, 8070, "Volt", "Units", 0x130C2, Empty,
                    5708, 0.008761904761904762, 0.5, 1),
    /* 149 */ MakeRow(ccEdit, 0x7700FFFF, "Save voltage", 50340, 141, 8074, "Volt", "Units", 0x130C2, Empty, 5708,
                    0.008761904761904762, 0.5, 1),
};

// The status panel

// Cell 13 holds an average count that its flags leave unused.
constexpr InitParamRow ActualVelocityRow[] = {
    /*   3 */ MakeRow(ccEdit, 0xFFFF, "Actual velocity", 50902, 12, Empty, "RPM", Empty, 0x2, -300000, 300000, 0.01, 2,
                    2),
};

// Shown by the identity refresh unless the encoder is the absolute multiturn one.
constexpr InitParamRow AbsEncoderPositionRow[] = {
    /*   6 */ MakeRow(ccEdit, 0, "Abs. Encoder position", 50905, 46, Empty, "Counts", Empty, 0x2, Empty, Empty, 1),
};

constexpr InitParamRow BusVoltageAndTemperatureRows[] = {
    /*  11 */ MakeRow(ccEdit, 0xFFFF, "Bus voltage (P+)", 50916, 97, Empty, "Volts", "Units", 0x2, Empty, Empty,
                    0.026525030525030528),
    /*  12 */ MakeRow(ccEdit, 0xFFFF, "Temperature", 50917, 26, Empty, "\xB0" "C", "Units", 0x2, Empty, Empty, 2.27),
};

// The factor is 5 / 4095, so a full 12-bit reading of 4095 is 5 V and 2048 is about 2.5 V.
// Register 89 supplies the unfiltered values and 81 the filtered ones. Both rows use hint 8098,
// which describes how a click on a lamp selects the input whose voltage is shown.
constexpr InitParamRow AnalogInputRows[] = {
    /*  14 */ MakeRow(ccInfo, 0, "Analog inputs", 50919, 89, 8098, 1, 0.001221001221001221),
    /*  15 */ MakeRow(ccInfo, 0, "Filtered Analog inputs", 50920, 81, 8098, 1, 0.001221001221001221),
};

// The register counts over 16 ms, and 1000 / 16 = 62.5 turns that into counts per second: a
// reading of 16 is 1000 counts/s.
constexpr InitParamRow ExternalEncoderVelocityRow[] = {
    /*  21 */ MakeRow(ccEdit, 0xFFFF, "External Encoder Velocity", 50925, 172, Empty, "Counts/s", "Cnts/16ms", 0x2,
                    -100000, 100000, 62.5),
};

// Item 0 keeps its value cell empty; the items 13 to 15 have no text.
constexpr InitParamRow ErrorListRow[] = {
    /*  23 */ MakeRow(ccBitStrView, 0x7900FFFF, "Error List", 50927, 50928, 35, 8146, Empty, 15, 255, 16,
                    Empty, "No Error", 1, "General", 2, "Follow Error", 3, "Output driver", 4, "Position limit",
                    5, "Low bus voltage", 6, "Over voltage", 7, "Temperature too high", 8, "Internal error",
                    9, "Encoder lost position", 10, "Encoder reed error", 11, "Encoder COM error",
                    12, "External encoder error", 13, Empty, 14, Empty, 15),
};

// Names a run of Dul75 page rows by its Dul75 indexes, both ends included: (0, 2) gives three rows
// and (6, 6) gives one. The indexes are those of the source list, not the places the rows take in
// the composed list. A reversed or too large range throws during constant evaluation and so stops
// the build.
constexpr TSpan Dul75PageRows(std::size_t first, std::size_t last)
{
    // The qualifier is needed to reach the Dul75 array. The list of the same name in this unit is
    // a std::array, which RowsOf does not accept, since it takes the row count from a plain array
    // type.
    return RowsOf(Dul75::ParamPageList, first, last);
}

// The same for the status list. Its rows keep their index in the composed list, so here a source
// index is also the target index.
constexpr TSpan Dul75StatusRows(std::size_t first, std::size_t last)
{
    return RowsOf(Dul75::ParamStatusList, first, last);
}

// Compose copies the spans in the order given, so the position of a line decides the index of its
// rows. An own array replaces the Dul75 indexes skipped between the spans around it: after (13,
// 19) the three error rows replace 20 and 21, so Dul75 row 22 lands at 23. A wrong total stops the
// build, but a wrong choice of rows with the right total does not. After a row is added to or
// removed from the Dul75 list, check each later range here and the index comments of the own rows.
constinit const TRows<158> ParamPageList = Compose<158>({
    // Main: 0 to 35
    Dul75PageRows(0, 2),
    OwnRows(ProfileRows),
    Dul75PageRows(6, 6),
    OwnRows(DriverRows),
    Dul75PageRows(10, 10),
    OwnRows(GearRows),
    Dul75PageRows(13, 19),
    OwnRows(ErrorHandlingRows),
    Dul75PageRows(22, 22),
    OwnRows(ZeroSearchModeRow),
    Dul75PageRows(24, 25),
    OwnRows(ZeroSearchVelocityRows),
    Dul75PageRows(27, 27),
    OwnRows(AutocorrectionRows),
    Dul75PageRows(31, 32),
    OwnRows(MotorAddressRow),
    // I/O Setup: 36 to 76, each the Dul75 row + 2
    Dul75PageRows(34, 53),
    OwnRows(ZeroSearchInputRow),
    Dul75PageRows(55, 56),
    OwnRows(ExternalEncoderRow),
    Dul75PageRows(58, 65),
    OwnRows(InputFilterTimeRow),
    Dul75PageRows(67, 74),
    // Registers: 77 to 106
    Dul75PageRows(75, 85),
    OwnRows(VelocityRows),
    Dul75PageRows(94, 95),
    OwnRows(AccelerationRows),
    Dul75PageRows(100, 100),
    OwnRows(CurrentRows),
    // Advanced: 107 to 157; the Dul75's "Analog Input Selection" has no counterpart
    Dul75PageRows(105, 119),
    OwnRows(CommunicationRows),
    Dul75PageRows(122, 123),
    OwnRows(CanOpenNodeIdRow),
    Dul75PageRows(125, 127),
    OwnRows(PdoRegisterRows),
    Dul75PageRows(131, 131),
    OwnRows(SpecialCommandRows),
    Dul75PageRows(134, 136),
    OwnRows(SsiSetupRows),
    Dul75PageRows(141, 141),
    OwnRows(PositionBackupRows),
    Dul75PageRows(146, 153),
});

// Each own row replaces the Dul75 row of the same index, so nothing moves: 3, 6, 11, 12, 14, 15,
// 21 and 23 are the Dul85's, the other 18 are copied. Keep the gaps between the ranges as wide as
// the arrays placed in them, or the later rows shift.
constinit const TRows<26> ParamStatusList = Compose<26>({
    Dul75StatusRows(0, 2),
    OwnRows(ActualVelocityRow),
    Dul75StatusRows(4, 5),
    OwnRows(AbsEncoderPositionRow),
    Dul75StatusRows(7, 10),
    OwnRows(BusVoltageAndTemperatureRows),
    Dul75StatusRows(13, 13),
    OwnRows(AnalogInputRows),
    Dul75StatusRows(16, 20),
    OwnRows(ExternalEncoderVelocityRow),
    Dul75StatusRows(22, 22),
    OwnRows(ErrorListRow),
    Dul75StatusRows(24, 25),
});

} // namespace

// The test list is the Dul75's, row for row.
constinit const ParamListDirectory ParamLists{{
    ListOf(ParamPageList),
    ListOf(ParamStatusList),
    vx::ListOf(Dul75::ParamTestList),
}};

} // namespace vx::Dul85
