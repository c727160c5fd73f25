/*
 * Builds the expected cells of a table row and checks a real row against them. The small builders
 * make one cell each, and Items and operator+ join cells into a list. A TTellingRow carries that
 * list to the parameterized test, which hands it to ExpectExactly. A column missing from the list
 * is a claim too: that cell must be empty.
 */
#include "TellingRowKit.h"

#include "TableDump.h"
#include "params/LampImageList.h"

#include <gtest/gtest.h>

#include <string>

namespace vxtest {

using namespace vx;

TExpectedCell W(int column, int value) { return {column, {}, value, static_cast<double>(value), false}; }
TExpectedCell R(int column, double value) { return {column, {}, 0, value, false}; }
TExpectedCell T(int column, std::string_view text) { return {column, text, 0, 0.0, false}; }
TExpectedCell LampImages(int column) { return {column, {}, 0, 0.0, true}; }

TCells operator+(TCells head, const TCells& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Items(11, {{0, "Disabled"}, {12, "Torque"}}) puts 0 in column 11, its text in 12, the value 12
// in column 13 and its text in 14.
TCells Items(int first, std::initializer_list<std::pair<int, std::string_view>> items)
{
    TCells cells;
    int column = first;
    for (const auto& [value, text] : items) {
        cells.push_back(W(column, value));
        if (!text.empty())
            cells.push_back(T(column + 1, text));
        column += 2;
    }
    return cells;
}

void PrintTo(const TTellingRow& row, std::ostream* out) { *out << row.Name; }

void ExpectExactly(const InitParamRow& row, const TCells& cells)
{
    std::vector<bool> listed(RowCells, false);
    for (const TExpectedCell& cell : cells) {
        SCOPED_TRACE("column " + std::to_string(cell.Column));
        const InitParam& actual = row[static_cast<std::size_t>(cell.Column)];
        EXPECT_FALSE(listed[static_cast<std::size_t>(cell.Column)]) << "listed twice";
        listed[static_cast<std::size_t>(cell.Column)] = true;
        EXPECT_EQ(actual.Text, cell.Text);
        EXPECT_EQ(actual.Int, cell.Int);
        EXPECT_EQ(actual.Real, cell.Real);
        // No builder can state an override, so a listed cell must have none.
        EXPECT_EQ(actual.Override, 0);
        EXPECT_EQ(actual.Ref, cell.LampRef ? static_cast<const void*>(&LampImageList) : nullptr);
    }
    for (std::size_t column = 0; column < RowCells; ++column) {
        if (!listed[column]) {
            EXPECT_TRUE(IsEmptyCell(row[column])) << "column " << column << " should be empty";
        }
    }
}

// GoogleTest needs these names to be unique within the suite and made of letters, digits and
// underscores.
std::string TellingRowName(const testing::TestParamInfo<TTellingRow>& info)
{
    return info.param.Name;
}

TEST_P(TellingRow, HoldsExactlyItsCells)
{
    const TTellingRow& expected = GetParam();
    ExpectExactly(expected.List[expected.Row], expected.Cells);
}

} // namespace vxtest
