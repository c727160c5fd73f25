// The structure of the Vox400 table unit against the tables that describe it: the four families
// it serves, its pages and panels, the six output pairs of the I/O page and the collapse groups.
#include "TableDump.h"
#include "tables/FamilyTables.h"
#include "tables/Vox400Rows.h"
#include "tables/Vox400Table.h"

#include <gtest/gtest.h>

#include <map>
#include <span>
#include <string>
#include <vector>

namespace vx {
namespace {

using namespace Vox400;

int Code(const InitParamRow& row) { return row[colControlCode].Int; }
std::string_view Caption(const InitParamRow& row) { return row[colCaption].Text; }
int Group(const InitParamRow& row) { return static_cast<int>(RowVisibility(row) >> 24); }
bool SameCell(const InitParam& a, const InitParam& b)
{
    return a.Text == b.Text && a.Override == b.Override && a.Int == b.Int && a.Real == b.Real && a.Ref == b.Ref;
}

TEST(Vox400Table, TheFourFamiliesShareTheDirectoryOfThreeLists)
{
    for (const int family : {14, 70, 78, 86}) {
        SCOPED_TRACE("family " + std::to_string(family));
        const ParamListDirectory* lists = FamilyParamLists(family);
        ASSERT_EQ(lists, &Vox400::ParamLists);
        EXPECT_EQ(lists->Pages().RowCount, 130);
        EXPECT_EQ(lists->Status().RowCount, 39);
        EXPECT_EQ(lists->Test().RowCount, 3);
        EXPECT_EQ(lists->Pages().FirstRow, ParamPageList);
        EXPECT_EQ(lists->Status().FirstRow, ParamStatusList);
        EXPECT_EQ(lists->Test().FirstRow, ParamTestList);
    }
    for (const int other : {13, 15, 46, 94})
        EXPECT_NE(FamilyParamLists(other), &Vox400::ParamLists) << "family " << other;
}

TEST(Vox400Table, PagesOpenWithScrollBarsAndThePanelsWithABareDummyPage)
{
    struct TPage {
        std::string_view Caption;
        int CaptionId;
        std::uint32_t Visibility;
        bool operator==(const TPage&) const = default;
    };
    std::map<int, TPage> pages;
    for (int i = 0; i < PageRowCount; ++i) {
        const InitParamRow& row = ParamPageList[i];
        if (Code(row) != ccPage)
            continue;
        pages[i] = {Caption(row), row[colCaptionId].Int, RowVisibility(row)};
        EXPECT_EQ(row[4].Int, 1) << Caption(row) << ": ScrollBars";
        for (std::size_t column = 5; column < RowCells; ++column)
            EXPECT_TRUE(IsEmptyCell(row[column])) << Caption(row) << " column " << column;
    }
    const std::map<int, TPage> expected = {
        {0, {"Main", 30000, 0xFFFF}}, {63, {"I/O Setup", 30129, 0x8000}}, {84, {"Registers", 30192, 0xFFFF}}};
    EXPECT_TRUE(pages == expected);
    EXPECT_EQ(pages.size(), 3u);

    for (const std::span<const InitParamRow> list : {std::span<const InitParamRow>(ParamStatusList),
                                                     std::span<const InitParamRow>(ParamTestList)}) {
        const InitParamRow& dummy = list[0];
        EXPECT_EQ(Code(dummy), ccPage);
        EXPECT_EQ(Caption(dummy), "DummyPage");
        EXPECT_EQ(RowVisibility(dummy), 0xFFFFu);
        for (std::size_t column = colCaptionId; column < RowCells; ++column)
            EXPECT_TRUE(IsEmptyCell(dummy[column])) << "DummyPage column " << column;
        for (const InitParamRow& row : list.subspan(1))
            EXPECT_NE(Code(row), ccPage) << Caption(row);
    }
}

// Outputs 2 to 6 are output 1's two rows with the cells of the output table replaced.
TEST(Vox400Table, EachOutputPairIsTheFirstWithItsOwnCells)
{
    struct TOutput {
        int SourceRow;
        std::string_view Caption;
        int CaptionId;
        int Register;
        std::string_view FreeText;
        int InvertBit;
    };
    const TOutput outputs[] = {
        {74, "Digital Out 2", 30151, 116, "113:1 Free", 17}, {76, "Digital Out 3", 30152, 117, "113:2 Free", 18},
        {78, "Digital Out 4", 30153, 118, "113:3 Free", 19}, {80, "Digital Out 5", 30154, 119, "113:4 Free", 20},
        {82, "Digital Out 6", 30155, 120, "113:5 Free", 21},
    };
    const InitParamRow& firstSource = ParamPageList[72];
    const InitParamRow& firstInvert = ParamPageList[73];
    ASSERT_EQ(Caption(firstSource), "Digital Out 1");
    ASSERT_EQ(firstSource[12].Text, "113:0 Free");
    ASSERT_EQ(firstInvert[colBitShift].Int, 16);
    for (const TOutput& output : outputs) {
        SCOPED_TRACE(std::string(output.Caption));
        const InitParamRow& source = ParamPageList[output.SourceRow];
        const InitParamRow& invert = ParamPageList[output.SourceRow + 1];
        EXPECT_EQ(Caption(source), output.Caption);
        EXPECT_EQ(source[colCaptionId].Int, output.CaptionId);
        EXPECT_EQ(source[colCaptionId].Real, output.CaptionId);
        EXPECT_EQ(source[colBitRegister].Int, output.Register);
        EXPECT_EQ(source[colBitRegister].Real, output.Register);
        EXPECT_EQ(source[12].Text, output.FreeText);
        EXPECT_EQ(invert[colBitShift].Int, output.InvertBit);
        EXPECT_EQ(invert[colBitShift].Real, output.InvertBit);
        for (std::size_t column = 0; column < RowCells; ++column) {
            const bool own = column == colCaption || column == colCaptionId || column == colBitRegister || column == 12;
            if (!own) {
                EXPECT_TRUE(SameCell(source[column], firstSource[column])) << "source column " << column;
            }
            if (column != colBitShift) {
                EXPECT_TRUE(SameCell(invert[column], firstInvert[column])) << "invert column " << column;
            }
        }
    }
}

// Each collapse group: its heading and its members within a page or panel, as the group tables
// give them. Group 87 (the I/O block of the status panel) has no heading.
TEST(Vox400Table, GroupsHoldTheRowsOfTheGroupTables)
{
    enum TList { PageList, StatusList };
    struct TGroup {
        TList List = PageList;
        int Heading = -1;
        std::vector<int> Members;
    };
    auto range = [](int first, int last) {
        std::vector<int> rows;
        for (int i = first; i <= last; ++i)
            rows.push_back(i);
        return rows;
    };
    std::vector<int> ioBlock = range(20, 27);
    ioBlock.push_back(30);
    const std::map<int, TGroup> expected = {
        // Main
        {51, {PageList, 8, range(9, 13)}},    {52, {PageList, 14, range(15, 16)}},  {53, {PageList, 17, range(18, 25)}},
        {54, {PageList, 26, range(27, 29)}},  {55, {PageList, 30, range(31, 33)}},  {56, {PageList, 35, range(36, 40)}},
        {57, {PageList, 41, range(42, 50)}},  {58, {PageList, 51, range(52, 56)}},  {59, {PageList, 57, range(58, 60)}},
        // I/O Setup
        {67, {PageList, 64, range(65, 70)}},  {68, {PageList, 71, range(72, 83)}},
        // Registers
        {60, {PageList, 85, range(86, 94)}},  {61, {PageList, 95, range(96, 103)}}, {62, {PageList, 105, range(106, 109)}},
        {63, {PageList, 110, range(111, 114)}}, {64, {PageList, 115, range(116, 119)}},
        {65, {PageList, 120, range(121, 124)}}, {66, {PageList, 125, range(126, 129)}},
        // Status panel
        {87, {StatusList, -1, ioBlock}},      {88, {StatusList, 35, {36}}},         {89, {StatusList, 37, {38}}},
    };

    std::map<int, TGroup> actual;
    auto collect = [&](TList list, std::span<const InitParamRow> rows) {
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const InitParamRow& row = rows[static_cast<std::size_t>(i)];
            if (Code(row) == ccBar && row[4].Int == 1 && row[5].Int != 0) {
                TGroup& group = actual[row[5].Int];
                EXPECT_EQ(group.Heading, -1) << "a second heading of group " << row[5].Int;
                EXPECT_EQ(Group(row), 0) << Caption(row) << ": a heading with a group is in none";
                group.List = list;
                group.Heading = i;
            }
            if (Group(row) != 0) {
                actual[Group(row)].List = list;
                actual[Group(row)].Members.push_back(i);
            }
        }
    };
    collect(PageList, ParamPageList);
    collect(StatusList, ParamStatusList);
    for (const InitParamRow& row : ParamTestList)
        EXPECT_EQ(Group(row), 0) << Caption(row);

