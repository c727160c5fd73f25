// The Edit row's number handling: reading the tail, the shown text per data kind, the entry
// checks and their statuses, the composition of byte and field entries, and the steps.
#include "params/EditModel.h"
#include "params/InitParam.h"
#include "platform/WindowMessages.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace vx;

namespace {

// An Edit row: register 10, the given flags, limits and scale, then the tail cells.
template <class... TTail>
InitParamRow EditRow(int flags, double minValue, double maxValue, double scale, TTail... tail)
{
    return MakeRow(1, 0xFFFF, "Value", 0, 10, 0, "RPM", "Cts", flags, minValue, maxValue, scale, tail...);
}

// Goes through ReadEditRow like a real row, so the model tests cover the reading of the tail too.
TEditModel ModelOf(const InitParamRow& row)
{
    return TEditModel(ReadEditRow(row));
}

} // namespace

// The tail has no fixed columns. Offset and increment come before the decimals, the average count
// or the field's shift and width after them, and a cell whose flag is missing takes no column. The
// decimals are therefore the first cell in a, the second in b and the third in c.
TEST(EditRowTail, OptionalCellsTakeTheNextColumnOnlyWhenFlagged)
{
    const TEditRow a = ReadEditRow(EditRow(0x101, 0, 10, 1.0, 2, 7));
    EXPECT_EQ(a.Decimals, 2);
    EXPECT_EQ(a.AverageCount, 7);

    const TEditRow b = ReadEditRow(EditRow(0x20C1, 0, 10, 1.0, 0.5, 1));
    EXPECT_EQ(b.Increment, 0.5);
    EXPECT_EQ(b.Decimals, 1);

    // Giving the cells in another order would shift every later one without an error, since they
    // are told apart by position only.
    const TEditRow c = ReadEditRow(EditRow(0x60082, 0, 10, 1.0, 3.5, 2.0, 1, 8, 4));
    EXPECT_EQ(c.Offset, 3.5);
    EXPECT_EQ(c.Increment, 2.0);
    EXPECT_EQ(c.Decimals, 1);
    EXPECT_EQ(c.FieldShift, 8);
    EXPECT_EQ(c.FieldWidth, 4);
}

// The match is exact, including case, and 0 means that there is no language text. The superscript
// two must be spelled as its two UTF-8 bytes.
TEST(EditRowTail, KnownUnitsHaveLanguageTexts)
{
    EXPECT_EQ(UnitTextId("RPM"), 150);
    EXPECT_EQ(UnitTextId("RPM/s\xC2\xB2"), 152);
    EXPECT_EQ(UnitTextId("Samples"), 157);
    EXPECT_EQ(UnitTextId("rpm"), 0);
    EXPECT_EQ(UnitTextId(""), 0);
}

// Name becomes part of the test's name, so it must be unique within the table and use only
// letters, digits and underscores.
struct TDisplayCase {
    const char* Name;
    InitParamRow Row;
    // The raw number as the motor reports it, before sign extension and scaling.
    std::int32_t Reported;
    std::optional<std::string> Shown;  // nothing: the label keeps its text
};

class EditDisplay : public testing::TestWithParam<TDisplayCase> {};

TEST_P(EditDisplay, ShowsTheReportedValue)
{
    const TDisplayCase& c = GetParam();
    TEditModel model = ModelOf(c.Row);
    // SetValue has to come first, as UpdateDisplay forms its text from the stored value. The model
    // is new in each case, so no earlier text or average plays a part.
    model.SetValue(c.Reported);
    EXPECT_EQ(model.UpdateDisplay(), c.Shown);
}

