// The Dul85's own rows whose cells are easy to get wrong, compared cell by cell.
#include "TellingRowKit.h"
#include "tables/FamilyTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx {
namespace {

using namespace vxtest;

// Builds cells 0 to 3, the part an entry has in common with its neighbours, from code, visibility,
// caption and caption id. An entry appends the cells from column 4 on with +, so its column
// numbers go on where these stop. A row without a caption id can't use it, as it would put a
// number in cell 3. The heading at page row 134 therefore spells out its cells.
TCells Dul85Head(int code, int visibility, std::string_view caption, int captionId)
{
    return {W(0, code), W(1, visibility), T(2, caption), W(3, captionId)};
}

// Gives the first row of family 17's page list. An entry below pairs it with a row number counted
// from 0, so a row inserted into the table moves the numbers of the entries after it.
const InitParamRow* Pages() { return FamilyParamLists(17)->Pages().FirstRow; }
const InitParamRow* Status() { return FamilyParamLists(17)->Status().FirstRow; }

// Lists the expected cells by column: W for a whole number, T for a text and R for a real. Limits
// are in register units and cell 11 turns them into the shown unit. Velocity limits of -300000 and
// 300000 times 0.01 make -3000 and 3000 RPM. The upper current limit of 1533 times
// 0.005870841487279843 makes 9 A RMS. A factor of exactly 1 stands as the whole number W(11, 1),
// while a broken factor needs R, because Int and Real are separate fields of a cell.
std::vector<TTellingRow> Dul85PageRows()
{
    // Rows 139, 140 and 142 to 144 share register 107 and divide its 32 bits without overlap: bits
    // 0 to 4, 8 to 15, 16 to 28, 5 to 7 and 29 to 31. For the number fields cell 13 is the first
    // bit, left out at 0, and cell 14 the width, so the limits are 31, 255 and 8191, one less than
    // 2 to the power 5, 8 and 13. The choice rows keep first bit and width in cells 7 and 8. Their
    // cell 10 must equal the number of items, as 8 does for three bits.
    return {
        {"MaxVelocityInHundredthsWithStepAndDecimals", Pages(), 3,
         Dul85Head(1, 0x6400FFEF, "Max velocity", 50018) +
             TCells{W(4, 5), W(5, 8015), T(6, "RPM"), T(7, "RPM/100"), W(8, 0x20C2), W(9, -300000), W(10, 300000),
                    R(11, 0.01), W(12, 10), W(13, 2)}},
        {"DisableErrorOnTravelLimitBit17", Pages(), 22,
         Dul85Head(7, 0x6800FFFF, "Disable error on travel limit", 50070) + TCells{W(5, 124), W(7, 17), W(8, 1)}},
        {"ZeroSearchModeWidth150", Pages(), 24,
         Dul85Head(10, 0x6900FFEF, "Zero search mode", 50097) + TCells{W(4, 50099), W(5, 42), W(8, 16), W(9, 150), W(10, 3)} +
             Items(11, {{0, "Disabled"}, {13, "Power up: Sensor type 1"}, {14, "Power up: Sensor type 2"}})},
        {"ZeroSearchCrawlVelocityWithoutStep", Pages(), 28,
         Dul85Head(1, 0x6900FFEF, "Zero search crawl velocity", 50348) +
             TCells{W(4, 242), W(5, 8700), T(6, "RPM"), T(7, "RPM/100"), W(8, 0x2042), W(9, -300000), W(10, 300000),
                    R(11, 0.01)}},
        {"ZeroSearchInput", Pages(), 56,
         Dul85Head(10, 0x6C00FFFF, "Zero search input", 50184) + TCells{W(4, 50185), W(5, 132), W(8, 8), W(9, 70), W(10, 9)} +
             Items(11, {{0, "Disabled"},
                        {1, "Input 1"},
                        {2, "Input 2"},
                        {4, "Input 3"},
                        {8, "Input 4"},
                        {16, "Input 5"},
                        {32, "Input 6"},
                        {64, "Input 7"},
                        {128, "Input 8"}})},
        {"ExternalEncoderWithoutHint", Pages(), 59,
         Dul85Head(10, 0x6C00FFFF, "External Encoder", 50196) +
             TCells{W(4, 50197), W(5, 124), W(7, 2), W(8, 2), W(9, 120), W(10, 3)} +
             Items(11, {{0, "Disabled"}, {1, "Quadrature"}, {2, "Puls/Direction"}})},
        {"InputFilterTime32Bit", Pages(), 68,
         Dul85Head(1, 0x6E00FFFF, "Input filter time", 50220) +
             TCells{W(4, 136), T(6, "ms"), T(7, "Unit"), W(8, 0x2042), W(9, 1), W(10, 100), W(11, 1)}},
        {"VelocityOne", Pages(), 88,
         Dul85Head(1, 0x7000FFFF, "Velocity 1 (V1)", 50244) +
             TCells{W(4, 65), T(6, "RPM"), T(7, "RPM/100"), W(8, 0x2042), W(9, -300000), W(10, 300000), R(11, 0.01)}},
        {"CurrentOneUpTo1533", Pages(), 103,
         Dul85Head(1, 0x7200FFFF, "Current 1 (T1)", 50258) +
             TCells{W(4, 77), T(6, "A RMS"), T(7, "Units"), W(8, 0x20C2), W(9, 42), W(10, 1533),
                    R(11, 0.005870841487279843), R(12, 0.25), W(13, 2)}},
        {"PdoHeading", Pages(), 130,
         Dul85Head(3, 0x78010000, "PDO22/PDO4(Beckhoff) Register setup", 50306) + TCells{W(4, 1)}},
        {"SpecialCommandHeadingWithoutCaptionId", Pages(), 134,
         {W(0, 3), W(1, 0xFFFF), T(2, "FastVox / Special command"), W(4, 1)}},
        {"NumberOfDataBitsFieldAtZero", Pages(), 139,
         Dul85Head(1, 0xFFFF, "Number of Data bits", 50313) +
             TCells{W(4, 107), T(6, "Bits"), T(7, "Bits"), W(8, 0x42042), W(9, 1), W(10, 31), W(11, 1), W(14, 5)}},
        {"ClockFrequencyField", Pages(), 140,
         Dul85Head(1, 0xFFFF, "Clock frequency", 50314) +
             TCells{W(4, 107), T(6, " x 10kHz"), T(7, " x 10kHz"), W(8, 0x42042), W(9, 1), W(10, 255), W(11, 1),
                    W(13, 8), W(14, 8)}},
        {"MaxSampleDeviationField", Pages(), 142,
         Dul85Head(1, 0xFFFF, "Max. sample deviation", 50345) +
             TCells{W(4, 107), T(6, "Counts"), T(7, "Counts"), W(8, 0x42042), W(9, 1), W(10, 8191), W(11, 1),
                    W(13, 16), W(14, 13)}},
        {"NumberOfSamplesWithoutGroupCaption", Pages(), 143,
         Dul85Head(10, 0xFFFF, "Number of Samples", 50346) + TCells{W(5, 107), W(7, 5), W(8, 3), W(9, 120), W(10, 8)} +
             Items(11, {{0, "1 Sample"},
                        {1, "2 Samples"},
                        {2, "4 Samples"},
                        {3, "8 Samples"},
                        {4, "16 Samples"},
                        {5, "32 Samples"},
                        {6, "64 Samples"},
                        {7, "128 Samples"}})},
        {"ReadRetriesWithoutGroupCaption", Pages(), 144,
         Dul85Head(10, 0xFFFF, "Read Retries", 50347) + TCells{W(5, 107), W(7, 29), W(8, 3), W(9, 120), W(10, 8)} +
             Items(11, {{0, "1 Retry"},
                        {1, "2 Retries"},
                        {2, "4 Retries"},
                        {3, "8 Retries"},
                        {4, "16 Retries"},
                        {5, "32 Retries"},
                        {6, "64 Retries"},
                        {7, "128 Retries"}})},
        {"DataConversion", Pages(), 145,
         Dul85Head(10, 0xFFFF, "Data Conversion", 50349) +
             TCells{W(4, 50350), W(5, 111), W(7, 8), W(8, 1), W(9, 120), W(10, 2)} +
             Items(11, {{0, "No Conversion"}, {1, "GRAY"}})},
        {"AcceptanceVoltageHalfVoltSteps", Pages(), 148,
         Dul85Head(1, 0x7700FFFF, "Acceptance voltage", 50339) +
             TCells{W(4, 139), W(5, 8070), T(6, "Volt"), T(7, "Units"), W(8, 0x130C2), W(10, 5708),
                    R(11, 0.008761904761904762), R(12, 0.5), W(13, 1)}},
    };
}

// The status panel's counterpart of the page rows, with row numbers counted from the first status
// row. It has its own list and its own suite because both lists have a row 3.
std::vector<TTellingRow> Dul85PanelRows()
{
    // The error list counts 16 choices in cell 10 but passes 15 items. Its first choice is given
    // by the text in cell 12 alone, and the items go on from cell 13. Error numbers 13 to 15 have
    // empty texts yet still count, since four bits hold the values 0 to 15.
    return {
        {"ActualVelocityKeepsItsAverageCount", Status(), 3,
         Dul85Head(1, 0xFFFF, "Actual velocity", 50902) +
             TCells{W(4, 12), T(6, "RPM"), W(8, 0x2), W(9, -300000), W(10, 300000), R(11, 0.01), W(12, 2), W(13, 2)}},
        {"AbsEncoderPositionHiddenInTheTable", Status(), 6,
         Dul85Head(1, 0, "Abs. Encoder position", 50905) + TCells{W(4, 46), T(6, "Counts"), W(8, 0x2), W(11, 1)}},
        {"ErrorListWithHintAndFourEncoderErrors", Status(), 23,
         Dul85Head(15, 0x7900FFFF, "Error List", 50927) +
             TCells{W(4, 50928), W(5, 35), W(6, 8146), W(8, 15), W(9, 255), W(10, 16), T(12, "No Error")} +
             Items(13, {{1, "General"},
                        {2, "Follow Error"},
                        {3, "Output driver"},
                        {4, "Position limit"},
                        {5, "Low bus voltage"},
                        {6, "Over voltage"},
                        {7, "Temperature too high"},
                        {8, "Internal error"},
                        {9, "Encoder lost position"},
                        {10, "Encoder reed error"},
                        {11, "Encoder COM error"},
                        {12, "External encoder error"},
                        {13, ""},
                        {14, ""},
                        {15, ""}})},
    };
}

// GoogleTest builds one test per entry and takes its name from TellingRowName. Names within a
// suite must be unique and made of letters, digits and underscores, or registration fails.
INSTANTIATE_TEST_SUITE_P(Dul85Pages, TellingRow, testing::ValuesIn(Dul85PageRows()), TellingRowName);
INSTANTIATE_TEST_SUITE_P(Dul85Panels, TellingRow, testing::ValuesIn(Dul85PanelRows()), TellingRowName);

} // namespace
} // namespace vx
