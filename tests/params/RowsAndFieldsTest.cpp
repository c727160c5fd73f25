// Descriptor rows as constant data, bit-field masks and merges, the index-to-value table and
// the item lists of the bit kinds.
#include "params/BitField.h"
#include "params/Index2Value.h"
#include "params/InitParam.h"
#include "params/ItemList.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <map>

using namespace vx;

namespace {

// MakeRow fills cells from 0 in argument order, so the control code is cell 0, the caption cell 2,
// and -100.5, 65535 and 0.25 are cells 9, 10 and 11, which the tests below read by number.
constexpr InitParamRow kConstantRow = MakeRow(1, 0xFFFF, "Speed \xB2", 12, 5, 8001, "RPM", "", 0x2041, -100.5, 65535, 0.25, 2);
constexpr InitParamRow kRows[] = {MakeRow(9, 0, "Page", 0, 1), kConstantRow};
// Two filled lists and an empty third. Both filled ones point at kRows, so Pages and Status can be
// checked against the same array.
constexpr ParamListDirectory kDirectory{{ListOf(kRows), ListOf(kRows), TParamList{}}};

// These hold at compile time: if a row or the directory stopped being a constant expression, the
// build would fail rather than a test.
static_assert(kConstantRow[colControlCode].Int == 1);
static_assert(kDirectory.Pages().RowCount == 2 && kDirectory.Status().FirstRow == kRows);

} // namespace

TEST(InitParamCells, WholeNumbersFillBothFieldsAndFractionsOnlyTheReal)
{
    // A whole number is readable from either field. A fraction leaves Int at 0 instead of
    // truncating, so -100.5 does not turn up as -100.
    EXPECT_EQ(kConstantRow[10].Int, 65535);
    EXPECT_EQ(kConstantRow[10].Real, 65535.0);
    EXPECT_EQ(kConstantRow[9].Int, 0);
    EXPECT_EQ(kConstantRow[9].Real, -100.5);
    EXPECT_EQ(kConstantRow[11].Int, 0);
    EXPECT_EQ(kConstantRow[11].Real, 0.25);
    // What counts is whether the value is whole, not the C++ type: the double 9.0 fills Int too.
    // The unsigned 0xFFFFFFFF wraps to -1 in Int, while Real keeps 4294967295.
    EXPECT_EQ(InitParam(9.0).Int, 9);
    EXPECT_EQ(InitParam(0xFFFFFFFFu).Int, -1);
    EXPECT_EQ(InitParam(0xFFFFFFFFu).Real, 4294967295.0);
    EXPECT_EQ(InitParam(1e12).Int, 0);  // too large for the int field
    EXPECT_EQ(kConstantRow[2].Text, "Speed \xB2");
    // Cells past the last argument of MakeRow read as empty text and 0, as far as cell 69.
    EXPECT_TRUE(kConstantRow[40].Text.empty());
    EXPECT_EQ(kConstantRow[69].Int, 0);
}

TEST(InitParamCells, VisibilityOverrideAboveZeroWins)
{
    // A plain cell is taken as it is and a positive override replaces it. The override -5 gives 0,
    // not its bit pattern 0xFFFFFFFB.
    EXPECT_EQ(RowVisibility(MakeRow(1, 0x0200FFFF)), 0x0200FFFFu);
    EXPECT_EQ(RowVisibility(MakeRow(1, InitParam(TCellOverride{0x1234}))), 0x1234u);
    EXPECT_EQ(RowVisibility(MakeRow(1, InitParam(TCellOverride{-5}))), 0u);
    int target = 0;
    // A cell can also carry a pointer to a variable; here it is the eleventh argument, hence cell
    // 10, and it must come back as the same address.
    EXPECT_EQ(MakeRow(14, 0, "", 0, 0, 5, 0, 0, 8, 1, TCellRef{&target})[10].Ref, &target);
}

