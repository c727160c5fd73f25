/*
 * Compares a patched parameter table with the base table it was made from and fails unless the
 * differing cells are exactly the listed ones. ExpectExactlyThesePatches puts the list into a map
 * keyed by list, row and column, has Differences build a second map of the cells that really
 * differ, and checks the two maps against each other in both directions. A row function translates
 * patched row numbers to base rows, so the tables may differ in length. The Add functions append
 * patches common to several tables to the caller's vector and must run before the check.
 */
#include "PatchedTableKit.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

namespace vxtest {

using namespace vx;

namespace {

// A cell by its list, row and column.
using TCellAt = std::tuple<int, int, int>;

// The names are indexed by the list number, so their order has to follow plPages to plTest.
std::string Name(const TCellAt& at)
{
    static const char* lists[] = {"page", "status", "test"};
    return std::string(lists[std::get<0>(at)]) + " row " + std::to_string(std::get<1>(at)) + " column " +
           std::to_string(std::get<2>(at));
}

// Reals are compared exactly and Int apart from Real, so a 1 that moves from Int to Real counts as
// a difference.
bool SameCell(const InitParam& a, const InitParam& b)
{
    return a.Text == b.Text && a.Override == b.Override && a.Int == b.Int && a.Real == b.Real && a.Ref == b.Ref;
}

// A patch can't express an override or a reference, so a patched cell passes only with Override at
// 0 and Ref null.
bool Holds(const InitParam& cell, const TExpectedCell& expected)
{
    return cell.Text == expected.Text && cell.Override == 0 && cell.Int == expected.Int && cell.Real == expected.Real &&
           cell.Ref == nullptr;
}

// Every cell of the patched lists that differs from its base cell.
std::map<TCellAt, const InitParam*> Differences(const ParamListDirectory& patched, const ParamListDirectory& baseLists,
                                                TBaseRow baseRow)
{
    std::map<TCellAt, const InitParam*> found;
    for (int list = plPages; list <= plTest; ++list) {
        const TParamList& rows = patched.Lists[static_cast<std::size_t>(list)];
        const TParamList& base = baseLists.Lists[static_cast<std::size_t>(list)];
        for (int row = 0; row < rows.RowCount; ++row) {
            const int from = baseRow(list, row);
            // Reading past the base list would be out of bounds, so such a row is reported and
            // skipped while the others are still compared. The row function must not return a
            // negative number.
            if (from >= base.RowCount) {
                ADD_FAILURE() << "no base row for list " << list << " row " << row;
                continue;
            }
            for (std::size_t column = 0; column < RowCells; ++column)
                if (!SameCell(rows.FirstRow[row][column], base.FirstRow[from][column]))
                    found[{list, row, static_cast<int>(column)}] = &rows.FirstRow[row][column];
        }
    }
    return found;
}

} // namespace

int SameRow(int, int row) { return row; }

void ExpectExactlyThesePatches(const ParamListDirectory& patched, const ParamListDirectory& base, TBaseRow baseRow,
                               const std::vector<TPatch>& patches)
{
    std::map<TCellAt, TExpectedCell> expected;
    for (const TPatch& patch : patches) {
        const TCellAt at{patch.List, patch.Row, patch.Cell.Column};
        // The first entry for a cell stays when it is listed twice. This catches a cell that an
        // Add function and the caller both list.
        EXPECT_TRUE(expected.emplace(at, patch.Cell).second) << Name(at) << " listed twice";
    }
    const std::map<TCellAt, const InitParam*> found = Differences(patched, base, baseRow);
    for (const auto& [at, cell] : found) {
        const auto want = expected.find(at);
        if (want == expected.end()) {
            ADD_FAILURE() << Name(at) << " differs from the base cell: text \"" << cell->Text << "\" int " << cell->Int
                          << " real " << cell->Real;
            continue;
        }
        EXPECT_TRUE(Holds(*cell, want->second))
            << Name(at) << ": text \"" << cell->Text << "\" int " << cell->Int << " real " << cell->Real;
    }
    // A patch that repeats the base value is a failure too, so the list can't hold entries without
    // effect.
    for (const auto& [at, want] : expected)
        EXPECT_TRUE(found.contains(at)) << Name(at) << " equals the base cell";
}

void AddPlainZeroSearches(std::vector<TPatch>& patches, int first)
{
    for (const TExpectedCell& cell : Items(first, {{3072, "Torque"},
                                                   {3328, "Sensor type 1"},
                                                   {3584, "Sensor type 2"},
                                                   {6400, "Enc. index"},
                                                   {6656, "Enc. quick index"}}))
        patches.push_back({plPages, 52, cell});
}

void AddModeRegisters(std::vector<TPatch>& patches)
{
    for (int row = 126; row <= 129; ++row) {
        patches.push_back({plPages, row, W(8, 32)});
        patches.push_back({plPages, row, W(9, 50)});
    }
}

void AddOutputSelectorsCellNine(std::vector<TPatch>& patches)
{
    for (int row = 72; row <= 82; row += 2)
        patches.push_back({plPages, row, W(9, 50)});
}

void AddRealAloneCells(std::vector<TPatch>& patches, int firstInfo)
{
    // The lower limit here is that of a signed 16-bit number; the next group has both limits of a
    // signed 24-bit number. Rows 284, 291, 292, 298 and 305 belong to neither group.
    for (const int row : {272, 273, 274, 275, 276, 277, 278, 279, 280, 281, 282, 283, 299, 300, 301, 302})
        patches.push_back({plPages, row, R(9, -32768.0)});
    for (const int row : {285, 286, 287, 288, 289, 290, 293, 294, 295, 296, 297, 303, 304, 306, 307}) {
        patches.push_back({plPages, row, R(9, -8388608.0)});
        patches.push_back({plPages, row, R(10, 8388607.0)});
    }
    for (int row = firstInfo; row < firstInfo + 12; ++row)
        patches.push_back({plPages, row, R(7, 1.0)});
}

} // namespace vxtest
