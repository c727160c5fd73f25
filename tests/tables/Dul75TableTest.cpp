// The structure of the Dul75 table unit against the tables that describe it: pages, groups,
// column breaks, the like rows of the I/O page, the register and field of every bound row, the
// Edit tails, the storage of the cells and the texts as they stand.
#include "TableDump.h"
#include "params/Index2Value.h"
#include "params/ItemList.h"
#include "params/LampImageList.h"
#include "tables/Dul75Rows.h"
#include "tables/Dul75Table.h"
#include "tables/FamilyTables.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace vx {
namespace {

using namespace Dul75;

// The value serves as the first half of the (list, row) keys in the maps and sets below, and
// failure messages print it as a plain number: 0 for the pages, 1 for the status list, 2 for the
// test list.
enum TList { PageList, StatusList, TestList };

// Must stay in step with CountOf, because Rows joins this pointer with that count into one span; a
// wrong pairing would read past the end of a table. The default branch serves TestList.
const InitParamRow* RowsOf(TList list)
{
    switch (list) {
    case PageList: return ParamPageList;
    case StatusList: return ParamStatusList;
    default: return ParamTestList;
    }
}
int CountOf(TList list) { return list == PageList ? PageRowCount : list == StatusList ? StatusRowCount : TestRowCount; }
// The span views the static table without copying it, so references to its rows stay valid after
// the span itself is gone.
std::span<const InitParamRow> Rows(TList list) { return {RowsOf(list), static_cast<std::size_t>(CountOf(list))}; }

int Code(const InitParamRow& row) { return row[colControlCode].Int; }
std::string_view Caption(const InitParamRow& row) { return row[colCaption].Text; }
// The top byte of the visibility word carries the collapse group, and 0 means the row is in none.
// Group 107 is 0x6B in bits 24 to 31; a plain 0xFFFF leaves the byte at zero.
int Group(const InitParamRow& row) { return static_cast<int>(RowVisibility(row) >> 24); }

TEST(Dul75Table, FamilyOneHasTheDirectoryWithItsThreeLists)
{
    // The address is compared, not the contents, and the assertion ends the test before a null
    // directory could be dereferenced in the lines that follow.
    const ParamListDirectory* lists = FamilyParamLists(1);
    ASSERT_EQ(lists, &Dul75::ParamLists);
    EXPECT_EQ(lists->Pages().RowCount, 154);
    EXPECT_EQ(lists->Status().RowCount, 26);
    EXPECT_EQ(lists->Test().RowCount, 3);
    EXPECT_EQ(lists->Pages().FirstRow, ParamPageList);
    EXPECT_EQ(lists->Status().FirstRow, ParamStatusList);
    EXPECT_EQ(lists->Test().FirstRow, ParamTestList);

    // 154 + 26 + 3 rows make 183, so the total holds only if each row makes a control. The check
    // inside the loop names the row that does not; adding a row to a list means changing that
    // list's count and this sum.
    int controls = 0;
    for (const TList list : {PageList, StatusList, TestList})
        for (const InitParamRow& row : Rows(list)) {
            EXPECT_TRUE(MakesControl(Code(row))) << Caption(row);
            controls += MakesControl(Code(row)) ? 1 : 0;
        }
    EXPECT_EQ(controls, 183);
}

TEST(Dul75Table, PagesOpenWithScrollBarsAndThePanelsWithDummyPage)
{
    // Keyed by row index, so one comparison catches a page that is missing, added, renamed or
    // moved. A page's rows run up to the next page row: the first page holds rows 0 to 33, the
    // second 34 to 74.
    std::map<int, std::string_view> pages;
    for (int i = 0; i < PageRowCount; ++i)
        if (Code(ParamPageList[i]) == ccPage) {
            pages[i] = Caption(ParamPageList[i]);
            EXPECT_EQ(ParamPageList[i][4].Int, 1) << Caption(ParamPageList[i]) << ": ScrollBars";
        }
    const std::map<int, std::string_view> expected = {{0, "Main"}, {34, "I/O Setup"}, {75, "Registers"}, {105, "Advanced"}};
    EXPECT_EQ(pages, expected);

    // The status and test lists have no pages of their own: row 0 is a page row whose cells from
    // colCaptionId on must be empty, and no later row may open another page.
    for (const TList list : {StatusList, TestList}) {
        const InitParamRow& dummy = Rows(list)[0];
        EXPECT_EQ(Code(dummy), ccPage);
        EXPECT_EQ(Caption(dummy), "DummyPage");
        EXPECT_EQ(RowVisibility(dummy), 0xFFFFu);
        for (std::size_t column = colCaptionId; column < RowCells; ++column)
            EXPECT_TRUE(IsEmptyCell(dummy[column])) << "DummyPage column " << column;
        for (const InitParamRow& row : Rows(list).subspan(1))
            EXPECT_NE(Code(row), ccPage) << Caption(row);
    }
}

TEST(Dul75Table, ColumnBreaksAndHeadingsWithoutAGroup)
{
    // Cell 4 splits the bars into two kinds: 1 is a heading, 2 a column break. Cell 5 of a heading
    // names the collapse group it opens, and a heading with 0 there goes into plainHeadings.
    std::vector<std::pair<TList, int>> breaks, plainHeadings;
    for (const TList list : {PageList, StatusList, TestList})
        for (int i = 0; i < CountOf(list); ++i) {
            const InitParamRow& row = RowsOf(list)[i];
            if (Code(row) != ccBar)
                continue;
            const int style = row[4].Int;
            EXPECT_TRUE(style == 1 || style == 2) << Caption(row);
            EXPECT_TRUE(IsEmptyCell(row[6])) << Caption(row) << ": no short line";
            if (style == 2) {
                breaks.emplace_back(list, i);
                EXPECT_EQ(Caption(row), "Test Bar");
                EXPECT_EQ(row[colCaptionId].Int, 0);
                EXPECT_EQ(RowVisibility(row), 0xFFFFu);
                EXPECT_TRUE(IsEmptyCell(row[5]));
            } else if (row[5].Int == 0) {
                plainHeadings.emplace_back(list, i);
            }
        }
    // The vectors fill in loop order, list by list and row by row, so the expected entries must be
    // written in that order too. The four breaks fall one to a page: 15, 52, 94 and 131 lie in the
    // pages that start at 0, 34, 75 and 105.
    EXPECT_EQ(breaks, (std::vector<std::pair<TList, int>>{{PageList, 15}, {PageList, 52}, {PageList, 94}, {PageList, 131}}));
    EXPECT_EQ(plainHeadings, (std::vector<std::pair<TList, int>>{{PageList, 32}, {PageList, 128}, {PageList, 132}, {PageList, 134},
                                                                 {PageList, 136}, {PageList, 141}, {StatusList, 1}, {StatusList, 8},
                                                                 {StatusList, 13}, {StatusList, 18}}));
}

// Each collapse group: its heading and its members, as the group tables give them.
TEST(Dul75Table, GroupsHoldTheRowsOfTheGroupTables)
{
    struct TGroup {
        TList List;
        int Heading;
        std::vector<int> Members;
    };
    // Both ends are included: range(3, 5) gives 3, 4 and 5.
    auto range = [](int first, int last) {
        std::vector<int> rows;
        for (int i = first; i <= last; ++i)
            rows.push_back(i);
        return rows;
    };
    // Group 119 is made of two separate runs, rows 120 to 122 and 141 to 145, with other groups
    // and headings in between. Membership therefore has to come from the number in each row, not
    // from its place below the heading. Row 141 is itself a heading that opens no group but
    // belongs to this one.
    std::vector<int> communication = range(120, 122);
    for (int i = 141; i <= 145; ++i)
        communication.push_back(i);
    const std::map<int, TGroup> expected = {
        {100, {PageList, 2, range(3, 5)}},      {101, {PageList, 6, range(7, 9)}},      {102, {PageList, 10, range(11, 12)}},
        {103, {PageList, 13, {14}}},            {104, {PageList, 16, range(17, 21)}},   {105, {PageList, 22, range(23, 26)}},
        {106, {PageList, 27, range(28, 31)}},   {107, {PageList, 35, range(36, 51)}},   {108, {PageList, 53, range(54, 57)}},
        {109, {PageList, 58, range(59, 64)}},   {110, {PageList, 65, range(66, 74)}},   {111, {PageList, 76, range(77, 84)}},
        {112, {PageList, 85, range(86, 93)}},   {113, {PageList, 95, range(96, 99)}},   {114, {PageList, 100, range(101, 104)}},
        {115, {PageList, 106, range(107, 108)}}, {116, {PageList, 109, {110}}},         {117, {PageList, 111, range(112, 115)}},
        {118, {PageList, 116, range(117, 118)}}, {119, {PageList, 119, communication}}, {120, {PageList, 123, range(124, 130)}},
        {121, {StatusList, 22, {23}}},          {122, {StatusList, 24, {25}}},
    };

    std::map<int, TGroup> actual;
    for (const TList list : {PageList, StatusList, TestList})
        for (int i = 0; i < CountOf(list); ++i) {
            const InitParamRow& row = RowsOf(list)[i];
            if (Code(row) == ccBar && row[4].Int == 1 && row[5].Int != 0) {
                // Member rows create the map entry too, so this fails for a second heading and
                // also when a member stands before its heading. The heading must be the first row
                // of its group.
                EXPECT_EQ(actual.count(row[5].Int), 0u) << "a second heading of group " << row[5].Int;
                EXPECT_EQ(Group(row), 0) << Caption(row) << ": a heading with a group is in none";
                actual[row[5].Int].List = list;
                actual[row[5].Int].Heading = i;
            }
            // Kept apart from the heading test above, because a bar without a group of its own can
            // still be a member of another, as row 141 is. Members arrive in ascending row order,
            // which is what the expected vectors assume.
            if (Group(row) != 0)
                actual[Group(row)].Members.push_back(i);
        }
    // The sizes are compared first because actual[group] below inserts an entry when the group is
    // absent. Such an entry has heading 0 and no members and so fails the comparisons; with equal
    // sizes, a group that is not expected must leave an expected one missing.
    ASSERT_EQ(actual.size(), expected.size());
    for (const auto& [group, want] : expected) {
        SCOPED_TRACE("group " + std::to_string(group));
        const TGroup& got = actual[group];
        EXPECT_EQ(got.List, want.List);
        EXPECT_EQ(got.Heading, want.Heading);
        EXPECT_EQ(got.Members, want.Members);
    }
}

// Member n of each family of like rows on the I/O page.
TEST(Dul75Table, TheEightLikeRowsOfEachIoFamily)
{
    // One record describes eight consecutive rows through formulas in n. For n = 3 the first
    // family gives row 38, caption "IO3 Active level", caption id 50129 + 3 * 3 = 50138 and bit 3
    // - 1 = 2.
    struct TFamily {
        int FirstRow;
        const char* CaptionPattern;  // %d is n
        int CaptionIdBase;
        int CaptionIdStep;
        int Register;
        int ShiftOffset;  // BitShift = n + ShiftOffset
        int Code;
        int GroupCaptionId;
        std::vector<std::string_view> Items;
    };
    // The first two families share register 125: the offset -1 puts the active levels in bits 0 to
    // 7, and the offset 7 puts the types in bits 8 to 15. A wrong offset would make two rows own
    // the same bit. The filter check boxes use bits 0 to 7 of register 135.
    const TFamily families[] = {
        {36, "IO%d Active level", 50129, 3, 125, -1, ccCombo, 50133, {"Low", "High"}},
        {44, "IO%d Type", 50153, 3, 125, 7, ccCombo, 50157, {"Input", "Output"}},
        {67, "IO%d Digital Input Filter enabled", 50220, 1, 135, -1, ccCheckBox, 0, {}},
    };
    for (const TFamily& family : families)
        for (int n = 1; n <= 8; ++n) {
            const InitParamRow& row = ParamPageList[family.FirstRow + n - 1];
            char caption[64];
            std::snprintf(caption, sizeof caption, family.CaptionPattern, n);
            SCOPED_TRACE(caption);
            EXPECT_EQ(Caption(row), caption);
            EXPECT_EQ(Code(row), family.Code);
            EXPECT_EQ(row[colCaptionId].Int, family.CaptionIdBase + family.CaptionIdStep * n);
            EXPECT_EQ(row[colBitRegister].Int, family.Register);
            EXPECT_EQ(row[colBitShift].Int, n + family.ShiftOffset);
            EXPECT_EQ(row[colBitWidth].Int, 1);
            EXPECT_EQ(row[colGroupCaptionId].Int, family.GroupCaptionId);
            EXPECT_TRUE(IsEmptyCell(row[colBitHintId]));
            // A combo row holds its item count in cell 10, then value and text pairs from cell 11:
            // item 0 in cells 11 and 12, item 1 in 13 and 14. Cell 15 must be empty, so nothing
            // follows the second item. The count is asserted before the pairs are read.
            if (family.Code == ccCombo) {
                EXPECT_EQ(row[9].Int, 65) << "list width";
                ASSERT_EQ(row[10].Int, 2);
                for (int item = 0; item < 2; ++item) {
                    EXPECT_EQ(row[static_cast<std::size_t>(11 + 2 * item)].Int, item);
                    EXPECT_EQ(row[static_cast<std::size_t>(12 + 2 * item)].Text, family.Items[static_cast<std::size_t>(item)]);
                }
                EXPECT_TRUE(IsEmptyCell(row[15]));
            } else {
                EXPECT_TRUE(IsEmptyCell(row[9]));
            }
        }
}

// Low and High are both inclusive bit numbers, so a single bit has them equal and a full 32-bit
// value is 0 to 31.
struct TField {
    int Register;
    int Low;
    int High;
    bool operator==(const TField&) const = default;
};
// Lets the test framework print a field in words when a comparison fails.
std::ostream& operator<<(std::ostream& out, const TField& field)
{
    return out << "register " << field.Register << " bits " << field.Low << "-" << field.High;
}

// The register and bits a row binds: an Edit or Info by its data kind, a bit kind by its field,
// the CheckBoxBit by its bit.
bool BoundField(const InitParamRow& row, TField& field)
{
    const int code = Code(row);
    if (code == ccEdit || code == ccInfo) {
        // An Edit keeps its kind in the low six bits of a cell that also carries flags, so the
        // mask is needed: 0x82 is kind 2 with the step flag 0x80. An Info row has the bare kind in
        // cell 6.
        const int kind = code == ccEdit ? row[8].Int & 0x3F : row[6].Int;
        field.Register = row[colRegister].Int;
        // Kinds 2, 5 and 6 take the whole 32 bits, 16 and 18 the low byte, 8 and 10 the high byte
        // of the low word. Kind 32 stops at bit 14 and leaves bit 15 to another row. A kind not
        // named here counts as the low 16 bits.
        switch (kind) {
        case 2: case 5: case 6: field.Low = 0; field.High = 31; break;
        case 16: case 18: field.Low = 0; field.High = 7; break;
        case 8: case 10: field.Low = 8; field.High = 15; break;
        case 32: field.Low = 8; field.High = 14; break;
        default: field.Low = 0; field.High = 15;
        }
        return true;
    }
    // This kind has to be caught before the shift and width path, because its bit number stands in
    // the colBitHintId cell. The field is that one bit.
    if (code == ccCheckBoxBit) {
        field = {row[colBitRegister].Int, row[colBitHintId].Int, row[colBitHintId].Int};
        return true;
    }
    // Bars and pages bind no register. The caller's field stays untouched, and the false result
    // keeps the row out of the map of actual bindings.
    if (code == ccBar || code == ccPage)
        return false;
    const int shift = row[colBitShift].Int;
    const int width = row[colBitWidth].Int;
    // A width of 0 or 32 means up to bit 31; without that case a width of 0 would give a High
    // below Low. Otherwise shift 8 and width 7 give bits 8 to 14.
    field = {row[colBitRegister].Int, shift, width == 0 || width == 32 ? 31 : shift + width - 1};
    return true;
}

// Every bound row against the register tables.
TEST(Dul75Table, EveryRowBindsTheRegisterAndFieldOfTheRegisterTables)
{
    // Holds the rows that follow no pattern; the loops below add the regular runs. Several rows
    // may share a register as long as their fields differ, as rows 137, 138 and 140 do: they
    // divide register 107 into bits 0-7, 8-14 and 15.
    std::map<std::pair<TList, int>, TField> expected = {
        // Main
        {{PageList, 1}, {37, 0, 4}},    {{PageList, 3}, {5, 0, 15}},    {{PageList, 4}, {13, 0, 15}},   {{PageList, 5}, {6, 0, 15}},
        {{PageList, 7}, {7, 0, 15}},    {{PageList, 8}, {9, 0, 15}},    {{PageList, 9}, {8, 0, 15}},    {{PageList, 11}, {15, 0, 15}},
        {{PageList, 12}, {14, 0, 15}},  {{PageList, 14}, {3, 0, 31}},   {{PageList, 17}, {22, 0, 31}},  {{PageList, 18}, {28, 0, 31}},
        {{PageList, 19}, {30, 0, 31}},  {{PageList, 20}, {32, 0, 15}},  {{PageList, 21}, {98, 0, 15}},  {{PageList, 23}, {42, 0, 15}},
        {{PageList, 24}, {122, 0, 0}},  {{PageList, 25}, {38, 0, 31}},  {{PageList, 26}, {40, 0, 15}},  {{PageList, 28}, {33, 0, 15}},
        {{PageList, 29}, {34, 0, 15}},  {{PageList, 30}, {110, 0, 15}}, {{PageList, 31}, {124, 6, 6}},  {{PageList, 33}, {150, 0, 15}},
        // I/O Setup
        {{PageList, 54}, {132, 0, 7}},  {{PageList, 55}, {129, 0, 7}},  {{PageList, 56}, {130, 0, 7}},  {{PageList, 57}, {124, 2, 3}},
        {{PageList, 59}, {137, 0, 7}},  {{PageList, 60}, {137, 8, 15}}, {{PageList, 61}, {138, 0, 7}},  {{PageList, 62}, {109, 0, 15}},
        {{PageList, 63}, {108, 0, 7}},  {{PageList, 64}, {108, 8, 15}}, {{PageList, 66}, {136, 0, 15}},
        // Advanced
        {{PageList, 107}, {124, 0, 0}}, {{PageList, 108}, {124, 5, 5}}, {{PageList, 110}, {124, 1, 1}}, {{PageList, 112}, {122, 1, 1}},
        {{PageList, 113}, {122, 2, 2}}, {{PageList, 114}, {122, 3, 3}}, {{PageList, 115}, {122, 4, 4}}, {{PageList, 117}, {126, 0, 14}},
        {{PageList, 118}, {127, 0, 31}}, {{PageList, 120}, {149, 0, 15}}, {{PageList, 121}, {147, 0, 15}},
        {{PageList, 122}, {146, 0, 15}}, {{PageList, 124}, {166, 0, 15}}, {{PageList, 125}, {167, 0, 15}},
        {{PageList, 126}, {124, 4, 4}}, {{PageList, 127}, {124, 14, 14}}, {{PageList, 129}, {133, 0, 15}},
        {{PageList, 130}, {134, 0, 15}}, {{PageList, 133}, {24, 0, 15}}, {{PageList, 135}, {47, 0, 31}}, {{PageList, 137}, {107, 0, 7}},
        {{PageList, 138}, {107, 8, 14}}, {{PageList, 139}, {111, 0, 15}}, {{PageList, 140}, {107, 15, 15}},
        {{PageList, 142}, {142, 0, 15}}, {{PageList, 143}, {140, 0, 15}}, {{PageList, 144}, {139, 0, 15}},
        {{PageList, 145}, {141, 0, 15}}, {{PageList, 146}, {124, 10, 11}}, {{PageList, 147}, {1, 0, 31}},
        {{PageList, 148}, {152, 0, 31}},
        // Status
        {{StatusList, 2}, {2, 0, 4}},   {{StatusList, 3}, {12, 0, 15}},  {{StatusList, 4}, {10, 0, 31}},  {{StatusList, 5}, {16, 0, 31}},
        {{StatusList, 6}, {46, 0, 31}}, {{StatusList, 7}, {20, 0, 31}},  {{StatusList, 9}, {25, 2, 2}},   {{StatusList, 10}, {25, 3, 7}},
        {{StatusList, 11}, {97, 0, 15}}, {{StatusList, 12}, {26, 0, 15}}, {{StatusList, 14}, {89, 0, 15}}, {{StatusList, 15}, {81, 0, 15}},
        {{StatusList, 16}, {106, 0, 15}}, {{StatusList, 17}, {18, 0, 7}}, {{StatusList, 19}, {19, 0, 7}}, {{StatusList, 20}, {170, 0, 31}},
        {{StatusList, 21}, {172, 0, 15}}, {{StatusList, 23}, {35, 0, 14}}, {{StatusList, 25}, {36, 0, 14}},
        // Test
        {{TestList, 1}, {49, 0, 31}},   {{TestList, 2}, {51, 0, 31}},
    };
    // The 32-bit rows 77 to 84 advance by two registers, from 47 + 2 = 49 up to 47 + 16 = 63,
    // while the 16-bit rows 86 to 93 advance by one, from 65 to 72. The two rows of the test list
    // bind 49 and 51 as well.
    for (int n = 1; n <= 8; ++n) {
        expected[{PageList, 35 + n}] = {125, n - 1, n - 1};
        expected[{PageList, 43 + n}] = {125, n + 7, n + 7};
        expected[{PageList, 66 + n}] = {135, n - 1, n - 1};
        expected[{PageList, 76 + n}] = {47 + 2 * n, 0, 31};
        expected[{PageList, 85 + n}] = {64 + n, 0, 15};
    }
    for (int n = 1; n <= 4; ++n) {
        expected[{PageList, 95 + n}] = {72 + n, 0, 15};
        expected[{PageList, 100 + n}] = {76 + n, 0, 15};
    }
    for (int n = 0; n < 5; ++n)
        expected[{PageList, 149 + n}] = {101 + n, 0, 15};

    std::map<std::pair<TList, int>, TField> actual;
    for (const TList list : {PageList, StatusList, TestList})
        for (int i = 0; i < CountOf(list); ++i) {
            TField field{};
            if (BoundField(RowsOf(list)[i], field))
                actual[{list, i}] = field;
        }
    // The comparison runs both ways. This pass finds rows that bind nothing or bind the wrong
    // field, and it must assert before using the iterator; the second pass finds rows that bind a
    // register without being expected to.
    for (const auto& [at, field] : expected) {
        const auto found = actual.find(at);
        ASSERT_NE(found, actual.end()) << "list " << at.first << " row " << at.second << " binds nothing";
        EXPECT_EQ(found->second, field) << "list " << at.first << " row " << at.second << " \""
                                        << Caption(RowsOf(at.first)[at.second]) << "\"";
    }
    for (const auto& [at, field] : actual)
        EXPECT_EQ(expected.count(at), 1u) << "list " << at.first << " row " << at.second << " binds " << field;
}

// After Scale an Edit holds StepSize and Decimals with flag 0x80, else Decimals alone; the one
// average count without its flag (status row 3) stays.
TEST(Dul75Table, EditTailsFollowTheirFlags)
{
    std::set<std::pair<TList, int>> stepped;
    for (const TList list : {PageList, StatusList, TestList})
        for (int i = 0; i < CountOf(list); ++i) {
            const InitParamRow& row = RowsOf(list)[i];
            if (Code(row) != ccEdit)
                continue;
            SCOPED_TRACE(std::string(Caption(row)));
            const int flags = row[8].Int;
            EXPECT_EQ(flags & 0x60100, 0) << "no offset, bit field or averaging in this unit";
            EXPECT_NE(row[11].Real, 0.0) << "scale";
            // The tail has no fixed columns. With the step flag the step is in cell 12 and the
            // decimals in 13; without it the decimals move up to 12. The running column follows
            // that, so the last loop can demand that whatever remains is empty.
            std::size_t column = 12;
            if (flags & 0x80) {
                stepped.insert({list, i});
                EXPECT_GT(row[column++].Real, 0.0) << "step";
            }
            EXPECT_TRUE(row[column].Int >= 0 && row[column].Int <= 2) << "decimals";
            ++column;
            const bool averageCount = list == StatusList && i == 3;
            if (averageCount) {
                EXPECT_EQ(row[column].Int, 10);
                EXPECT_EQ(row[column].Real, 10.0);
                ++column;
            }
            for (; column < RowCells; ++column)
                EXPECT_TRUE(IsEmptyCell(row[column])) << "column " << column;
        }
    // These are the Edits that carry flag 0x80, all in the page list. Setting or clearing the flag
    // on a row means moving it into or out of this set as well as shifting its tail cells.
    std::set<std::pair<TList, int>> expected;
    for (int row : {3, 4, 5, 7, 8, 9, 14, 101, 102, 103, 104, 144, 145})
        expected.insert({PageList, row});
    EXPECT_EQ(stepped, expected);
}

// Whole numbers in Int and Real alike, fractions in Real alone, texts without a number, no
// override, and a reference only in the lamp rows.
TEST(Dul75Table, CellsFollowTheStorageRules)
{
    std::vector<std::pair<TList, int>> references;
    for (const TList list : {PageList, StatusList, TestList})
        for (int i = 0; i < CountOf(list); ++i)
            for (std::size_t column = 0; column < RowCells; ++column) {
                const InitParam& cell = RowsOf(list)[i][column];
                SCOPED_TRACE("list " + std::to_string(list) + " row " + std::to_string(i) + " column " +
                             std::to_string(column));
                EXPECT_EQ(cell.Override, 0);
                // The cast drops the fraction, so 9.54 becomes 9 and takes the second branch,
                // where Int must be 0. An empty cell has Real 0.0, counts as whole and needs Int
                // 0. Whole numbers can thus be read from either member.
                if (cell.Real == static_cast<double>(static_cast<long long>(cell.Real))) {
                    EXPECT_EQ(static_cast<double>(cell.Int), cell.Real) << "a whole number fills Int too";
                } else {
                    EXPECT_EQ(cell.Int, 0) << "a fraction stays in Real";
                }
                // Only Real needs checking here: a Real of 0.0 has already gone through the
                // whole-number branch, which requires Int to be 0 too.
                if (!cell.Text.empty()) {
                    EXPECT_EQ(cell.Real, 0.0);
                }
                // The pointer must be the address of the one shared lamp list, and it may stand in
                // column 10 only. The vector collected here then pins which two rows have it.
                if (cell.Ref != nullptr) {
                    EXPECT_EQ(cell.Ref, static_cast<const void*>(&LampImageList));
                    EXPECT_EQ(column, 10u);
                    references.emplace_back(list, i);
                }
            }
    EXPECT_EQ(references, (std::vector<std::pair<TList, int>>{{StatusList, 17}, {StatusList, 19}}));

    // The Info rows are never shown; their scales are whole or fractional as written.
    for (int i = 147; i <= 153; ++i)
        EXPECT_EQ(RowVisibility(ParamPageList[i]), 0u) << Caption(ParamPageList[i]);
    for (int i = 14; i <= 16; ++i)
        EXPECT_EQ(RowVisibility(ParamStatusList[i]), 0u) << Caption(ParamStatusList[i]);
    // Cell 7 holds the scale of an Info row. The whole scale 1 can be read through Int, but the
    // fractional one exists in Real alone.
    EXPECT_EQ(ParamPageList[147][7].Int, 1);
    EXPECT_EQ(ParamStatusList[15][7].Real, 0.004887585532746823);
}

// The reals as the table writes them, not as their fractions compute.
TEST(Dul75Table, RealsAreTheLiteralsAsWritten)
{
    struct TReal {
        TList List;
        int Row;
        std::size_t Column;
        double Value;
    };
    const TReal reals[] = {
        {PageList, 21, 11, 0.10889540566959924},  {StatusList, 11, 11, 0.10889540566959924}, {PageList, 7, 11, 0.005870841487279843},
        {PageList, 104, 11, 0.005870841487279843}, {StatusList, 14, 7, 0.004887585532746823}, {PageList, 145, 11, 0.0048828125},
        {PageList, 5, 11, 9.54},                   {PageList, 20, 11, 9.54},                  {PageList, 99, 11, 9.54},
        {StatusList, 21, 11, 62.5},                {StatusList, 12, 11, 2.27},
    };
    // The comparison is exact, without a tolerance, so a literal rounded or retyped with fewer
    // digits fails. None of the listed values is whole, which is why Int must be 0 in each.
    for (const TReal& real : reals) {
        const InitParam& cell = RowsOf(real.List)[real.Row][real.Column];
        EXPECT_EQ(cell.Real, real.Value) << Caption(RowsOf(real.List)[real.Row]);
        EXPECT_EQ(cell.Int, 0);
    }
    // Replacing the literal in the table by the division 557.0 / 5115.0 would change the last bit
    // of the double and break this check.
    EXPECT_NE(ParamPageList[21][11].Real, 557.0 / 5115.0) << "one ulp above the computed fraction";
}

TEST(Dul75Table, TextsAsTheyStand)
{
    struct TText {
        TList List;
        int Row;
        std::size_t Column;
        std::string_view Text;
    };
    // The texts are compared byte for byte, including spelling and the blanks at the start or end,
    // as in "24 = 25 data bits ". The symbols are single bytes. The degree sign is split from its
    // "C" because C is a hex digit and would otherwise be taken into the escape.
    const TText texts[] = {
        {PageList, 53, 2, "Dedicatated Inputs"},
        {PageList, 58, 2, "Dedicatated Outputs"},
        {PageList, 117, 16, "Negtive move only"},
        {PageList, 146, 15, "Absolut Multiturn Encoder"},
        {PageList, 57, 16, "Puls/Direction"},
        {PageList, 128, 2, "PDO21/PDO4(Beckhoff) Register setup"},
        {PageList, 138, 6, " x 10kHz"},
        {PageList, 138, 7, " x 10kHz"},
        {PageList, 137, 5, "24 = 25 data bits "},
        {PageList, 66, 7, "Unit"},
        {PageList, 96, 6, "RPM/s\xB2"},
        {PageList, 96, 7, "Cts/Smp\xB2"},
        {PageList, 134, 2, "SSI encoder value Command = 321 for sample"},
        {PageList, 139, 6, "uS"},
        {StatusList, 12, 6, "\xB0" "C"},
        {StatusList, 21, 7, "Cnts/16ms"},
        {StatusList, 11, 2, "Bus voltage (P+)"},
        {StatusList, 9, 2, "In phys position"},
    };
    for (const TText& text : texts)
        EXPECT_EQ(RowsOf(text.List)[text.Row][text.Column].Text, text.Text)
            << "row " << text.Row << " column " << text.Column;
}

// The captions other code looks rows up by.
TEST(Dul75Table, CaptionsThatOtherCodeLooksUp)
{
    // emplace keeps the first row found for a caption, so the list order decides between
    // duplicates: pages, then test, then status, unlike the other loops here. A new page row with
    // the caption of a status row would hide that row and fail the test.
    std::map<std::string_view, std::pair<TList, int>> first;
    for (const TList list : {PageList, TestList, StatusList})
        for (int i = 0; i < CountOf(list); ++i)
            first.emplace(Caption(RowsOf(list)[i]), std::pair{list, i});
    const std::map<std::string_view, std::pair<TList, int>> expected = {
        {"Error List", {StatusList, 23}},    {"Errors", {StatusList, 22}},         {"Actual velocity", {StatusList, 3}},
        {"Actual mode", {StatusList, 2}},    {"Actual position", {StatusList, 4}}, {"Follow error", {PageList, 17}},
        {"Temperature", {StatusList, 12}},   {"Bus voltage (P+)", {StatusList, 11}}, {"Inputs", {StatusList, 13}},
        {"In position", {PageList, 59}},     {"External Encoder", {PageList, 57}}, {"Position 1 (P1)", {PageList, 77}},
    };
    // A caption that is not found is inserted as page row 0. No expected entry points there, so a
    // missing caption fails like a wrong one.
    for (const auto& [caption, at] : expected)
        EXPECT_EQ(first[caption], at) << caption;
}

// CountCell is the cell that holds the number of items. It is given per row because it differs: 9
// for row 146 of the page list and 10 for the others. Texts and Values run in parallel, one entry
// for each item.
struct TListRow {
    TList List;
    int Row;
    int CountCell;
    std::vector<std::string> Texts;
    std::vector<int> Values;
};

// The item lists read back through the list reader in the order the table gives them.
TEST(Dul75Table, ItemListsReadBackThroughTheListReader)
{
    // An item's value is not its position. Row 10 of the status list starts with value 1, the
    // limit list skips 5, and in row 142 the ninth item has value 8 while the tenth has 81. The
    // blank texts of the error list are real items and must be kept, or the later values would
    // lose their places.
    const std::vector<TListRow> lists = {
        {StatusList, 10, 10, {"In Position", "At velocity", "Accelerating", "Decelerating", "Zero search done"}, {1, 0, 2, 3, 4}},
        {StatusList,
         25,
         10,
         {"Positive limit active", "Negative limit active", "Positive limit has been act.", "Negative limit has been act.",
          "Bus voltage too low", "Temperature critical!"},
         {0, 1, 2, 3, 4, 6}},
        {StatusList,
         23,
         10,
         {"No Error", "General", "Follow Error", "Output driver", "Position limit", "Low bus voltage", "Over voltage",
          "Temperature too high", "Internal error", "", "", "", "", "", "", ""},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {PageList,
         125,
         10,
         {"1.000 kbit/s", "500 kbit/s", "250 kbit/s", "125 kbit/s", "100 kbit/s", "50 kbit/s", "20 kbit/s", "10 kbit/s"},
         {0, 2, 3, 4, 5, 6, 7, 8}},
        {PageList, 146, 9, {"P_IST = 0", "Absolute Singleturn Encoder", "Absolut Multiturn Encoder"}, {0, 1, 2}},
        {PageList,
         142,
         10,
         {"Disabled", "IO1 Unfiltered", "IO2 Unfiltered", "IO3 Unfiltered", "IO4 Unfiltered", "IO5 Unfiltered",
          "IO6 Unfiltered", "IO7 Unfiltered", "IO8 Unfiltered", "IO1 filtered", "IO2 filtered", "IO3 filtered",
          "IO4 filtered", "IO5 filtered", "IO6 filtered", "IO7 filtered", "IO8 filtered", "Bus Voltage",
          "CVI (HWrev>1.6)"},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 81, 82, 83, 84, 85, 86, 87, 88, 12, 13}},
    };
    for (const TListRow& list : lists) {
        const InitParamRow& row = RowsOf(list.List)[list.Row];
        SCOPED_TRACE(std::string(Caption(row)));
        std::vector<std::string> texts;
        // A new table and text vector for each row keep the items of one list from carrying over
        // into the next comparison.
        TIndex2Value table(MaxListItems);
        FillItemList(row, list.CountCell, row[colGroupCaptionId].Int, nullptr, texts, table);
        EXPECT_EQ(texts, list.Texts);
        std::vector<int> values;
        // Only the values are compared, in the order the table returns its pairs; the positions
        // are dropped. Together with the texts this shows that each name still stands beside its
        // own number.
        for (const auto& [position, value] : table.Pairs())
            values.push_back(value);
        EXPECT_EQ(values, list.Values);
    }
}

} // namespace
} // namespace vx
