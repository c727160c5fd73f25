// The structure of the small servo table unit and the cells that are easy to get wrong.
#include "TableDump.h"
#include "params/Index2Value.h"
#include "params/ItemList.h"
#include "params/LampImageList.h"
#include "tables/FamilyTables.h"
#include "tables/SmallServoTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace vx {
namespace {

using namespace SmallServo;

// Checks the small servo parameter tables against counts, row indexes, texts and numbers written
// out here as literals. The tests reach the rows through Lists(), which fetches the directory of
// family 0, and Rows(), which turns one list into a span, or by indexing ParamPageList,
// ParamStatusList and ParamTestList directly. Code, Caption and Group then pick out the part of a
// row that is compared. Because many expectations name a row by its index, inserting or removing a
// row shifts the ones after it and changes the totals too.
std::span<const InitParamRow> Rows(const TParamList& list)
{
    return {list.FirstRow, static_cast<std::size_t>(list.RowCount)};
}

// Throws on a null directory, so a lost registration shows up as a failed test with a message
// instead of a null dereference in whichever loop asked for the lists.
const ParamListDirectory& Lists()
{
    const ParamListDirectory* lists = FamilyParamLists(0);
    if (lists == nullptr)
        throw std::logic_error("family 0 has no table unit");
    return *lists;
}

int Code(const InitParamRow& row) { return row[colControlCode].Int; }
std::string_view Caption(const InitParamRow& row) { return row[colCaption].Text; }
// The visibility word carries the collapse group in its top byte and the mode mask in the lower 24
// bits. For example 16842751 is 0x0100FFFF, which gives group 1 with mask 0xFFFF; a row outside
// any group gives 0.
int Group(const InitParamRow& row) { return static_cast<int>(RowVisibility(row) >> 24); }

TEST(SmallServoTable, DirectoryHoldsTheThreeListsWithTheirCounts)
{
    const ParamListDirectory& lists = Lists();
    EXPECT_EQ(lists.Pages().RowCount, 170);
    EXPECT_EQ(lists.Status().RowCount, 26);
    EXPECT_EQ(lists.Test().RowCount, 3);
    EXPECT_EQ(lists.Pages().FirstRow, ParamPageList);
    EXPECT_EQ(lists.Status().FirstRow, ParamStatusList);
    EXPECT_EQ(lists.Test().FirstRow, ParamTestList);
    // A family number without a table unit has to give null, since that is how Lists() tells a
    // missing unit from a present one.
    EXPECT_EQ(FamilyParamLists(2), nullptr) << "no family 2";
    EXPECT_EQ(FamilyParamLists(54), nullptr);
}

TEST(SmallServoTable, EveryRowMakesAControl)
{
    // The total is 170 + 26 + 3 = 199. Counting as well as checking keeps the test from passing
    // when a list comes back empty and the inner loop never runs.
    int controls = 0;
    for (const TParamList& list : Lists().Lists)
        for (const InitParamRow& row : Rows(list)) {
            EXPECT_TRUE(MakesControl(Code(row))) << Caption(row);
            controls += MakesControl(Code(row)) ? 1 : 0;
        }
    EXPECT_EQ(controls, 199);
}

TEST(SmallServoTable, PagesBeginWhereTheTabSheetsDo)
{
    std::map<int, std::string_view> pages;
    // Collects each page row with its index, so a missing page, an extra one and a moved one all
    // fail the single map comparison below.
    for (int i = 0; i < PageRowCount; ++i)
        if (Code(ParamPageList[i]) == ccPage)
            pages[i] = Caption(ParamPageList[i]);
    const std::map<int, std::string_view> expected = {
        {0, "Main"}, {64, "Registers"}, {105, "Advanced"}, {121, "Filter parameters"}};
    EXPECT_EQ(pages, expected);
    for (const auto& [index, caption] : expected)
        EXPECT_EQ(ParamPageList[index][colRegister].Int, 1) << caption << ": vertical scroll bar";

    // The status and test lists are not split into tab sheets: row 0 is their one page row. The
    // span starts at row 1 because the first row would fail the check for further pages.
    for (const TParamList* list : {&Lists().Status(), &Lists().Test()}) {
        EXPECT_EQ(Code(list->FirstRow[0]), ccPage);
        EXPECT_EQ(Caption(list->FirstRow[0]), "DummyPage");
        for (const InitParamRow& row : Rows(*list).subspan(1))
            EXPECT_NE(Code(row), ccPage) << Caption(row);
    }
}

TEST(SmallServoTable, LastRowsOfEachPage)
{
    struct TBoundary {
        int Row;
        int Code;
        std::string_view Caption;
    };
    // Each index is one less than the start of the next page: 63 before 64, 104 before 105, 120
    // before 121, and 169 as the last of the 170 rows. A row that slips over a page border is
    // caught here even if the counts still agree.
    const TBoundary boundaries[] = {
        {63, ccEdit, "Motor address"},  {104, ccEdit, "In pos. window 4 (Z4)"},
        {120, ccEdit, "Max. velocity"}, {169, ccInfo, "CHECKSUM"},
    };
    for (const TBoundary& boundary : boundaries) {
        EXPECT_EQ(Code(ParamPageList[boundary.Row]), boundary.Code) << boundary.Row;
        EXPECT_EQ(Caption(ParamPageList[boundary.Row]), boundary.Caption) << boundary.Row;
    }
}

// Bars and pages show "-" as register, yet keep BarStyle or ScrollBars in column 4.
TEST(SmallServoTable, BarsAndPagesKeepTheirStyleInColumnFour)
{
    struct TBar {
        const InitParamRow* List;
        int Row;
        int Style;
        int Group;
    };
    // Columns are list, row, style from cell 4 and group from cell 5. The group in cell 5 is the
    // one a heading opens, not one it belongs to; membership sits in the top byte of the
    // visibility word.
    const TBar bars[] = {
        {ParamPageList, 2, 1, 0},    {ParamPageList, 7, 1, 1},     {ParamPageList, 34, 2, 0},
        {ParamPageList, 84, 2, 0},   {ParamPageList, 136, 2, 0},   {ParamPageList, 137, 1, 22},
        {ParamStatusList, 21, 3, 0}, {ParamStatusList, 14, 1, 0},
    };
    for (const TBar& bar : bars) {
        const InitParamRow& row = bar.List[bar.Row];
        SCOPED_TRACE(std::string(Caption(row)));
        EXPECT_EQ(Code(row), ccBar);
        EXPECT_EQ(row[4].Int, bar.Style);
        EXPECT_EQ(row[5].Int, bar.Group);
        EXPECT_TRUE(IsEmptyCell(row[6])) << "BarShort is 0";
    }
    for (const TParamList& list : Lists().Lists)
        for (const InitParamRow& row : Rows(list))
            if (Code(row) == ccBar) {
                EXPECT_TRUE(row[4].Int >= 1 && row[4].Int <= 3) << Caption(row);
            }
}

// Every collapse group has one heading, and its members follow it on the same page.
TEST(SmallServoTable, GroupMembersFollowTheirHeading)
{
    // Maps a group number to the row of its heading, filled during the same walk that checks the
    // members, so a member placed above its heading finds no entry.
    std::map<int, int> headingRow;
    int pageStart = 0;
    for (int i = 0; i < PageRowCount; ++i) {
        const InitParamRow& row = ParamPageList[i];
        if (Code(row) == ccPage)
            pageStart = i;
        // Only a bar of style 1 with a nonzero cell 5 opens a group. Bars of style 2 or 3, or with
        // group 0, are passed over.
        if (Code(row) == ccBar && row[4].Int == 1 && row[5].Int != 0) {
            EXPECT_EQ(headingRow.count(row[5].Int), 0u) << "second heading of group " << row[5].Int;
            headingRow[row[5].Int] = i;
            EXPECT_EQ(Group(row), 0) << "a heading belongs to no group itself";
        }
        if (Group(row) != 0) {
            // This has to be an ASSERT: the next line reads the map with operator[], which would
            // insert row 0 for an unknown group and so add a false heading to the list compared at
            // the end.
            ASSERT_EQ(headingRow.count(Group(row)), 1u) << Caption(row) << " before its heading";
            // pageStart is the latest page row, so a heading from an earlier page has a smaller
            // index and fails. "Register movement type" in row 29 has group 4, whose heading is
            // row 26, on the page that starts at row 0.
            EXPECT_GT(headingRow[Group(row)], pageStart) << Caption(row) << " and its heading on other pages";
        }
    }
    // The map iterates by ascending key, so the groups come out sorted whatever the order of their
    // headings in the table. The numbers 16 to 19 are not used.
    std::vector<int> groups;
    for (const auto& [group, row] : headingRow)
        groups.push_back(group);
    const std::vector<int> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 20, 21, 22, 23, 24};
    EXPECT_EQ(groups, expected);
}

