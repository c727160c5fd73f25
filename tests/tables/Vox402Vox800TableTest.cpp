// The Vox402 and Vox800 table units against the Vox400 rows they are made from: every cell in
// which they differ from the Vox400 row, and nothing else.
#include "TableDump.h"
#include "PatchedTableKit.h"
#include "TellingRowKit.h"
#include "tables/FamilyTables.h"
#include "tables/Vox400Table.h"
#include "tables/Vox402Table.h"
#include "tables/Vox800Table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace vx {
namespace {

using namespace vxtest;

// Compares two cells field by field, for holding one patched unit against the other. Whole and
// real numbers are separate fields, so a cell with the real 1.0 alone is not equal to one with the
// whole number 1.
bool Vox402SameCell(const InitParam& a, const InitParam& b)
{
    // The reals are compared exactly, without a tolerance: both sides are table constants, and
    // even a difference in the last digit is to be reported.
    return a.Text == b.Text && a.Override == b.Override && a.Int == b.Int && a.Real == b.Real && a.Ref == b.Ref;
}

// The Vox800 page list lacks the Vox400 rows 313 and 314.
int Vox800BaseRow(int list, int row) { return list == plPages && row >= 313 ? row + 2 : row; }

TEST(Vox402Table, DiffersFromTheVox400RowsInTheSixPatchesAlone)
{
    std::vector<TPatch> patches;
    // The eleven pairs of row 52 fill cells 11 to 32, so the plain searches go behind them, from
    // 33.
    AddPlainZeroSearches(patches, 33);
    AddOutputSelectorsCellNine(patches);
    AddModeRegisters(patches);
    // The blank at the end of the caption is the whole difference to the Vox400 text.
    patches.push_back({plPages, 269, T(2, "Constant Stop distance selection P1-P8 [pulses] ")});
    // Only the count drops, from 16 to 15; the item cells have no patch and so must stay as they
    // are.
    patches.push_back({plPages, 269, W(10, 15)});
    AddRealAloneCells(patches, 315);
    patches.push_back({plStatus, 14, W(10, 0)});
    patches.push_back({plStatus, 14, R(11, 0.08628691983122364)});
    patches.push_back({plStatus, 14, W(12, 1)});
    // SameRow fits because this unit keeps the Vox400 row numbers.
    ExpectExactlyThesePatches(Vox402::ParamLists, Vox400::ParamLists, SameRow, patches);
}

TEST(Vox800Table, DiffersFromTheVox400RowsInTheEightPatchesAlone)
{
    std::vector<TPatch> patches;
    // Limits and scale change together: 12467.5325 * 0.3609375 = 4500, the same product as in the
    // Vox400 rows.
    for (const int row : {3, 96, 97, 98, 99, 100, 101, 102, 103}) {
        patches.push_back({plPages, row, R(9, -12467.532467532466)});
        patches.push_back({plPages, row, R(10, 12467.532467532466)});
        patches.push_back({plPages, row, R(11, 0.3609375)});
    }
    patches.push_back({plPages, 55, R(11, 0.3609375)});
    patches.push_back({plStatus, 3, R(11, 0.3609375)});
    for (const int row : {4, 40, 106, 107, 108, 109})
        patches.push_back({plPages, row, R(11, 277.9221529221529)});
    // Sixteen times the velocity scale: 16 * 0.3609375 = 5.775.
    patches.push_back({plPages, 10, R(11, 5.775)});
    // Starting at 23, behind six pairs, the plain searches replace the last five of the eleven
    // pairs, so the count of 11 stays right.
    AddPlainZeroSearches(patches, 23);
    AddModeRegisters(patches);
    for (int n = 1; n <= 12; ++n) {
        // Blocks are nine rows long, but row 243, "High priority functions", stands between the
        // tenth and the eleventh. The headings thus go from 234 for n = 10 to 244 for n = 11 and
        // end at 253.
        const int heading = n <= 10 ? 144 + 9 * n : 145 + 9 * n;
        // The block number goes into the top byte: n = 1 gives 0x440080FF and n = 12 gives
        // 0x4F0080FF.
        const int visibility = static_cast<int>(static_cast<unsigned>(67 + n) << 24 | 0x0080FFu);
        // Starts at 2 because the heading and the "Input selection" row behind it keep their
        // Vox400 visibility.
        for (int member = 2; member <= 8; ++member)
            patches.push_back({plPages, heading + member, W(1, visibility)});
    }
    // The Info rows start at 313 here, two places earlier than in the Vox402 unit.
    AddRealAloneCells(patches, 313);
    patches.push_back({plStatus, 16, W(11, 770)});
    patches.push_back({plStatus, 18, W(1, 0x00FE0000)});
    ExpectExactlyThesePatches(Vox800::ParamLists, Vox400::ParamLists, Vox800BaseRow, patches);
}

TEST(Vox402Vox800Tables, TheFamiliesReachTheirUnitsWithTheirRowCounts)
{
    struct TCase {
        int Family;
        const ParamListDirectory* Lists;
        int PageRows;
    };
    // Families 6 and 94 share one directory, and its 325 pages are the 327 less the two rows left
    // out.
    for (const TCase& c : {TCase{46, &Vox402::ParamLists, 327}, TCase{6, &Vox800::ParamLists, 325},
                           TCase{94, &Vox800::ParamLists, 325}}) {
        SCOPED_TRACE("family " + std::to_string(c.Family));
        EXPECT_EQ(FamilyParamLists(c.Family), c.Lists);
        EXPECT_EQ(c.Lists->Pages().RowCount, c.PageRows);
        EXPECT_EQ(c.Lists->Status().RowCount, 39);
        EXPECT_EQ(c.Lists->Test().RowCount, 3);
    }
    EXPECT_EQ(FamilyParamLists(14), &Vox400::ParamLists);
    // The Vox800 Info rows move up two places and keep their Vox400 cells but the scale.
    EXPECT_EQ(Vox800::ParamLists.Pages().FirstRow[312][colCaption].Text, "Eldeg Offset");
    EXPECT_EQ(Vox800::ParamLists.Pages().FirstRow[313][colCaption].Text, "PROG_VERSION");
    EXPECT_EQ(Vox800::ParamLists.Pages().FirstRow[324][colCaption].Text, "SERIAL_NUMBER");
}

// The two patched units differ from each other only in the rows of the nine points.
TEST(Vox402Vox800Tables, DifferFromEachOtherInTheNinePointsAlone)
{
    // Holds list and Vox400 row number, one entry per row however many of its cells differ.
    std::set<std::pair<int, int>> rows;
    for (int list = plPages; list <= plTest; ++list) {
        const TParamList& vox402 = Vox402::ParamLists.Lists[static_cast<std::size_t>(list)];
        const TParamList& vox800 = Vox800::ParamLists.Lists[static_cast<std::size_t>(list)];
        // Runs over the Vox800 rows, so the Vox402 rows 313 and 314 are never visited; the checks
        // at the end cover them.
        for (int row = 0; row < vox800.RowCount; ++row) {
            const int other = Vox800BaseRow(list, row);
            for (std::size_t column = 0; column < RowCells; ++column)
                if (!Vox402SameCell(vox800.FirstRow[row][column], vox402.FirstRow[other][column]))
                    rows.insert({list, other});
        }
    }
    // The mode registers and the Info rows are missing on purpose: both units patch them alike, so
    // they differ from Vox400 but not from each other.
    std::set<std::pair<int, int>> expected = {
        // the motion scales
        {plPages, 3}, {plPages, 4}, {plPages, 10}, {plPages, 40}, {plPages, 55}, {plStatus, 3},
        // row 52, the output selectors, row 269, status 14, 16 and 18
        {plPages, 52}, {plPages, 72}, {plPages, 74}, {plPages, 76}, {plPages, 78}, {plPages, 80}, {plPages, 82},
        {plPages, 269}, {plStatus, 14}, {plStatus, 16}, {plStatus, 18}};
    for (int row = 96; row <= 103; ++row)
        expected.insert({plPages, row});
    for (int row = 106; row <= 109; ++row)
        expected.insert({plPages, row});
    for (int n = 1; n <= 12; ++n)
        for (int member = 2; member <= 8; ++member)
            expected.insert({plPages, (n <= 10 ? 144 + 9 * n : 145 + 9 * n) + member});
    EXPECT_EQ(rows, expected);
    // The Vox402 Edit rows "KIA" and "KIB", which the Vox800 unit leaves out.
    EXPECT_EQ(Vox402::ParamLists.Pages().FirstRow[313][colCaption].Text, "KIA");
    EXPECT_EQ(Vox402::ParamLists.Pages().FirstRow[314][colCaption].Text, "KIB");
    EXPECT_EQ(Vox402::ParamLists.Pages().FirstRow[313][colControlCode].Int, ccEdit);
}

} // namespace
} // namespace vx