// Kinds 3, 4 and 5 divide by 4096, 256 and 65536: -384 / 256 = -1.5. Kinds 8, 16 and 32 cut out a
// part, so 0xF234 gives 0xF2 without its top bit, 0x72 = 114. The bit field shifts 0x1234CD56
// right by 8 and keeps 8 bits, 0xCD = 205. Halves round away from zero, -2.5 to -3. The offset
// counts in raw steps: -600 with 100 leaves a magnitude of 500, times 0.01 is 5.00. A kind 1 row
// is unsigned only if it is editable and its minimum is not negative.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EditDisplay,
    testing::Values(
        TDisplayCase{"SignedRowShowsFFFFAsMinusOne", EditRow(1, -1000, 1000, 1.0, 0), 0xFFFF, "-1"},
        TDisplayCase{"Kind2ShowsFFFFWhole", EditRow(2, -1000, 1000, 1.0, 0), 0xFFFF, "65535"},
        TDisplayCase{"UnsignedRowShowsSixteenBits", EditRow(1 | efEditable, 0, 65535, 1.0, 0), 0xFFFF, "65535"},
        TDisplayCase{"UnsignedRowShows40000", EditRow(1 | efEditable, 0, 65535, 1.0, 0), 40000, "40000"},
        // A display row's limits only matter for entry: its motor values keep their sign.
        TDisplayCase{"DisplayRowWithZeroLimitsKeepsTheSign", EditRow(1, 0, 0, 1.0, 0), 0xFF9C, "-100"},
        TDisplayCase{"ScaleRoundsHalfAway", EditRow(1, 0, 1000, 0.476837158203125, 0), 100, "48"},
        TDisplayCase{"NegativeScaledRoundsHalfAway", EditRow(1, -1000, 1000, 0.5, 0), -5, "-3"},
        TDisplayCase{"OneDecimalIsPadded", EditRow(1, 0, 1000, 0.1, 1), 5, " 0.5"},
        TDisplayCase{"TwoDecimals", EditRow(1, 0, 1000, 0.01, 2), 1234, "12.34"},
        TDisplayCase{"ThreeDecimalsLeaveTheLabel", EditRow(1, 0, 1000, 1.0, 3), 5, std::nullopt},
        TDisplayCase{"Fixed12", EditRow(3, -8, 8, 1.0, 0), 4096, "1.0000"},
        TDisplayCase{"Fixed8", EditRow(4, -100, 100, 1.0, 0), -384, "-1.5000"},
        TDisplayCase{"Fixed16", EditRow(5, -100, 100, 1.0, 0), 0x28000, "2.5000"},
        TDisplayCase{"HighByte", EditRow(8, 0, 255, 1.0, 0), 0x1234, "18"},
        TDisplayCase{"LowByte", EditRow(16, 0, 255, 1.0, 0), 0x1234, "52"},
        TDisplayCase{"HighSevenBits", EditRow(32, 0, 127, 1.0, 0), 0xF234, "114"},
        TDisplayCase{"Byte3", EditRow(2 | efByte3, 0, 255, 1.0, 0), 0x7B123456, "123"},
        TDisplayCase{"Byte2", EditRow(2 | efByte2, 0, 255, 1.0, 0), 0x7B123456, "18"},
        TDisplayCase{"BitField", EditRow(2 | efBitField, 0, 255, 1.0, 0, 8, 8), 0x1234CD56, "205"},
        TDisplayCase{"Absolute", EditRow(1 | efAbsolute, -1000, 1000, 1.0, 0), -42, "42"},
        TDisplayCase{"AbsoluteWithOneDecimal", EditRow(2 | efAbsolute, 0, 0, 0.1, 1), -4745, "474.5"},
        TDisplayCase{"AbsoluteWithOffsetAndTwoDecimals", EditRow(2 | efAbsolute | efOffset, 0, 0, 0.01, 100.0, 2), -600,
                     "5.00"},
        TDisplayCase{"UnknownKindShowsNothing", EditRow(7, 0, 10, 1.0, 0), 5, std::nullopt}),
    [](const testing::TestParamInfo<TDisplayCase>& info) { return std::string(info.param.Name); });

// Status, limit text and write are separate expectations, because an entry can raise a status and
// still be written, as the cases below the minimum do.
struct TEntryCase {
    const char* Name;
    InitParamRow Row;
    // Multiplies both limits, but only in a row with efLimitFactor.
    double LimitFactor;
    const char* Text;
    int Status;
    // The limit in shown units, filled for stBelowMin and stAboveMax and empty for the other
    // statuses.
    std::string LimitText;
    bool Write;
    std::int32_t Value;  // the raw value written
};