// After Scale an Edit row holds the step (with 0x80), always a Decimals cell, then the average
// count (with 0x100); nothing further.
TEST(SmallServoTable, EditRowsHoldOnlyTheTailTheirFlagsCallFor)
{
    for (const TParamList& list : Lists().Lists)
        for (const InitParamRow& row : Rows(list)) {
            if (Code(row) != ccEdit)
                continue;
            SCOPED_TRACE(std::string(Caption(row)));
            const int flags = row[8].Int;
            EXPECT_EQ(flags & 0x60000, 0) << "no offset or bit field in this unit";
            // The tail starts at cell 12, and column moves on only past cells that are present, so
            // the position of the decimals depends on the flags. With 0x20C1 the step is in cell
            // 12 and the decimals in 13; with 0x0101 the decimals are in 12 and the average count
            // in 13.
            int column = 12;
            if (flags & 0x80) {
                EXPECT_GT(row[static_cast<std::size_t>(column++)].Real, 0.0) << "step";
            }
            const int decimals = row[static_cast<std::size_t>(column++)].Int;
            EXPECT_TRUE(decimals >= 0 && decimals <= 2);
            if (flags & 0x100) {
                EXPECT_GT(row[static_cast<std::size_t>(column++)].Int, 0) << "average count";
            }
            // Whatever lies beyond the last cell the flags call for must be empty. A value put
            // there without its flag, or a flag set without its value, shifts the reading and
            // fails in this loop or above.
            for (std::size_t rest = static_cast<std::size_t>(column); rest < RowCells; ++rest)
                EXPECT_TRUE(IsEmptyCell(row[rest])) << "column " << rest;
            EXPECT_NE(row[11].Real, 0.0) << "scale";
        }

    struct TTail {
        const InitParamRow* List;
        int Row;
        int Column;
        double Value;
    };
    // Columns are list, row, cell and value. The last entry reads cell 13 because that row has an
    // average count but no step, so its decimals take cell 12.
    const TTail tails[] = {
        {ParamPageList, 3, 12, 100},  {ParamPageList, 4, 12, 1000}, {ParamPageList, 6, 12, 16},
        {ParamPageList, 8, 12, 10000}, {ParamPageList, 50, 12, 2},  {ParamStatusList, 11, 12, 1},
        {ParamStatusList, 13, 12, 2}, {ParamStatusList, 3, 13, 10},
    };
    for (const TTail& tail : tails) {
        const InitParam& cell = tail.List[tail.Row][static_cast<std::size_t>(tail.Column)];
        EXPECT_EQ(cell.Real, tail.Value) << Caption(tail.List[tail.Row]);
        EXPECT_EQ(cell.Int, static_cast<int>(tail.Value)) << Caption(tail.List[tail.Row]);
    }
    // A decimals value of 0 cannot be told from an empty cell, so the absence of a number here
    // still means zero decimals.
    EXPECT_TRUE(IsEmptyCell(ParamPageList[3][13])) << "Max velocity: decimals 0 after its step";
}

