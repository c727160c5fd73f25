#pragma once
// The register catalogue of a family as JSON lines:
// {"family": F, "table": "A", "row": N, "register": R, "short": "...", "long": "...",
//  "datatype": D, "group": G, "scale": S, "flags": L} per register row, then
// {"family": F, "units": "U0", "row": N, "group": G, "name": "...", "factor": X} per unit row;
// texts as UTF-8, floats as the shortest decimal that reads back as the same 32-bit float.
#include "JsonText.h"
#include "plov/CatalogueTables.h"

#include <ostream>
#include <string>
#include <string_view>

namespace vx {

// A JSON string literal of a Windows-1252 text.
std::string JsonText1252(std::string_view bytes);
std::string JsonFloat(float value);

std::string RegisterRowJson(int family, const char* table, int rowIndex, const CatalogueRow& row);
std::string UnitRowJson(int family, const char* table, int rowIndex, const UnitRow& row);

// Every row of the family's tables, one line each. Returns the number of lines written.
int DumpCatalogue(std::ostream& out, int family, const SCatalogueTables& tables);

} // namespace vx
