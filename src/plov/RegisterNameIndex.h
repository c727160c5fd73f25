#pragma once
// The rows of a register table listed under a hash of their long and short names, so that a name
// is compared only with the few rows of its hash.
#include "plov/CatalogueRow.h"

#include "plov/NameIndex.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace vx {

class TRegisterNameIndex {
public:
    explicit TRegisterNameIndex(std::span<const CatalogueRow> rows);
    // The register of the first row from the top whose long or short name equals the name,
    // ignoring case; 0 when none does.
    std::uint16_t Find(std::string_view name) const;

private:
    TNameIndex<CatalogueRow> FRows;
};

} // namespace vx