class EditEntry : public testing::TestWithParam<TEntryCase> {};

// The model starts at 777, a value that no accepted entry in the table produces. Finding it
// afterwards proves that a refused entry left the stored value alone.
TEST_P(EditEntry, ChecksAndComposes)
{
    const TEntryCase& c = GetParam();
    TEditModel model = ModelOf(c.Row);
    // Must precede Enter, which checks the entry against the factored limits.
    model.SetLimitFactor(c.LimitFactor);
    model.SetStoredValue(777);
    const TEntryResult result = model.Enter(c.Text);
    EXPECT_EQ(result.Status, c.Status);
    EXPECT_EQ(result.LimitText, c.LimitText);
    EXPECT_EQ(result.Write, c.Write);
    // The Value cell of a refused case is not looked at, so its 0 means nothing.
    EXPECT_EQ(model.Value(), c.Write ? c.Value : 777);
}

// The plain editable 16-bit row. The sign of its minimum decides between the range 0 to 65535 and
// the range -32768 to 32767.
constexpr int kEdit = 1 | efEditable;

// Row limits are raw and are compared in shown units: 65535 x 0.5 gives the 32767.5 of the scaled
// unsigned row. The factor comes before the scale: 3 x 1.1 = 3.3 raw shows as 1.3 after x 0.4, and
// the write rounds up to raw 4, since 3 would lie below the minimum. The tolerance is one
// millionth near small limits and grows with larger ones, so 4500.000002 passes a limit of 4500
// and 4500.00001 does not. Fixed-point entries are multiplied back, 1.5 x 4096 = 6144.
INSTANTIATE_TEST_SUITE_P(
    Limits, EditEntry,
    testing::Values(
        TEntryCase{"InRange", EditRow(kEdit, 0, 100, 1.0, 0), 1.0, "42", stClear, "", true, 42},
        TEntryCase{"ScaledEntry", EditRow(kEdit, 0, 1000, 0.5, 0), 1.0, "21", stClear, "", true, 42},
        TEntryCase{"BlanksAndPlusAreAccepted", EditRow(kEdit, 0, 100, 1.0, 0), 1.0, " +7 ", stClear, "", true, 7},
        TEntryCase{"OneMillionthBelowIsInside", EditRow(kEdit, 0, 100, 1.0, 0), 1.0, "-0.000001", stClear, "", true, 0},
        TEntryCase{"TwoMillionthsBelowIsBelow", EditRow(kEdit, 0, 100, 1.0, 0), 1.0, "-0.000002", stBelowMin, "0.0", true, 0},
        TEntryCase{"BelowWritesTheMinimum", EditRow(kEdit, 10, 100, 1.0, 0), 1.0, "3", stBelowMin, "10.0", true, 10},
        TEntryCase{"AboveWritesNothing", EditRow(kEdit, 0, 100, 1.0, 0), 1.0, "100.5", stAboveMax, "100.0", false, 0},
        TEntryCase{"OneMillionthAboveIsInside", EditRow(kEdit, 0, 100, 1.0, 0), 1.0, "100.000001", stClear, "", true, 100},
        TEntryCase{"ZeroRefused", EditRow(kEdit | efNoZero, -10, 100, 1.0, 0), 1.0, "0", stZeroNotAllowed, "", false, 0},
        TEntryCase{"ZeroAllowedWithoutTheFlag", EditRow(kEdit, -10, 100, 1.0, 0), 1.0, "0", stClear, "", true, 0},
        TEntryCase{"NotANumber", EditRow(kEdit, 0, 100, 1.0, 0), 1.0, "12a", stInvalidNumber, "", false, 0},
        TEntryCase{"CommaIsNoDecimalPoint", EditRow(kEdit, 0, 100, 1.0, 0), 1.0, "1,5", stInvalidNumber, "", false, 0},
        TEntryCase{"Empty", EditRow(kEdit, 0, 100, 1.0, 0), 1.0, "", stInvalidNumber, "", false, 0},
        TEntryCase{"ZeroScaleIsRefused", EditRow(kEdit, 0, 100, 0.0, 0), 1.0, "0", stInvalidNumber, "", false, 0},
        // The limit factor widens both limits; below the minimum the raised minimum is written.
        TEntryCase{"FactorRaisesTheLimits", EditRow(kEdit | efLimitFactor, 10, 100, 1.0, 0), 2.0, "150", stClear, "", true, 150},
        TEntryCase{"FactorAboveOneWritesTheRaisedMinimum", EditRow(kEdit | efLimitFactor, 10, 100, 1.0, 0), 2.0, "5", stBelowMin, "20.0", true, 20},
        TEntryCase{"FactorBelowOneStillWritesOneUnit", EditRow(kEdit | efLimitFactor, 1, 100, 1.0, 0), 0.5, "0.2", stBelowMin, "0.5", true, 1},
        TEntryCase{"AFactoredMinimumRoundsUpToTheNextRawStep", EditRow(kEdit | efLimitFactor, 3, 100, 0.4, 0), 1.1, "0", stBelowMin, "1.3", true, 4},
        TEntryCase{"AFactoredMinimumNeverRoundsToZero", EditRow(kEdit | efLimitFactor, 1, 100, 0.1, 0), 0.43, "0.001", stBelowMin, "0.0", true, 1},
        TEntryCase{"MinimumRoundsHalfAwayFromZero", EditRow(2 | efEditable, -12467.532467532466, 12467.532467532466, 0.3609375, 0), 1.0, "-4501", stBelowMin, "-4500.0", true, -12468},
        TEntryCase{"FactorIgnoredWithoutTheFlag", EditRow(kEdit, 10, 100, 1.0, 0), 2.0, "150", stAboveMax, "100.0", false, 0},
        // 16-bit rows are held to what the register can hold.
        TEntryCase{"UnsignedRowTakes40000", EditRow(kEdit, 0, 100000, 1.0, 0), 1.0, "40000", stClear, "", true, 40000},
        TEntryCase{"UnsignedRowRefuses100000", EditRow(kEdit, 0, 100000, 1.0, 0), 1.0, "100000", stAboveMax, "65535.0", false, 0},
        TEntryCase{"SignedRowRefuses40000", EditRow(kEdit, -100000, 100000, 1.0, 0), 1.0, "40000", stAboveMax, "32767.0", false, 0},
        TEntryCase{"SignedRowRaisesToItsMinimum", EditRow(kEdit, -100000, 100000, 1.0, 0), 1.0, "-40000", stBelowMin, "-32768.0", true, -32768},
        TEntryCase{"ScaledUnsignedRowLimit", EditRow(kEdit, 0, 1e9, 0.5, 0), 1.0, "40000", stAboveMax, "32767.5", false, 0},
        TEntryCase{"Kind2HasNoSixteenBitLimit", EditRow(2 | efEditable, 0, 100000, 1.0, 0), 1.0, "100000", stClear, "", true, 100000},
        // Beyond 32 bits a raw value would wrap to the other sign.
        TEntryCase{"Kind2RefusesMoreThan32Bits", EditRow(2 | efEditable | efLimitFactor, -2e9, 2e9, 1.0, 0), 4.0, "3000000000", stAboveMax, "2147483647.0", false, 0},
        TEntryCase{"Kind2RaisesToThe32BitMinimum", EditRow(2 | efEditable | efLimitFactor, -2e9, 2e9, 1.0, 0), 4.0, "-3000000000", stBelowMin, "-2147483648.0", true, INT32_MIN},
        TEntryCase{"Fixed12Entry", EditRow(3 | efEditable, -8, 8, 1.0, 0), 1.0, "1.5", stClear, "", true, 6144},
        TEntryCase{"Fixed12LimitTextHasFourDecimals", EditRow(3 | efEditable, -8, 8, 1.0, 0), 1.0, "9", stAboveMax, "7.9998", false, 0},
        // The tolerance grows with the limit: a motor's scale puts 4500 RPM a rounding error above it.
        TEntryCase{"TwoMillionthsAboveALargeLimitIsInside", EditRow(kEdit, -4500, 4500, 1.0, 0), 1.0, "4500.000002", stClear, "", true, 4500},
        TEntryCase{"TwoMillionthsBelowALargeLimitIsInside", EditRow(kEdit, -4500, 4500, 1.0, 0), 1.0, "-4500.000002", stClear, "", true, -4500},
        TEntryCase{"TenMillionthsAboveALargeLimitIsAbove", EditRow(kEdit, -4500, 4500, 1.0, 0), 1.0, "4500.00001", stAboveMax, "4500.0", false, 0},
        TEntryCase{"AShownStepAboveALargeLimitIsAbove", EditRow(kEdit, -4500, 4500, 1.0, 0), 1.0, "4501", stAboveMax, "4500.0", false, 0},
        TEntryCase{"TheMotorScaledLimitTakesItsRoundNumber", EditRow(2 | efEditable, -12780.001685234922, 12780.001685234922, 0.35211262950473404, 0), 1.0, "4500", stClear, "", true, 12780},
        TEntryCase{"TheToleranceNeverPassesThe32BitRange", EditRow(2 | efEditable, -3e9, 3e9, 1.0, 0), 1.0, "2147483647.4", stClear, "", true, INT32_MAX},
        TEntryCase{"AShownStepBeyondAHugeLimitIsBeyondIt", EditRow(2 | efEditable, -3e9, 3e9, 1.0, 0), 1.0, "2147483648", stAboveMax, "2147483647.0", false, 0},
        TEntryCase{"Fixed16Entry", EditRow(5 | efEditable, -8, 8, 1.0, 0), 1.0, "-0.25", stClear, "", true, -16384}),
    [](const testing::TestParamInfo<TEntryCase>& info) { return std::string(info.param.Name); });