TEST(SmallServoTable, UnitTexts)
{
    struct TUnits {
        const InitParamRow* List;
        int Row;
        std::string_view User;
        std::string_view Motor;
    };
    // The superscript two is the single byte 0xB2, not a UTF-8 pair. A hex escape takes in all hex
    // digits that follow it, so text added straight after it may change the byte.
    const TUnits units[] = {
        {ParamPageList, 4, "RPM/s\xB2", "Cts/Smp\xB2"},
        {ParamPageList, 6, "Units", ""},
        {ParamPageList, 8, "Counts", ""},
        {ParamPageList, 10, "RPM", "Units"},
        {ParamPageList, 58, "Volt", "Units"},
        {ParamPageList, 63, "", ""},
        {ParamPageList, 107, "", ""},
        {ParamStatusList, 11, "Volts", "Units"},
        {ParamStatusList, 12, "Cts/Smp", ""},
    };
    for (const TUnits& unit : units) {
        const InitParamRow& row = unit.List[unit.Row];
        EXPECT_EQ(row[6].Text, unit.User) << Caption(row);
        EXPECT_EQ(row[7].Text, unit.Motor) << Caption(row);
        // An empty text alone would also match a cell holding a number, so the whole cell is
        // checked.
        if (unit.Motor.empty()) {
            EXPECT_TRUE(IsEmptyCell(row[7])) << Caption(row);
        }
    }
}

