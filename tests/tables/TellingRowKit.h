#pragma once
// Rows compared cell by cell: every listed cell holds exactly its value, every other cell of the
// row is empty.
#include "params/InitParam.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vxtest {

struct TExpectedCell {
    int Column;
    std::string_view Text;
    int Int;
    double Real;
    bool LampRef;
};

// A whole number: Int and Real.
TExpectedCell W(int column, int value);
// A real kept in Real alone.
TExpectedCell R(int column, double value);
TExpectedCell T(int column, std::string_view text);
TExpectedCell LampImages(int column);

using TCells = std::vector<TExpectedCell>;

TCells operator+(TCells head, const TCells& tail);

// Item pairs from column first: the value, then the text (an empty text leaves its cell empty).
TCells Items(int first, std::initializer_list<std::pair<int, std::string_view>> items);

struct TTellingRow {
    const char* Name;
    const vx::InitParamRow* List;
    int Row;
    TCells Cells;
};

void PrintTo(const TTellingRow& row, std::ostream* out);
// The test name of a row case.
std::string TellingRowName(const testing::TestParamInfo<TTellingRow>& info);

// Non-fatal expectations on every cell of the row.
void ExpectExactly(const vx::InitParamRow& row, const TCells& cells);

// Each table's cases are instantiated in its own file.
class TellingRow : public testing::TestWithParam<TTellingRow> {};

} // namespace vxtest