// A part entry is merged into the stored value, so that value must have been loaded before. Here
// 86 is 0x56 and replaces 0x12, while 0x34 stays.
TEST(EditEntryParts, ByteEntryKeepsTheOtherByte)
{
    TEditModel model = ModelOf(EditRow(8 | efEditable, 0, 255, 1.0, 0));
    model.SetValue(0x1234);
    ASSERT_EQ(model.UpdateDisplay(), "18");
    const TEntryResult result = model.Enter("86");
    EXPECT_EQ(result.Status, stClear);
    EXPECT_EQ(model.Value(), 0x5634);
}

TEST(EditEntryParts, LowByteEntryKeepsTheHighByte)
{
    TEditModel model = ModelOf(EditRow(16 | efEditable, 0, 255, 1.0, 0));
    model.SetValue(0x1234);
    // 171 is 0xAB. No display was asked for before this entry, so the merge depends on the stored
    // value alone.
    model.Enter("171");
    EXPECT_EQ(model.Value(), 0x12AB);
}

// The field covers bits 8 to 15. The entry 1 becomes 0x0100 and replaces 0xCD00; a write without
// the merge would wipe the neighbours that share the register.
TEST(EditEntryParts, BitFieldEntryKeepsEveryOtherBit)
{
    TEditModel model = ModelOf(EditRow(2 | efEditable | efBitField, 0, 255, 1.0, 0, 8, 8));
    model.SetValue(0x1234CD56);
    ASSERT_EQ(model.UpdateDisplay(), "205");
    model.Enter("1");
    EXPECT_EQ(model.Value(), 0x12340156);
}