TEST(InitParamCells, OnlyKnownCodesMakeControlsAndOnlyRegisterKindsHaveRegisters)
{
    for (int code : {0, 2, 11, 12, 26, 99, -1})
        EXPECT_FALSE(MakesControl(code)) << code;
    // Of the codes 1 to 25 only 2, 11 and 12 make no control. The loop above covers those gaps and
    // values on both sides of the range.
    for (int code = 1; code <= 25; ++code)
        if (code != 2 && code != 11 && code != 12) {
            EXPECT_TRUE(MakesControl(code)) << code;
        }
    EXPECT_FALSE(HasRegister(ccBar));
    EXPECT_FALSE(HasRegister(ccBar2));
    EXPECT_FALSE(HasRegister(ccPage));
    EXPECT_TRUE(HasRegister(ccLabel));
    EXPECT_TRUE(HasRegister(ccInfo));
    EXPECT_TRUE(HasRegister(ccCombo3));
}

struct TMaskCase {
    int Shift, Width;
    std::uint32_t Mask;
};

class FieldMasks : public testing::TestWithParam<TMaskCase> {};

TEST_P(FieldMasks, CoverWidthBitsAtShift)
{
    EXPECT_EQ(FieldMask(GetParam().Shift, GetParam().Width), GetParam().Mask);
}

// Width 2 at shift 3 gives binary 11 moved up three places, 0x18. Width 0 means all bits from the
// shift upwards, so shift 4 gives 0xFFFFFFF0. A shift outside 0 to 31 gives an empty mask.
INSTANTIATE_TEST_SUITE_P(Fields, FieldMasks,
                         testing::Values(TMaskCase{3, 2, 0x18}, TMaskCase{0, 0, 0xFFFFFFFF}, TMaskCase{0, 32, 0xFFFFFFFF},
                                         TMaskCase{4, 0, 0xFFFFFFF0}, TMaskCase{31, 1, 0x80000000},
                                         TMaskCase{0, 16, 0xFFFF}, TMaskCase{8, 8, 0xFF00}, TMaskCase{32, 1, 0},
                                         TMaskCase{-1, 4, 0}));

TEST(FieldValues, MergeKeepsOwnBitsOutsideTheMask)
{
    // Mask 0x18 covers bits 3 and 4. Only these come from the second argument: 0xFFFF sets them
    // and turns 0x0F00 into 0x0F18, and 0 clears them again.
    EXPECT_EQ(MergeUnderMask(0x0F00, 0xFFFF, 0x18), 0x0F18);
    EXPECT_EQ(MergeUnderMask(0x0F18, 0x0000, 0x18), 0x0F00);
    EXPECT_EQ(FieldValueOf(0x7FFF, 0x18, 3), 3u);
    // The top bit has to be shifted down as unsigned. An arithmetic shift would copy the sign and
    // give 0xFFFFFFFF instead of 1.
    EXPECT_EQ(FieldValueOf(static_cast<std::int32_t>(0x80000000u), 0x80000000u, 31), 1u);
    EXPECT_EQ(FieldValueOf(-1, 0xFFFFFFFFu, 0), 0xFFFFFFFFu);
    EXPECT_EQ(PlaceField(2, 4), 32);
    EXPECT_EQ(SignExtend16(0xFFFF), -1);
    // Bits above the low 16 are dropped before the sign is taken: 0x17FFF becomes 0x7FFF, whose
    // bit 15 is clear, so it stays positive.
    EXPECT_EQ(SignExtend16(0x17FFF), 0x7FFF);
}

TEST(Index2Value, LooksUpBothWaysAndFallsBackToTheFirstPair)
{
    TIndex2Value table(30);
    // With no first pair to fall back to, both lookups give 0.
    EXPECT_EQ(table.ValueOf(3), 0);
    EXPECT_EQ(table.IndexOf(3), 0);
    table.Add(0, 10);
    table.Add(1, 20);
    // Value 20 now stands at indexes 1 and 2. The reverse lookup gives the pair added first, so
    // IndexOf(20) is 1.
    table.Add(2, 20);
    EXPECT_EQ(table.ValueOf(1), 20);
    EXPECT_EQ(table.IndexOf(20), 1);
    // Index 9 and value 99 are unknown, so each lookup answers from the first pair (0, 10).
    EXPECT_EQ(table.ValueOf(9), 10);
    EXPECT_EQ(table.IndexOf(99), 0);
}