// Whole numbers sit in Int and Real alike; fractions and the few whole reals in Real alone; no
// cell overrides the visibility word; only the lamp rows hold a reference.
TEST(SmallServoTable, CellsFollowTheStorageRules)
{
    int references = 0;
    for (const TParamList& list : Lists().Lists)
        for (const InitParamRow& row : Rows(list))
            for (std::size_t column = 0; column < RowCells; ++column) {
                const InitParam& cell = row[column];
                SCOPED_TRACE(std::string(Caption(row)) + " column " + std::to_string(column));
                EXPECT_EQ(cell.Override, 0);
                // The rule runs one way: a nonzero Int needs the same Real, but a Real may stand
                // beside Int 0, as 0.476837158203125 does. Together with the text check below, a
                // text cell can hold neither number.
                if (cell.Int != 0) {
                    EXPECT_EQ(cell.Real, static_cast<double>(cell.Int));
                }
                if (!cell.Text.empty()) {
                    EXPECT_EQ(cell.Real, 0.0);
                }
                if (cell.Ref != nullptr) {
                    EXPECT_EQ(cell.Ref, static_cast<const void*>(&LampImageList));
                    EXPECT_EQ(column, 10u);
                    ++references;
                }
            }
    EXPECT_EQ(references, 4);
    for (int row : {15, 17, 19, 20})
        EXPECT_EQ(ParamStatusList[row][10].Ref, static_cast<const void*>(&LampImageList)) << row;

    // In these rows a reader that takes Int instead of Real gets a scale of 0 rather than 1, so
    // the difference between the two members matters.
    for (int row = 156; row <= 169; ++row) {
        EXPECT_EQ(Code(ParamPageList[row]), ccInfo);
        EXPECT_EQ(RowVisibility(ParamPageList[row]), 0u) << Caption(ParamPageList[row]);
        EXPECT_EQ(ParamPageList[row][7].Int, 0) << "scale 1.0 kept in Real alone";
        EXPECT_EQ(ParamPageList[row][7].Real, 1.0);
    }
    const InitParamRow& kifx2 = ParamPageList[144];
    EXPECT_EQ(Caption(kifx2), "KIFX2");
    EXPECT_EQ(kifx2[10].Int, 0);
    EXPECT_EQ(kifx2[10].Real, 1.0);
}

TEST(SmallServoTable, CaptionsKeepTheirExactText)
{
    struct TCaption {
        const InitParamRow* List;
        int Row;
        std::string_view Text;
    };
    // Captions are compared character by character, spelling included, so any change of wording in
    // the table has to be made here as well.
    const TCaption captions[] = {
        {ParamPageList, 13, "Resyncronize position after passive mode"},
        {ParamPageList, 25, "Don't wait for start position command"},
        {ParamPageList, 36, "Max. Follow errors"},
        {ParamPageList, 59, "Undervoltage -> Set error bit"},
        {ParamPageList, 61, "Undervoltage -> Set velocity to 0"},
        {ParamPageList, 101, "In pos. window 1 (Z1)"},
        {ParamPageList, 106, "FastVox / Special command"},
        {ParamPageList, 110, "SSI synchronize P_IST+P_SOLL"},
        {ParamPageList, 152, "Phase Comp."},
        {ParamStatusList, 8, "Motor load (mean)"},
        {ParamStatusList, 18, "I/O management"},
    };
    for (const TCaption& caption : captions)
        EXPECT_EQ(Caption(caption.List[caption.Row]), caption.Text);
}

