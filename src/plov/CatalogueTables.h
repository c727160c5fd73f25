#pragma once
// The constant register and unit tables of the catalogue and which family uses which.
#include "plov/CatalogueRow.h"
#include "plov/RegisterNameIndex.h"

#include <span>

namespace vx {

std::span<const CatalogueRow> RegisterTableA();
std::span<const CatalogueRow> RegisterTableB();
std::span<const CatalogueRow> RegisterTableC();
std::span<const CatalogueRow> RegisterTableD();

std::span<const UnitRow> UnitTableU0();
std::span<const UnitRow> UnitTableU8000();
std::span<const UnitRow> UnitTableU8192();
std::span<const UnitRow> UnitTableU1();
std::span<const UnitRow> UnitTableU17();

struct SCatalogueTables {
    const char* RegisterTableName;  // "A" to "D"
    std::span<const CatalogueRow> Registers;
    const char* UnitTableName;      // "U0", "U8000", ...
    std::span<const UnitRow> Units;
    const TRegisterNameIndex* RegisterNames;
};

// The tables of a motor family; nothing for a family the catalogue does not know.
const SCatalogueTables* CatalogueTablesOfFamily(int family);

} // namespace vx
