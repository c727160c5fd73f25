/*
 * Turns parameter lists into JSON text, one line a row. DumpParamLists walks the lists and their
 * rows, RowJson drops the empty cells of a row, and CellJson writes each remaining cell with its
 * column number, so positions survive the gaps. Texts are decoded from Windows-1252 before they
 * are quoted.
 */
#include "TableDump.h"

#include "params/LampImageList.h"
#include "platform/Windows1252.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vx {

namespace {

// Infinities and NaN become null, as JSON has no number for them. Other values use the shortest
// digits that read back the same: 0.000001 stays in fixed notation, while 1e15 falls outside the
// range and is written as 1e+15.
std::string JsonNumber(double value)
{
    if (!std::isfinite(value))
        return "null";
    // Fixed notation reads best for the table's numbers; the shortest form keeps every digit.
    char buffer[400];
    const double magnitude = std::fabs(value);
    const bool fixed = magnitude == 0.0 || (magnitude >= 1e-6 && magnitude < 1e15);
    const auto result = fixed ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                              : std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string CellJson(int column, const InitParam& cell)
{
    std::string json = "[" + std::to_string(column) + ", " + JsonString(DecodeWindows1252(cell.Text)) + ", " +
                       std::to_string(cell.Override) + ", " + std::to_string(cell.Int) + ", " +
                       JsonNumber(cell.Real) + ", ";
    if (cell.Ref == nullptr) {
        json += "null";
    } else {
        const std::string_view name = CellRefName(cell.Ref);
        // An address without a known name is written as "unknown", which keeps it apart from the
        // null of a cell without a reference.
        json += JsonString(name.empty() ? "unknown" : name);
    }
    return json + "]";
}

} // namespace

bool IsEmptyCell(const InitParam& cell)
{
    return cell.Text.empty() && cell.Override == 0 && cell.Int == 0 && cell.Real == 0.0 && cell.Ref == nullptr;
}

// Compares the address only and never reads through it. A further reference target needs its own
// branch here.
std::string_view CellRefName(const void* ref)
{
    if (ref == &LampImageList)
        return "LampImageList";
    return {};
}

// A row whose cells are all empty still gives a line, with an empty "cells" array, so row numbers
// have no gaps.
std::string RowJson(int family, std::string_view list, int rowIndex, const InitParamRow& row)
{
    std::string json = "{\"family\": " + std::to_string(family) + ", \"list\": " + JsonString(list) +
                       ", \"row\": " + std::to_string(rowIndex) + ", \"cells\": [";
    bool first = true;
    for (std::size_t column = 0; column < row.size(); ++column) {
        if (IsEmptyCell(row[column]))
            continue;
        if (!first)
            json += ", ";
        json += CellJson(static_cast<int>(column), row[column]);
        first = false;
    }
    return json + "]}";
}

int DumpParamLists(std::ostream& out, int family, const ParamListDirectory& lists)
{
    // Matched to the lists by position, so order and count must follow the directory: a list
    // beyond the third would read past this array.
    static constexpr std::string_view names[] = {"page", "status", "test"};
    int written = 0;
    for (std::size_t index = 0; index < lists.Lists.size(); ++index) {
        const TParamList& list = lists.Lists[index];
        for (int row = 0; row < list.RowCount; ++row) {
            out << RowJson(family, names[index], row, list.FirstRow[row]) << '\n';
            ++written;
        }
    }
    return written;
}

} // namespace vx
