/*
 * Writes the register and unit tables of a catalogue as text, one JSON object per line.
 * DumpCatalogue goes through the registers and then the units, and a row function builds each
 * line, decoding names from Windows-1252 before they are quoted.
 */
#include "CatalogueDump.h"

#include "platform/Windows1252.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vx {

std::string JsonText1252(std::string_view bytes)
{
    return JsonString(DecodeWindows1252(bytes));
}

std::string JsonFloat(float value)
{
    // JSON has no notation for infinity or NaN.
    if (!std::isfinite(value))
        return "null";
    char buffer[64];
    // Gives the shortest digits that read back as the same float, so 0.1f becomes 0.1. No
    // terminating zero is written, hence the length from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

std::string RegisterRowJson(int family, const char* table, int rowIndex, const CatalogueRow& row)
{
    return "{\"family\": " + std::to_string(family) + ", \"table\": \"" + table + "\", \"row\": " +
           std::to_string(rowIndex) + ", \"register\": " + std::to_string(row.Register) +
           ", \"short\": " + JsonText1252(row.ShortName) + ", \"long\": " + JsonText1252(row.LongName) +
           ", \"datatype\": " + std::to_string(row.DataType) + ", \"group\": " + std::to_string(row.UnitGroup) +
           ", \"scale\": " + JsonFloat(row.Scale) + ", \"flags\": " + std::to_string(row.ListFlags) + "}";
}

std::string UnitRowJson(int family, const char* table, int rowIndex, const UnitRow& row)
{
    return "{\"family\": " + std::to_string(family) + ", \"units\": \"" + table + "\", \"row\": " +
           std::to_string(rowIndex) + ", \"group\": " + std::to_string(row.UnitGroup) +
           ", \"name\": " + JsonText1252(row.UnitName) + ", \"factor\": " + JsonFloat(row.Factor) + "}";
}

int DumpCatalogue(std::ostream& out, int family, const SCatalogueTables& tables)
{
    // Also serves as the register row index. Units count from 0 again, so 3 registers and 2 units
    // return 5.
    int lines = 0;
    for (const CatalogueRow& row : tables.Registers)
        out << RegisterRowJson(family, tables.RegisterTableName, lines++, row) << '\n';
    int unitIndex = 0;
    for (const UnitRow& row : tables.Units)
        out << UnitRowJson(family, tables.UnitTableName, unitIndex++, row) << '\n';
    return lines + unitIndex;
}

} // namespace vx