// Ids that look like slips but are the table's own.
TEST(SmallServoTable, CaptionIdsAsTheTableHasThem)
{
    // The ids rise by one with each row, from 30133 in row 97 to 30140 in row 104, while row 96
    // just before them has 20132.
    for (int row = 97; row <= 104; ++row)
        EXPECT_EQ(ParamPageList[row][colCaptionId].Int, 30133 + (row - 97)) << Caption(ParamPageList[row]);
    EXPECT_EQ(ParamPageList[96][colCaptionId].Int, 20132);
    EXPECT_EQ(ParamPageList[131][colCaptionId].Int, 20160);
    EXPECT_EQ(ParamPageList[137][colCaptionId].Int, 20160);
    EXPECT_EQ(Caption(ParamPageList[137]), "Feed backward");
    // Rows 42 and 44 share one id and rows 43 and 45 another, as rows 131 and 137 do above. A
    // caption id therefore does not identify a single row.
    EXPECT_EQ(ParamPageList[42][colCaptionId].Int, 20063);
    EXPECT_EQ(ParamPageList[44][colCaptionId].Int, 20063);
    EXPECT_EQ(ParamPageList[43][colCaptionId].Int, 20064);
    EXPECT_EQ(ParamPageList[45][colCaptionId].Int, 20064);
    EXPECT_EQ(ParamTestList[1][colCaptionId].Int, 3502);
    EXPECT_EQ(ParamTestList[2][colCaptionId].Int, 3503);
    EXPECT_EQ(ParamTestList[1][colRegister].Int, 49);
    EXPECT_EQ(ParamTestList[2][colRegister].Int, 51);
}

// CountCell is the index of the cell holding the number of items, with the items starting in the
// next cell. Row 29 has 3 in cell 10 and its items from cell 11. Texts and Values run in parallel,
// one entry for each item.
struct TSmallServoListRow {
    const InitParamRow* List;
    int Row;
    int CountCell;
    std::vector<std::string> Texts;
    std::vector<int> Values;
};