// Both rows are of kind 2, because these bytes lie above the low 16 bits. Byte 3 is bits 24 to 31
// and byte 2 is bits 16 to 23.
TEST(EditEntryParts, Byte3AndByte2EntriesKeepTheRest)
{
    TEditModel byte3 = ModelOf(EditRow(2 | efEditable | efByte3, 0, 255, 1.0, 0));
    byte3.SetValue(0x7B123456);
    byte3.Enter("1");
    EXPECT_EQ(byte3.Value(), 0x01123456);

    TEditModel byte2 = ModelOf(EditRow(2 | efEditable | efByte2, 0, 255, 1.0, 0));
    byte2.SetValue(0x7B123456);
    // 171 = 0xAB takes the place of 0x12, and the top byte 0x7B must survive along with the low
    // half.
    byte2.Enter("171");
    EXPECT_EQ(byte2.Value(), 0x7BAB3456);
}

// In 16 bits 40000 is stored as 40000 - 65536 = -25536. Code that reads Value() must not take it
// for the shown number: the display adds the 65536 back for an unsigned row.
TEST(EditValue, SixteenBitReportsAreSignExtendedAndThirtyTwoBitOnesKept)
{
    TEditModel narrow = ModelOf(EditRow(1 | efEditable, 0, 65535, 1.0, 0));
    narrow.SetValue(40000);
    EXPECT_EQ(narrow.Value(), -25536);  // the stored value stays as before; only the display is unsigned
    EXPECT_EQ(narrow.UpdateDisplay(), "40000");

    TEditModel wide = ModelOf(EditRow(2, 0, 65535, 1.0, 0));
    wide.SetValue(40000);
    EXPECT_EQ(wide.Value(), 40000);
    // The mask gives the width of the register value, 16 bits for kind 1 and 32 for kind 2.
    EXPECT_EQ(wide.Mask(), 0xFFFFFFFFu);
    EXPECT_EQ(narrow.Mask(), 0xFFFFu);
}

