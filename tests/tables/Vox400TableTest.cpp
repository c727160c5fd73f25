// The structure of the Vox400 table unit against the tables that describe it: the four families
// it serves, its pages and panels, the six output pairs of the I/O page and the collapse groups.
#include "TableDump.h"
#include "tables/FamilyTables.h"
#include "tables/Vox400Rows.h"
#include "tables/Vox400Table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace vx {
namespace {

using namespace Vox400;

int Code(const InitParamRow& row) { return row[colControlCode].Int; }
std::string_view Caption(const InitParamRow& row) { return row[colCaption].Text; }
// The top byte of the visibility word is the collapse group: 0x44FFFFFF gives 68. A result of 0
// means the row is in no group.
int Group(const InitParamRow& row) { return static_cast<int>(RowVisibility(row) >> 24); }
bool Vox400SameCell(const InitParam& a, const InitParam& b)
{
    // Int and Real are compared separately because a cell may keep its number in Real alone. Reals
    // must match exactly, and references must point to the same object.
    return a.Text == b.Text && a.Override == b.Override && a.Int == b.Int && a.Real == b.Real && a.Ref == b.Ref;
}

TEST(Vox400Table, TheFourFamiliesShareTheDirectoryOfThreeLists)
{
    for (const int family : {14, 70, 78, 86}) {
        SCOPED_TRACE("family " + std::to_string(family));
        const ParamListDirectory* lists = FamilyParamLists(family);
        // Fatal on a mismatch, because the lines below read through this pointer.
        ASSERT_EQ(lists, &Vox400::ParamLists);
        EXPECT_EQ(lists->Pages().RowCount, 327);
        EXPECT_EQ(lists->Status().RowCount, 39);
        EXPECT_EQ(lists->Test().RowCount, 3);
        // The addresses are compared, so the directory must point at these very arrays and not at
        // equal copies.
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
    // Keyed by row index, so the comparison with the expected map fixes where each page starts as
    // well as what it holds.
    std::map<int, TPage> pages;
    for (int i = 0; i < PageRowCount; ++i) {
        const InitParamRow& row = ParamPageList[i];
        if (Code(row) != ccPage)
            continue;
        pages[i] = {Caption(row), row[colCaptionId].Int, RowVisibility(row)};
        EXPECT_EQ(row[4].Int, 1) << Caption(row) << ": ScrollBars";
        // A page row ends with its scroll bar cell in column 4; a value further right would be an
        // extra that no other check here notices.
        for (std::size_t column = 5; column < RowCells; ++column)
            EXPECT_TRUE(IsEmptyCell(row[column])) << Caption(row) << " column " << column;
    }
    const std::map<int, TPage> expected = {{0, {"Main", 30000, 0xFFFF}},
                                           {63, {"I/O Setup", 30129, 0x8000}},
                                           {84, {"Registers", 30192, 0xFFFF}},
                                           {130, {"Advanced", 30240, 0xFFFF}},
                                           {270, {"Filter parameters", 30418, 0xFFFF}}};
    EXPECT_TRUE(pages == expected);
    EXPECT_EQ(pages.size(), 5u);

    // Spans let one loop take both arrays although their lengths differ, 39 rows and 3.
    for (const std::span<const InitParamRow> list : {std::span<const InitParamRow>(ParamStatusList),
                                                     std::span<const InitParamRow>(ParamTestList)}) {
        const InitParamRow& dummy = list[0];
        EXPECT_EQ(Code(dummy), ccPage);
        EXPECT_EQ(Caption(dummy), "DummyPage");
        EXPECT_EQ(RowVisibility(dummy), 0xFFFFu);
        for (std::size_t column = colCaptionId; column < RowCells; ++column)
            EXPECT_TRUE(IsEmptyCell(dummy[column])) << "DummyPage column " << column;
        // The dummy page must be the only page row of its list, so the search for a second one
        // starts behind it.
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
    // Output n has its source row at 72 + 2(n - 1), register 114 + n and invert bit 15 + n. Output
    // 6 thus has row 82, register 120 and bit 21, and its invert row is 83.
    const TOutput outputs[] = {
        {74, "Digital Out 2", 30151, 116, "113:1 Free", 17}, {76, "Digital Out 3", 30152, 117, "113:2 Free", 18},
        {78, "Digital Out 4", 30153, 118, "113:3 Free", 19}, {80, "Digital Out 5", 30154, 119, "113:4 Free", 20},
        {82, "Digital Out 6", 30155, 120, "113:5 Free", 21},
    };
    const InitParamRow& firstSource = ParamPageList[72];
    const InitParamRow& firstInvert = ParamPageList[73];
    // The first pair is the yardstick for the other five, so these fatal checks make sure that
    // rows 72 and 73 really are output 1 before anything is compared with them.
    ASSERT_EQ(Caption(firstSource), "Digital Out 1");
    ASSERT_EQ(firstSource[12].Text, "113:0 Free");
    ASSERT_EQ(firstInvert[colBitShift].Int, 16);
    for (const TOutput& output : outputs) {
        SCOPED_TRACE(std::string(output.Caption));
        const InitParamRow& source = ParamPageList[output.SourceRow];
        const InitParamRow& invert = ParamPageList[output.SourceRow + 1];
        EXPECT_EQ(Caption(source), output.Caption);
        EXPECT_EQ(source[colCaptionId].Int, output.CaptionId);
        // Whole numbers are stored in Int and Real, so a changed number has to be changed in both;
        // the same holds for the register and the invert bit below.
        EXPECT_EQ(source[colCaptionId].Real, output.CaptionId);
        EXPECT_EQ(source[colBitRegister].Int, output.Register);
        EXPECT_EQ(source[colBitRegister].Real, output.Register);
        EXPECT_EQ(source[12].Text, output.FreeText);
        EXPECT_EQ(invert[colBitShift].Int, output.InvertBit);
        EXPECT_EQ(invert[colBitShift].Real, output.InvertBit);
        for (std::size_t column = 0; column < RowCells; ++column) {
            // The four cells checked by value above. A source row may differ from row 72 nowhere
            // else, and an invert row may differ from row 73 only in its bit shift.
            const bool own = column == colCaption || column == colCaptionId || column == colBitRegister || column == 12;
            if (!own) {
                EXPECT_TRUE(Vox400SameCell(source[column], firstSource[column])) << "source column " << column;
            }
            if (column != colBitShift) {
                EXPECT_TRUE(Vox400SameCell(invert[column], firstInvert[column])) << "invert column " << column;
            }
        }
    }
}

// Each collapse group: its headings and its members, as the group tables give them. Group 68
// has two headings (the output routing and HW block 1), group 51 reaches onto the Advanced page,
// and groups 31 and 87 have no heading.
TEST(Vox400Table, GroupsHoldTheRowsOfTheGroupTables)
{
    enum TList { PageList, StatusList };
    // List defaults to PageList, which is also what a group gets when actual creates it on first
    // use.
    struct TGroup {
        TList List = PageList;
        std::vector<int> Headings;
        std::vector<int> Members;
    };
    // Both ends are included: range(9, 13) gives five rows.
    auto range = [](int first, int last) {
        std::vector<int> rows;
        for (int i = first; i <= last; ++i)
            rows.push_back(i);
        return rows;
    };
    // Appends b to its own copy of a. The vectors are later compared in order, so the parts must
    // be joined with the lower rows first, as in rows 9 to 13 followed by 135 and 136.
    auto join = [](std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    std::map<int, TGroup> expected = {
        // Main, and the two rows of the Advanced page in "Motion parameters"
        {51, {PageList, {8}, join(range(9, 13), {135, 136})}},
        {52, {PageList, {14}, range(15, 16)}},    {53, {PageList, {17}, range(18, 25)}},
        {54, {PageList, {26}, range(27, 29)}},    {55, {PageList, {30}, range(31, 33)}},
        {56, {PageList, {35}, range(36, 40)}},    {57, {PageList, {41}, range(42, 50)}},
        {58, {PageList, {51}, range(52, 56)}},    {59, {PageList, {57}, range(58, 60)}},
        // I/O Setup, with HW block 1 in the output routing's group
        {67, {PageList, {64}, range(65, 70)}},    {68, {PageList, {71, 153}, join(range(72, 83), range(154, 161))}},
        // Registers
        {60, {PageList, {85}, range(86, 94)}},    {61, {PageList, {95}, range(96, 103)}},
        {62, {PageList, {105}, range(106, 109)}}, {63, {PageList, {110}, range(111, 114)}},
        {64, {PageList, {115}, range(116, 119)}}, {65, {PageList, {120}, range(121, 124)}},
        {66, {PageList, {125}, range(126, 129)}},
        // Advanced: the general rows no heading collapses, the dispenser group
        {31, {PageList, {}, {134, 138, 139, 147, 148, 149, 151}}},
        {81, {PageList, {262}, range(263, 269)}},
        // Filter parameters
        {82, {PageList, {271}, range(272, 283)}}, {83, {PageList, {284}, range(285, 290)}},
        {84, {PageList, {292}, range(293, 297)}}, {85, {PageList, {298}, range(299, 304)}},
        {86, {PageList, {305}, range(306, 314)}},
        // Status panel
        {87, {StatusList, {}, join(range(20, 27), {30})}},
        {88, {StatusList, {35}, {36}}},           {89, {StatusList, {37}, {38}}},
    };
    // HW blocks 2 to 12
    for (int n = 2; n <= 12; ++n) {
        // Each block is a heading and eight members, nine rows in all, so block 2 starts at 162
        // and block 10 at 234. Row 243 lies between blocks 10 and 11 and belongs to neither, which
        // moves block 11 to 244 and block 12 to 253.
        const int heading = n <= 10 ? 144 + 9 * n : 145 + 9 * n;
        // Group numbers run on from block 1's 68: block 2 has 69 and block 12 has 79.
        expected[67 + n] = {PageList, {heading}, range(heading + 1, heading + 8)};
    }

    std::map<int, TGroup> actual;
    // Goes through a list once and files each row under the group it heads or the group it is in.
    // Rows are added in index order, so the expected vectors must be ascending. If a group had
    // rows in both lists, their indexes would mix in one vector and the comparison would fail.
    auto collect = [&](TList list, std::span<const InitParamRow> rows) {
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const InitParamRow& row = rows[static_cast<std::size_t>(i)];
            // A bar heads a group when column 4 is 1 and column 5 names the group. Other values in
            // column 4 are breaks, and a 0 in column 5 is a heading that collapses nothing; the
            // next test covers both.
            if (Code(row) == ccBar && row[4].Int == 1 && row[5].Int != 0) {
                EXPECT_EQ(Group(row), 0) << Caption(row) << ": a heading with a group is in none";
                actual[row[5].Int].List = list;
                // Appended and not assigned, because a group may have two headings: group 68
                // collects rows 71 and 153.
                actual[row[5].Int].Headings.push_back(i);
            }
            if (Group(row) != 0) {
                actual[Group(row)].List = list;
                actual[Group(row)].Members.push_back(i);
            }
        }
    };
    collect(PageList, ParamPageList);
    collect(StatusList, ParamStatusList);
    // No expected group lists test rows, so they must all be in group 0.
    for (const InitParamRow& row : ParamTestList)
        EXPECT_EQ(Group(row), 0) << Caption(row);

    // This has to come before the loop. The loop asks only for expected groups, so a surplus group
    // would show up here alone, and its actual[group] adds missing ones, which would change the
    // size.
    EXPECT_EQ(actual.size(), expected.size());
    for (const auto& [group, want] : expected) {
        SCOPED_TRACE("group " + std::to_string(group));
        const TGroup& got = actual[group];
        EXPECT_EQ(got.List, want.List);
        EXPECT_EQ(got.Headings, want.Headings);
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
        // A value other than 1 in column 4 makes the bar a break. With 1, the bar is a heading and
        // is noted here only if column 5 names no group.
        if (row[4].Int != 1)
            pageBreaks[i] = row[4].Int;
        else if (row[5].Int == 0)
            plainPageHeadings.push_back(i);
        EXPECT_TRUE(IsEmptyCell(row[6])) << Caption(row) << ": no short line on the pages";
    }
    EXPECT_EQ(pageBreaks, (std::map<int, int>{{34, 2}, {104, 2}, {152, 2}, {291, 2}}));
    EXPECT_EQ(Caption(ParamPageList[34]), "Vertical Bar");
    EXPECT_EQ(Caption(ParamPageList[152]), "HW SETUP SECTION");
    EXPECT_EQ(Caption(ParamPageList[291]), "Vertical Bar");
    // The general headings of the Advanced page, each block's copy heading and row 243.
    std::vector<int> plain = {2, 61, 131, 133, 137, 140, 143, 146, 150};
    for (int n = 1; n <= 12; ++n) {
        // The copy heading is the fifth row after the block's own heading: row 158 in block 1, 239
        // in block 10 and 249 in block 11.
        plain.push_back((n <= 10 ? 144 + 9 * n : 145 + 9 * n) + 5);
        // Added between blocks 10 and 11 to keep the list ascending, since it is compared in order
        // with the rows as they were met.
        if (n == 10)
            plain.push_back(243);
    }
    EXPECT_EQ(plainPageHeadings, plain);

    // Bar style and short line of each status bar.
    for (int i = 0; i < StatusRowCount; ++i)
        if (Code(ParamStatusList[i]) == ccBar)
            statusBars[i] = ParamStatusList[i][4].Int * 10 + ParamStatusList[i][6].Int;
    // Each number is column 4 times ten plus column 6: 11 is style 1 with a short line, 10 is
    // style 1 without one and 30 is style 3 without one. Bars 35 and 37 are the headings of groups
    // 88 and 89.
    EXPECT_EQ(statusBars, (std::map<int, int>{{1, 11}, {13, 11}, {19, 10}, {30, 30}, {35, 10}, {37, 10}}));
}

// The twelve HW blocks against the block table; every cell the table does not name is block 1's.
TEST(Vox400Table, EachHwBlockIsTheFirstWithItsOwnCells)
{
    struct TBlock {
        int FirstRow;
        std::string_view Caption;
        int CaptionId;
        int Group;
        std::uint32_t Visibility;
        int Register;
    };
    // Block n has group 67 + n and register 92 + n. The group appears twice, as a number for the
    // heading and as the top byte of the members' visibility: 68 is 0x44 and 79 is 0x4F. A change
    // to one needs the other, or the heading no longer matches its members.
    const TBlock blocks[] = {
        {153, "HW 1 function setup", 30344, 68, 0x44FFFFFF, 93},  {162, "HW 2 function setup", 30345, 69, 0x45FFFFFF, 94},
        {171, "HW 3 function setup", 30346, 70, 0x46FFFFFF, 95},  {180, "HW 4 function setup", 30347, 71, 0x47FFFFFF, 96},
        {189, "HW 5 function setup", 30348, 72, 0x48FFFFFF, 97},  {198, "HW 6 function setup", 30349, 73, 0x49FFFFFF, 98},
        {207, "HW 7 function setup", 30350, 74, 0x4AFFFFFF, 99},  {216, "HW 8 function setup", 30351, 75, 0x4BFFFFFF, 100},
        {225, "HW 9 function setup", 30352, 76, 0x4CFFFFFF, 101}, {234, "HW 10 function setup", 30353, 77, 0x4DFFFFFF, 102},
        {244, "HW 11 function setup", 30354, 78, 0x4EFFFFFF, 103}, {253, "HW 12 function setup", 30355, 79, 0x4FFFFFFF, 104},
    };
    const std::vector<std::string_view> members = {"Input selection",  "Input function", "Input in-active register",
                                                   "Input active register", "Operation = copy register to register",
                                                   "In-Active Source", "Active Source",  "Destination"};
    for (const TBlock& block : blocks) {
        SCOPED_TRACE(std::string(block.Caption));
        const InitParamRow& heading = ParamPageList[block.FirstRow];
        EXPECT_EQ(Code(heading), ccBar);
        EXPECT_EQ(Caption(heading), block.Caption);
        EXPECT_EQ(heading[colCaptionId].Int, block.CaptionId);
        EXPECT_EQ(heading[5].Int, block.Group);
        EXPECT_EQ(heading[5].Real, block.Group);
        // The top byte is 0, so the heading is not a member of the group it collapses.
        EXPECT_EQ(RowVisibility(heading), 0xFFFFFFu);
        for (std::size_t column = 0; column < RowCells; ++column)
            if (column != colCaption && column != colCaptionId && column != 5) {
                // Caption, caption id and group were checked by value above; the remaining cells
                // have to equal those of block 1's heading in row 153.
                EXPECT_TRUE(Vox400SameCell(heading[column], ParamPageList[153][column])) << "heading column " << column;
            }
        for (int k = 1; k <= 8; ++k) {
            const InitParamRow& row = ParamPageList[block.FirstRow + k];
            const InitParamRow& first = ParamPageList[153 + k];
            SCOPED_TRACE(std::string(Caption(row)));
            EXPECT_EQ(Caption(row), members[static_cast<std::size_t>(k - 1)]);
            EXPECT_EQ(RowVisibility(row), block.Visibility);
            // RowCells means that the row has no register of its own. No column has that index, so
            // the comparison below then leaves out nothing but the visibility.
            std::size_t registerColumn = RowCells;
            // The register sits in a different column for each layout: a combo of this kind keeps
            // it with its bit cells, an edit row in the plain register column. Rows with other
            // codes are not expected to name the block's register.
            if (Code(row) == ccCombo3)
                registerColumn = colBitRegister;
            else if (Code(row) == ccEdit)
                registerColumn = colRegister;
            if (registerColumn != RowCells) {
                EXPECT_EQ(row[registerColumn].Int, block.Register);
                EXPECT_EQ(row[registerColumn].Real, block.Register);
            }
            // Member k is compared with member k of block 1. A cell edited in one block alone
            // therefore fails here unless it is the visibility or the register.
            for (std::size_t column = 0; column < RowCells; ++column)
                if (column != colVisibility && column != registerColumn) {
                    EXPECT_TRUE(Vox400SameCell(row[column], first[column])) << "column " << column;
                }
        }
    }
}

// The filter words against the family table: member k of a family in row a - k on register b - k.
TEST(Vox400Table, TheFilterWordsOfEachFamily)
{
    struct TFamily {
        const char* Prefix;
        int From, To;  // k counts down from From to To
        int RowBase, RegisterBase;
        int Flags;
        double Min, Max;
        int Group;
    };
    // For KVFX with k = 6 the row is 278 - 6 = 272 and the register 133 - 6 = 127. KVFX ends at
    // row 277 with k = 1, and KVFY follows at 283 - 5 = 278, register 133.
    const TFamily families[] = {
        {"KVFX", 6, 1, 278, 133, 0x2445, -32768, 32767.99, 82}, {"KVFY", 5, 0, 283, 138, 0x2445, -32768, 32767.99, 82},
        {"KFF", 5, 0, 290, 126, 0x2046, -8388608, 8388607, 83},  {"KVB", 4, 0, 297, 143, 0x2446, -8388608, 8388607, 84},
        {"KIFX", 2, 1, 301, 146, 0x2445, -32768, 32767.99, 85},  {"KIFY", 1, 0, 302, 147, 0x2445, -32768, 32767.99, 85},
        {"KIB", 1, 0, 304, 149, 0x2446, -8388608, 8388607, 85},
    };
    int members = 0;
    for (const TFamily& family : families)
        for (int k = family.From; k >= family.To; --k) {
            const InitParamRow& row = ParamPageList[family.RowBase - k];
            const std::string caption = family.Prefix + std::to_string(k);
            SCOPED_TRACE(caption);
            ++members;
            EXPECT_EQ(Code(row), ccEdit);
            EXPECT_EQ(Caption(row), caption);
            // Group 82 gives 0x5200FFFF: the group in the top byte and FFFF in the low half.
            EXPECT_EQ(RowVisibility(row), static_cast<std::uint32_t>(family.Group) << 24 | 0xFFFFu);
            EXPECT_TRUE(IsEmptyCell(row[colCaptionId]));
            EXPECT_EQ(row[colRegister].Int, family.RegisterBase - k);
            EXPECT_TRUE(IsEmptyCell(row[colHintId]));
            EXPECT_EQ(row[6].Text, "Units");
            EXPECT_TRUE(IsEmptyCell(row[7]));
            EXPECT_EQ(row[8].Int, family.Flags);
            EXPECT_EQ(row[9].Real, family.Min);
            EXPECT_EQ(row[10].Real, family.Max);
            // True when the limit survives the cast to int. 8388607 does and must be in Int as
            // well; 32767.99 becomes 32767, so its Int must stay 0.
            const bool whole = family.Max == static_cast<double>(static_cast<int>(family.Max));
            EXPECT_EQ(row[10].Int, whole ? static_cast<int>(family.Max) : 0) << "32767.99 stays in Real";
            // The lower limits are whole in each family, so Int holds them without a case of its
            // own.
            EXPECT_EQ(row[9].Int, static_cast<int>(family.Min));
            EXPECT_EQ(row[11].Int, 1);
            EXPECT_EQ(row[11].Real, 1.0);
            for (std::size_t column = 12; column < RowCells; ++column)
                EXPECT_TRUE(IsEmptyCell(row[column])) << "column " << column;
        }
    // The families give 6 + 6 + 6 + 5 + 2 + 2 + 2 members. The count catches a family entry whose
    // range was cut short, which the loop itself would pass over.
    EXPECT_EQ(members, 29) << "the 38 Edit rows of the page but the nine of Misc";
}

// The captions other code finds rows by, in the order a look-up meets them.
TEST(Vox400Table, CaptionsThatOtherCodeLooksUp)
{
    std::map<std::string_view, std::vector<std::pair<int, int>>> found;  // caption: (row, register)
    for (int i = 0; i < PageRowCount; ++i) {
        const InitParamRow& row = ParamPageList[i];
        // The control code decides which column holds the register. Rows whose code has no
        // register are entered too, with whatever number that cell holds, so the second value
        // means something only for captions known to have one.
        const int reg = IsRegisterLayout(Code(row)) ? row[colRegister].Int : row[colBitRegister].Int;
        found[Caption(row)].emplace_back(i, reg);
    }
    using TRows = std::vector<std::pair<int, int>>;
    // A list of one pair also states that no other page row has the caption, so a look-up by
    // caption cannot land on a different row. A caption that is gone gives an empty list and
    // fails.
    EXPECT_EQ(found["Motor resolution"], (TRows{{134, 39}}));
    EXPECT_EQ(found["Rotary table pos. min"], (TRows{{148, 28}}));
    EXPECT_EQ(found["Rotary table pos. max"], (TRows{{149, 30}}));
    EXPECT_EQ(found["Enable position backup at powerloss"], (TRows{{136, 236}}));
    EXPECT_EQ(found["Position/Rot. table -Min."], (TRows{{38, 28}}));
    EXPECT_EQ(found["Position/Rot. table -Max."], (TRows{{39, 30}}));
    // The caption and register occur twice, first on an edit row and then on an info row. A
    // look-up that takes the first match gets the edit row only while 313 stays ahead of 320.
    EXPECT_EQ(found["KIA"], (TRows{{313, 188}, {320, 188}}));
    EXPECT_EQ(found["KIB"], (TRows{{314, 189}, {321, 189}}));
    EXPECT_EQ(Code(ParamPageList[313]), ccEdit);
    EXPECT_EQ(Code(ParamPageList[320]), ccInfo);
    // Register 236's first row, the one a look-up by register finds.
    const auto first236 = std::find_if(std::begin(ParamPageList), std::end(ParamPageList), [](const InitParamRow& row) {
        // Asked first, so that a row without a register is passed over even if the cell read next
        // happens to hold 236.
        return HasRegister(Code(row)) &&
               (IsRegisterLayout(Code(row)) ? row[colRegister].Int : row[colBitRegister].Int) == 236;
    });
    // Row 136 is the one captioned "Enable position backup at powerloss". If nothing matched, the
    // difference would be the row count, 327, and the check would fail.
    EXPECT_EQ(first236 - std::begin(ParamPageList), 136);

    TRows inputSelection;
    for (int n = 1; n <= 12; ++n)
        inputSelection.emplace_back((n <= 10 ? 144 + 9 * n : 145 + 9 * n) + 1, 92 + n);
    // The caption appears once per block, one row below its heading: row 154 with register 93 for
    // block 1, row 245 with register 103 for block 11. The caption alone leads to block 1; the
    // register tells the blocks apart.
    EXPECT_EQ(found["Input selection"], inputSelection);
}

} // namespace
} // namespace vx
