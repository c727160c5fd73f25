// The Dul85 table unit against the Dul75 rows it is composed from: the directory, the rows equal
// to the Dul75's, the differences the relation tables name, and the data kinds of its Edits.
#include "TableDump.h"
#include "params/EditModel.h"
#include "tables/Dul75Rows.h"
#include "tables/FamilyTables.h"
#include "tables/ProgramStrings.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace vx {
namespace {

// Checks the lists that FamilyParamLists returns for family 17, mostly by comparing them cell by
// cell with the Dul75 lists. Spans of equal rows and sets of own rows together cover each page and
// status row once, and ExpectTheRecipe proves both the equality and the coverage. The later tests
// then pin down what differs: single changed cells, the flags of Edits, the registers bound and
// the real numbers. Rows are addressed by zero-based position throughout, so inserting a table row
// means renumbering the relation tables and the tests after it.
std::span<const InitParamRow> Dul85Rows(const TParamList& list)
{
    // The span only refers to the table's rows and copies nothing. The cast is needed because
    // braces reject a narrowing conversion from a signed count to the size type.
    return {list.FirstRow, static_cast<std::size_t>(list.RowCount)};
}
// Dereferences the directory without a check, so family 17 must have one; the directory test
// asserts this for itself only.
std::span<const InitParamRow> Dul85Pages() { return Dul85Rows(FamilyParamLists(17)->Pages()); }
std::span<const InitParamRow> Dul85Status() { return Dul85Rows(FamilyParamLists(17)->Status()); }

int Code(const InitParamRow& row) { return row[colControlCode].Int; }
std::string_view Caption(const InitParamRow& row) { return row[colCaption].Text; }
// Cell 8 holds other flags beside the data kind, hence the mask. Use it on Edit rows, where that
// cell is the flags.
int DataKind(const InitParamRow& row) { return row[8].Int & efDataKindMask; }

bool SameCell(const InitParam& a, const InitParam& b)
{
    // Reals are compared exactly, since an equal row should hold the very same value and not a
    // rounded one.
    return a.Text == b.Text && a.Override == b.Override && a.Int == b.Int && a.Real == b.Real && a.Ref == b.Ref;
}

// Returns the differing columns in ascending order, empty for equal rows, so that a failed
// expectation prints which cells are wrong.
std::vector<std::size_t> DifferingColumns(const InitParamRow& a, const InitParamRow& b)
{
    std::vector<std::size_t> columns;
    for (std::size_t column = 0; column < RowCells; ++column)
        if (!SameCell(a[column], b[column]))
            columns.push_back(column);
    return columns;
}

TEST(Dul85Table, FamilySeventeenHasTheDirectoryWithItsThreeLists)
{
    const ParamListDirectory* lists = FamilyParamLists(17);
    // Fatal, because the following lines dereference the pointer.
    ASSERT_NE(lists, nullptr);
    ASSERT_NE(lists, FamilyParamLists(1));
    EXPECT_EQ(lists->Pages().RowCount, 158);
    EXPECT_EQ(lists->Status().RowCount, 26);
    EXPECT_EQ(lists->Test().RowCount, 3);
    EXPECT_EQ(lists->Test().FirstRow, Dul75::ParamTestList) << "the Dul75 test list itself";

    int controls = 0;
    std::map<int, std::string_view> pages;
    for (const TParamList* list : {&lists->Pages(), &lists->Status(), &lists->Test()})
        for (const InitParamRow& row : Dul85Rows(*list))
            controls += MakesControl(Code(row)) ? 1 : 0;
    for (std::size_t i = 0; i < Dul85Pages().size(); ++i)
        if (Code(Dul85Pages()[i]) == ccPage)
            pages[static_cast<int>(i)] = Caption(Dul85Pages()[i]);
    // 187 is also 158 + 26 + 3, so this expects MakesControl to hold for each row of the three
    // lists, page headings included.
    EXPECT_EQ(controls, 187);
    EXPECT_EQ(pages, (std::map<int, std::string_view>{{0, "Main"}, {36, "I/O Setup"}, {77, "Registers"}, {107, "Advanced"}}));
}

// {36, 34, 20} says that Dul85 rows 36 to 55 equal Dul75 rows 34 to 53, in the same order.
struct TEqualSpan {
    int First;       // Dul85 row
    int Dul75First;  // Dul75 row
    int Count;
};

// The relation tables: the spans equal to Dul75 rows; every other row is the Dul85's own.
const TEqualSpan EqualPageSpans[] = {
    {0, 0, 3},      {6, 6, 1},      {10, 10, 1},    {13, 13, 7},    {23, 22, 1},   {25, 24, 2},    {29, 27, 1},
    {33, 31, 2},    {36, 34, 20},   {57, 55, 2},    {60, 58, 8},    {69, 67, 8},   {77, 75, 11},   {96, 94, 2},
    {102, 100, 1},  {107, 105, 15}, {124, 122, 2},  {127, 125, 3},  {133, 131, 1}, {136, 134, 3},  {146, 141, 1},
    {150, 146, 8},
};
// Status rows keep their Dul75 index; the spans cover 18 of the 26 rows and OwnStatusRows the
// other 8.
const TEqualSpan EqualStatusSpans[] = {
    {0, 0, 3}, {4, 4, 2}, {7, 7, 4}, {13, 13, 1}, {16, 16, 5}, {22, 22, 1}, {24, 24, 2},
};
// These 55 rows and the 103 in EqualPageSpans make up the 158 page rows. A row that becomes equal
// to a Dul75 row moves from here to a span.
const std::set<int> OwnPageRows = {3,   4,   5,   7,   8,   9,   11,  12,  20,  21,  22,  24,  27,  28,
                                   30,  31,  32,  35,  56,  59,  68,  88,  89,  90,  91,  92,  93,  94,
                                   95,  98,  99,  100, 101, 103, 104, 105, 106, 122, 123, 126, 130, 131,
                                   132, 134, 135, 139, 140, 141, 142, 143, 144, 145, 147, 148, 149};
const std::set<int> OwnStatusRows = {3, 6, 11, 12, 14, 15, 21, 23};

// The span entries must lie inside both lists, as the indexing is unchecked. Callers set a trace,
// because the messages give row numbers but not the list.
void ExpectTheRecipe(std::span<const InitParamRow> rows, std::span<const InitParamRow> dul75,
                     std::span<const TEqualSpan> spans, const std::set<int>& own)
{
    std::set<int> equal;
    for (const TEqualSpan& span : spans)
        for (int n = 0; n < span.Count; ++n) {
            const int row = span.First + n;
            const int dul75Row = span.Dul75First + n;
            equal.insert(row);
            EXPECT_EQ(DifferingColumns(rows[static_cast<std::size_t>(row)], dul75[static_cast<std::size_t>(dul75Row)]),
                      std::vector<std::size_t>{})
                << "row " << row << " against Dul75 row " << dul75Row;
        }
    std::set<int> all(equal);
    all.insert(own.begin(), own.end());
    // A set drops duplicates, so a row listed as both equal and own makes the union smaller than
    // the sum of the two sizes.
    EXPECT_EQ(all.size(), equal.size() + own.size()) << "a row both equal and own";
    EXPECT_EQ(all.size(), rows.size()) << "rows neither equal nor own";
}

TEST(Dul85Table, EqualRowsHoldEveryCellOfTheirDul75Row)
{
    {
        SCOPED_TRACE("page list");
        ExpectTheRecipe(Dul85Pages(), Dul75::ParamPageList, EqualPageSpans, OwnPageRows);
    }
    {
        SCOPED_TRACE("status list");
        ExpectTheRecipe(Dul85Status(), Dul75::ParamStatusList, EqualStatusSpans, OwnStatusRows);
    }
}

// The rows whose only change is one cell.
TEST(Dul85Table, OneCellChangesAgainstTheDul75)
{
    struct TChange {
        int Row;
        int Dul75Row;
        std::size_t Column;
    };
    const TChange changes[] = {
        {24, 23, 9},  // ComboWidth
        {56, 54, colCaption},
        {59, 57, colBitHintId},
        {68, 66, 8},  // EditFlags
    };
    for (const TChange& change : changes) {
        const InitParamRow& row = Dul85Pages()[static_cast<std::size_t>(change.Row)];
        const InitParamRow& dul75 = Dul75::ParamPageList[change.Dul75Row];
        // Expecting exactly one column also proves that the other cells still match; the values
        // themselves are checked after the loop.
        EXPECT_EQ(DifferingColumns(row, dul75), std::vector<std::size_t>{change.Column}) << "row " << change.Row;
    }
    EXPECT_EQ(Dul85Pages()[24][9].Int, 150);
    EXPECT_EQ(Caption(Dul85Pages()[56]), "Zero search input");
    EXPECT_EQ(Caption(Dul75::ParamPageList[54]), "Home input");
    EXPECT_TRUE(IsEmptyCell(Dul85Pages()[59][colBitHintId]));
    EXPECT_EQ(Dul75::ParamPageList[57][colBitHintId].Int, 8145);
    EXPECT_EQ(Dul85Pages()[68][8].Int, 0x2042);
}

// Where the Dul75 has a 16-bit Edit of data kind 1 the Dul85 Edit of the same caption has kind 2
// and otherwise the same flags; the prepare time becomes the low byte of its register.
TEST(Dul85Table, EditsOfTheSameCaptionAre32BitWhereTheDul75sAreKindOne)
{
    std::map<std::string_view, int> dul75Flags;
    // emplace keeps the first entry, so if a caption occurs on several Edits the flags of the
    // earliest row count.
    for (const InitParamRow& row : Dul75::ParamPageList)
        if (Code(row) == ccEdit)
            dul75Flags.emplace(Caption(row), row[8].Int);
    std::set<std::string_view> widened;
    for (const InitParamRow& row : Dul85Pages()) {
        if (Code(row) != ccEdit)
            continue;
        const auto found = dul75Flags.find(Caption(row));
        if (found == dul75Flags.end() || (found->second & efDataKindMask) != dkSigned16)
            continue;
        widened.insert(Caption(row));
        const int kind = Caption(row) == "Prepare time (Clk to Data)" ? 16 : 2;
        // Only the kind bits are replaced: Input filter time goes from 0x2041 to 0x2042, with
        // 0x2040 carried over.
        EXPECT_EQ(row[8].Int, (found->second & ~efDataKindMask) | kind) << Caption(row);
    }
    // The loop skips rows without a match, so it could pass without checking anything; these
    // captions must have reached the comparison.
    for (const std::string_view caption : {"Max velocity", "Acceleration", "Running Current", "Zero search velocity",
                                           "Input filter time", "Command", "Prepare time (Clk to Data)", "Save voltage"})
        EXPECT_EQ(widened.count(caption), 1u) << caption;
    EXPECT_EQ(Dul85Pages()[135][8].Int, 0x2002) << "Command";
}

TEST(Dul85Table, EveryPageEditButThePrepareTimeIs32Bit)
{
    for (std::size_t i = 0; i < Dul85Pages().size(); ++i) {
        const InitParamRow& row = Dul85Pages()[i];
        if (Code(row) != ccEdit)
            continue;
        // Row 141 is the prepare time, whose kind 16 is the one exception. It is picked by
        // position, so the number must follow the row if it moves.
        if (i == 141) {
            EXPECT_EQ(DataKind(row), 16) << Caption(row);
            EXPECT_FALSE(DataKindIs32Bit(DataKind(row)));
        } else {
            EXPECT_TRUE(DataKindIs32Bit(DataKind(row))) << "row " << i << " " << Caption(row);
        }
    }
}

// Register 142 is where the Dul75 chooses the analogue input; on the Dul85 a value of it only
// lowers the voltage limits, so no control may write it.
TEST(Dul85Table, NoRowBindsRegister142)
{
    const ParamListDirectory* lists = FamilyParamLists(17);
    for (const TParamList* list : {&lists->Pages(), &lists->Status(), &lists->Test()})
        for (const InitParamRow& row : Dul85Rows(*list)) {
            const int code = Code(row);
            if (code == ccPage || code == ccBar)
                continue;
            // Edits and infos keep their register in another column than the remaining controls,
            // so the code decides which cell to read. 142 is a register number here, not a row.
            const bool edit = code == ccEdit || code == ccInfo;
            EXPECT_NE(row[edit ? colRegister : colBitRegister].Int, 142) << Caption(row);
        }
}

TEST(Dul85Table, TheRealsAsWritten)
{
    struct TReal {
        std::span<const InitParamRow> (*List)();
        int Row;
        std::size_t Column;
        double Value;
    };
    // All nine cells are in own rows, which the equality test does not cover. The list is given as
    // a function, so each entry can name the page or status list.
    const TReal reals[] = {
        {Dul85Pages, 21, 11, 0.026525030525030528},  {Dul85Status, 11, 11, 0.026525030525030528},
        {Dul85Pages, 148, 11, 0.008761904761904762}, {Dul85Pages, 149, 11, 0.008761904761904762},
        {Dul85Status, 14, 7, 0.001221001221001221},  {Dul85Status, 15, 7, 0.001221001221001221},
        {Dul85Pages, 3, 11, 0.01},                   {Dul85Pages, 95, 11, 0.01},
        {Dul85Status, 3, 11, 0.01},
    };
    for (const TReal& real : reals) {
        const InitParam& cell = real.List()[static_cast<std::size_t>(real.Row)][real.Column];
        EXPECT_EQ(cell.Real, real.Value) << "row " << real.Row;
        // A real cell leaves Int at zero; a whole number stored there would be a different cell to
        // SameCell.
        EXPECT_EQ(cell.Int, 0);
    }
}

TEST(Dul85Table, TheCrawlVelocityHintIsInTheStringTableAndItsUnitHasNone)
{
    EXPECT_EQ(ProgramString(8700),
              "When the motor finds the zero position, it will find the position edge using the zero search crawl velocity");
    // An empty result is the expected answer for this id, so adding a text under 8701 breaks the
    // test.
    EXPECT_TRUE(ProgramString(8701).empty());
}

} // namespace
} // namespace vx