// The item lists read back through the list reader as the table gives them; an "(empty)" item
// keeps its value with an empty text.
TEST(SmallServoTable, ItemListsReadBackThroughTheListReader)
{
    const std::vector<TSmallServoListRow> lists = {
        {ParamPageList, 29, 10, {"Absolute", "Relative+absolute", "Unlimited relative"}, {0, 1, 2}},
        {ParamPageList, 74, 10, {"Absolute", "Relative+absolute", "Unlimted relative"}, {0, 1, 2}},
        {ParamPageList, 46, 10, {"Pulse Input", "Pulse Output", "SSI", "Serial Data"}, {0, 1, 2, 3}},
        {ParamPageList, 47, 10, {"Quadrature", "Pulse-Direction"}, {0, 1}},
        {ParamPageList,
         52,
         10,
         {"Disabled", "Power up: Torque", "Power up: Sensor type 1", "Power up: Sensor type 2", "Torque",
          "Sensor type 1", "Sensor type 2"},
         {0, 12, 13, 14, 3072, 3328, 3584}},
        {ParamStatusList,
         23,
         10,
         {"No Error", "Motor overload", "Follow Error", "Function Error", "Regenerative overload", "", "", "",
          "Position Limit Exceeded", "", "", "", "Phase Error/Encoder error", "UnderVoltage on Bus", "", "",
          "SSI Read error"},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {ParamStatusList,
         25,
         10,
         {"Motor in position", "Motor accelerating", "Motor decelerating", "Low DC voltage, main supply",
          "Supervision of position limits exceeded"},
         {4, 5, 6, 13, 14}},
    };
    for (const TSmallServoListRow& list : lists) {
        const InitParamRow& row = list.List[list.Row];
        SCOPED_TRACE(std::string(Caption(row)));
        std::vector<std::string> texts;
        // A new table for each list keeps the pairs of one row out of the next. It links list
        // position to register value, and the two often differ: in row 52 position 1 stands for 12
        // and position 4 for 3072.
        TIndex2Value table(MaxListItems);
        FillItemList(row, list.CountCell, row[colGroupCaptionId].Int, nullptr, texts, table);
        EXPECT_EQ(texts, list.Texts);
        std::vector<int> values;
        for (const auto& [position, value] : table.Pairs())
            values.push_back(value);
        EXPECT_EQ(values, list.Values);
    }
}

// Gathers captions in directory order and then row order, keeping duplicates, so the caller can
// compare the whole vector.
std::vector<std::string> CaptionsBoundTo(int reg)
{
    std::vector<std::string> captions;
    for (const TParamList& list : Lists().Lists)
        for (const InitParamRow& row : Rows(list)) {
            const int code = Code(row);
            // Rows without a register are left out first, because their cells hold other things: a
            // page row has a 1 in the register column, which would otherwise pass for register 1.
            if (!HasRegister(code))
                continue;
            // The register sits in one of two columns, depending on the control. "Max velocity"
            // has its register 5 in cell 4, while "Startup mode" has a group caption id there and
            // its register 37 in cell 5.
            const int bound = row[IsRegisterLayout(code) ? colRegister : colBitRegister].Int;
            if (bound == reg)
                captions.emplace_back(Caption(row));
        }
    return captions;
}

// Registers that several rows share; a value written through one shows in all.
TEST(SmallServoTable, SharedRegistersAreBoundByTheirRows)
{
    using TNames = std::vector<std::string>;
    // Order and repetition count: register 35 lists "Register movement type" twice because rows 29
    // and 74 of the pages both bind it. Binding another row to one of these registers needs an
    // entry here.
    const std::map<int, TNames> shared = {
        {33, {"In position window", "At velocity window"}},
        {49, {"Lower limit", "Low position", "Offset", "Position 1 (P1)", "Position 1 (P1)"}},
        {51, {"Lower clip limit", "High position", "Full range", "Position 2 (P2)", "Position 2 (P2)"}},
        {53, {"Upper clip limit", "Hysteresis", "Position 3 (P3)"}},
        {57, {"Start position", "Position 5 (P5)"}},
        {59, {"Start direction", "Go to start position now", "Don't wait for start position command",
              "Position 6 (P6)"}},
        {63, {"Position 8 (P8)", "SSI position (P8)"}},
        {36, {"Resyncronize position after passive mode", "I/O Type", "Input type", "Fast input filter",
              "Invert pulse input direction", "Use index after zero search"}},
        {161, {"Invert motor direction", "Invert Output 1 (O1)", "Invert Output 2 (O2)", "IO1 User controlled",
               "IO2 User controlled"}},
        {35, {"Register movement type", "Register movement type", "ERR_STAT", "Error List", "Status"}},
    };
    for (const auto& [reg, captions] : shared)
        EXPECT_EQ(CaptionsBoundTo(reg), captions) << "register " << reg;
}

// In startup mode 4 (analogue torque) exactly these rows of the pages disappear by their mask.
TEST(SmallServoTable, RowsHiddenInAnalogueTorqueMode)
{
    std::vector<std::string> hidden;
    for (const InitParamRow& row : Rows(Lists().Pages()))
        if ((RowVisibility(row) & 0xFFFFFF) == 0xFFEF)
            hidden.emplace_back(Caption(row));
    const std::vector<std::string> expected = {
        "Max velocity",     "Acceleration",     "Max. Follow errors",          "Error deceleration",
        "Zero search",      "Zero search mode", "Use index after zero search", "Zero search position",
        "Zero search velocity", "Zero search torque"};
    EXPECT_EQ(hidden, expected);
}

TEST(SmallServoTable, EveryGroupCaptionIdIsAboveTheTranslationBase)
{
    for (const TParamList& list : Lists().Lists)
        for (const InitParamRow& row : Rows(list)) {
            // Rows of the register layout keep a register or a style where the others have the
            // group caption id, and such small numbers would fail the range check. For the rest, 0
            // means no group caption, and 20000 itself is not accepted.
            if (IsRegisterLayout(Code(row)))
                continue;
            const int id = row[colGroupCaptionId].Int;
            EXPECT_TRUE(id == 0 || id > 20000) << Caption(row);
        }
}

} // namespace
} // namespace vx