TEST(EditValue, UnitToggleShowsRawNumbers)
{
    TEditModel model = ModelOf(EditRow(1, 0, 1000, 0.5, 0));
    model.SetValue(100);
    EXPECT_EQ(model.UpdateDisplay(), "50");
    // Only the view changes: the stored 100 stays, and the scale of 0.5 is left out of the text.
    model.ToggleUnits();
    EXPECT_EQ(model.UpdateDisplay(), "100");
}

TEST(EditValue, RescaleTruncatesTowardZero)
{
    TEditModel model = ModelOf(EditRow(2, -1000, 1000, 1.0, 0));
    model.SetValue(-7);
    // -7 x 1.5 = -10.5 is cut to -10. Display rounding would give -11, so the two must not share a
    // helper.
    model.Rescale(1.5);
    EXPECT_EQ(model.Value(), -10);
}

// The buffer holds ten values. A report that is at least 6 away from the average replaces them
// all, so a real change shows at once, while smaller ones are smoothed.
TEST(EditAverage, AJumpOfSixRefillsAndAJumpOfFiveIsAveraged)
{
    TEditModel model = ModelOf(EditRow(1 | efAverage, 0, 1000, 1.0, 0, 10));
    model.SetValue(100);
    EXPECT_EQ(model.UpdateDisplay(), "100");  // the first value refills the zeroed buffer
    model.SetValue(100);
    EXPECT_EQ(model.UpdateDisplay(), "100");
    // Averaging this one in would give (9 x 100 + 106) / 10 = 100.6, shown as 101. The 106 proves
    // the refill.
    model.SetValue(106);
    EXPECT_EQ(model.UpdateDisplay(), "106");
    // The distance is exactly 5 from the refilled 106, the largest one in this test that is still
    // averaged.
    model.SetValue(111);
    EXPECT_EQ(model.UpdateDisplay(), "107");  // (9 x 106 + 111) / 10 = 106.5, averaged in
}

// Start and Expected are raw values, while the increment in the row counts in shown units.
struct TStepCase {
    const char* Name;
    InitParamRow Row;
    std::int32_t Start;
    bool Up;
    std::int32_t Expected;
    // Stands last with a default so that cases without a factor can leave it out.
    double LimitFactor = 1.0;
};

class EditStep : public testing::TestWithParam<TStepCase> {};

TEST_P(EditStep, StepsOnTheIncrementGrid)
{
    const TStepCase& c = GetParam();
    TEditModel model = ModelOf(c.Row);
    model.SetLimitFactor(c.LimitFactor);
    // SetStoredValue takes the raw value as it is. SetValue would sign-extend the start 65000 of
    // the unsigned row to -536.
    model.SetStoredValue(c.Start);
    // True means that the row can step, not that the value moved: a step held at a limit, such as
    // 440 to 440, returns true as well.
    ASSERT_TRUE(model.Step(c.Up));
    EXPECT_EQ(model.Value(), c.Expected);
}