TEST(Index2Value, TheThirtyFirstPairRaisesAndIsNotAdded)
{
    TIndex2Value table(30);
    for (int i = 0; i < 30; ++i)
        table.Add(i, i * 2);
    // The 30 pairs hold the values 0 to 58. Had the refused pair been stored, IndexOf(60) would
    // give 30 instead of the first pair's index 0.
    EXPECT_THROW(table.Add(30, 60), TErr);
    EXPECT_EQ(table.Count(), 30);
    EXPECT_EQ(table.IndexOf(60), 0);
}

namespace {

std::map<int, std::string> gLang;
// Unknown ids give an empty text, which FillItemList treats like an empty translation: the row's
// own text stays.
std::string Lang(int id)
{
    const auto it = gLang.find(id);
    return it == gLang.end() ? std::string() : it->second;
}

} // namespace

TEST(ItemLists, LanguageTextsReplaceItemsOnlyAbove20000AndWhenNotEmpty)
{
    gLang = {{20045, ""}, {20046, "Zwei"}, {100, "ignored"}};
    // Cell 10 holds the item count 2, followed by value and text pairs: 7 "One", 9 "Two\xE9". Item
    // i looks up language id 20045 + i, so item 0 finds an empty text and keeps "One", while item
    // 1 finds "Zwei". The values still come from the row.
    const InitParamRow row = MakeRow(10, 0, "", 0, 20045, 5, 0, 0, 4, 80, 2, 7, "One", 9, "Two\xE9");
    std::vector<std::string> items;
    TIndex2Value table(30);
    FillItemList(row, 10, 20045, Lang, items, table);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], "One");
    EXPECT_EQ(items[1], "Zwei");
    EXPECT_EQ(table.ValueOf(1), 9);

    // Both outputs are emptied before the second fill, so that its items and pairs start again at
    // index 0.
    items.clear();
    table.Clear();
    FillItemList(row, 10, 0, Lang, items, table);
    EXPECT_EQ(items[1], "Two\xC3\xA9");  // the row's Windows-1252 text as UTF-8
}

TEST(ItemLists, ALowGroupCaptionIdReadsTheListOneCellEarlier)
{
    // The count 1 stands in cell 9 although the call names cell 10. The group caption id 7 is what
    // moves the start of the list back by one cell.
    const InitParamRow row = MakeRow(10, 0, "", 0, 7, 5, 0, 0, 80, 1, 3, "Three");
    std::vector<std::string> items;
    TIndex2Value table(30);
    FillItemList(row, 10, 7, Lang, items, table);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], "Three");
    EXPECT_EQ(table.ValueOf(0), 3);
}

TEST(ItemLists, ThirtyItemsFitAndAThirtyFirstFails)
{
    // With the list one cell earlier, a radio row's 30 items end in cell 68.
    InitParamRow row = MakeRow(4, 0, "", 0, 5, 5, 0, 0, 0, 30);
    for (int i = 0; i < 30; ++i) {
        row[static_cast<std::size_t>(9 + 2 * i)] = InitParam(i);
        row[static_cast<std::size_t>(10 + 2 * i)] = InitParam("x");
    }
    // The call names cell 9 and the low caption id 5 moves it to cell 8, so the count belongs
    // here. The loop has already overwritten the 30 that MakeRow put in cell 9 with the first
    // item's value.
    row[8] = InitParam(30);
    std::vector<std::string> items;
    TIndex2Value table(30);
    FillItemList(row, 9, 5, Lang, items, table);
    EXPECT_EQ(items.size(), 30u);

    row[8] = InitParam(31);
    items.clear();
    table.Clear();
    EXPECT_THROW(FillItemList(row, 9, 5, Lang, items, table), TErr);
}