    ASSERT_EQ(actual.size(), expected.size());
    for (const auto& [group, want] : expected) {
        SCOPED_TRACE("group " + std::to_string(group));
        const TGroup& got = actual[group];
        EXPECT_EQ(got.List, want.List);
        EXPECT_EQ(got.Heading, want.Heading);
        EXPECT_EQ(got.Members, want.Members);
    }
}

// The column breaks, the row break and the headings that collapse nothing.
TEST(Vox400Table, BreaksAndHeadingsWithoutAGroup)
{
    std::map<int, int> pageBreaks, statusBars;
    std::vector<int> plainPageHeadings;
    for (int i = 0; i < PageRowCount; ++i) {
        const InitParamRow& row = ParamPageList[i];
        if (Code(row) != ccBar)
            continue;
        if (row[4].Int != 1)
            pageBreaks[i] = row[4].Int;
        else if (row[5].Int == 0)
            plainPageHeadings.push_back(i);
        EXPECT_TRUE(IsEmptyCell(row[6])) << Caption(row) << ": no short line on the pages";
    }
    EXPECT_EQ(pageBreaks, (std::map<int, int>{{34, 2}, {104, 2}}));
    EXPECT_EQ(Caption(ParamPageList[34]), "Vertical Bar");
    EXPECT_EQ(plainPageHeadings, (std::vector<int>{2, 61}));

    // Bar style and short line of each status bar.
    for (int i = 0; i < StatusRowCount; ++i)
        if (Code(ParamStatusList[i]) == ccBar)
            statusBars[i] = ParamStatusList[i][4].Int * 10 + ParamStatusList[i][6].Int;
    EXPECT_EQ(statusBars, (std::map<int, int>{{1, 11}, {13, 11}, {19, 10}, {30, 30}, {35, 10}, {37, 10}}));
}

} // namespace
} // namespace vx