// The start is cut down to a whole number of increments before one is added or taken away: 25 / 10
// counts as 2, so up gives 30 and down gives 10, not 20. With a scale of 0.5, raw 10 is shown as
// 5, steps to 6 and is stored as 12. Limits are applied last, 66000 becoming 65535. The limit
// factor only lowers the top for steps up, 1023 x 0.4301 = 440; it neither raises the top nor
// pulls a step down from 1000 to 440.
INSTANTIATE_TEST_SUITE_P(
    Steps, EditStep,
    testing::Values(
        TStepCase{"UpFromBetweenSteps", EditRow(kEdit | efUpDown, 0, 1000, 1.0, 10.0, 0), 25, true, 30},
        TStepCase{"DownFromBetweenSteps", EditRow(kEdit | efUpDown, 0, 1000, 1.0, 10.0, 0), 25, false, 10},
        TStepCase{"UpFromAStep", EditRow(kEdit | efUpDown, 0, 1000, 1.0, 10.0, 0), 30, true, 40},
        TStepCase{"DownBelowZero", EditRow(kEdit | efUpDown, -1000, 1000, 1.0, 10.0, 0), 0, false, -10},
        TStepCase{"ClampedToTheMaximum", EditRow(kEdit | efUpDown, 0, 35, 1.0, 10.0, 0), 30, true, 35},
        TStepCase{"ClampedToTheMinimum", EditRow(kEdit | efUpDown, 5, 35, 1.0, 10.0, 0), 10, false, 5},
        TStepCase{"ScaledStep", EditRow(kEdit | efUpDown, 0, 1000, 0.5, 1.0, 0), 10, true, 12},
        TStepCase{"FixedPointLimitsAreRaw", EditRow(3 | efEditable | efUpDown, 0, 1, 1.0, 1024.0, 0), 4096, true, 4096},
        TStepCase{"UnsignedRowStaysInSixteenBits", EditRow(kEdit | efUpDown, 0, 100000, 1.0, 1000.0, 0), 65000, true, 65535},
        // 1023 units times 40/93: the up button stops where the entry does.
        TStepCase{"UpKeepsToALimitFactorBelowOne", EditRow(kEdit | efUpDown | efLimitFactor, 0, 1023, 0.10889540566959924, 0.25, 2), 440, true, 440, 0.43010752688172044},
        TStepCase{"UpBelowTheNarrowedTopStepsOn", EditRow(kEdit | efUpDown | efLimitFactor, 0, 1023, 0.10889540566959924, 0.25, 2), 436, true, 439, 0.43010752688172044},
        TStepCase{"DownIgnoresTheLimitFactor", EditRow(kEdit | efUpDown | efLimitFactor, 0, 1023, 0.10889540566959924, 0.25, 2), 1000, false, 996, 0.43010752688172044},
        TStepCase{"FactorAboveOneStillStopsAtMaxValue", EditRow(kEdit | efUpDown | efLimitFactor, 0, 35, 1.0, 10.0, 0), 30, true, 35, 2.0},
        TStepCase{"FactorWithoutItsFlagPlaysNoPart", EditRow(kEdit | efUpDown, 0, 1023, 1.0, 10.0, 0), 440, true, 450, 0.43010752688172044}),
    [](const testing::TestParamInfo<TStepCase>& info) { return std::string(info.param.Name); });

// An increment of 0 has no grid to divide by, so Step gives up before it touches the value. This
// is the one case here where it returns false.
TEST(EditStepGuard, NoIncrementNoStep)
{
    TEditModel model = ModelOf(EditRow(kEdit | efUpDown, 0, 100, 1.0, 0.0, 0));
    model.SetStoredValue(5);
    EXPECT_FALSE(model.Step(true));
    EXPECT_EQ(model.Value(), 5);
}
