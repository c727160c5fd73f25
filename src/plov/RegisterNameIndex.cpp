/*
 * Files each row under the upper-case hash of both its names; a lookup then compares the names
 * themselves, since different names can share a hash.
 */
#include "plov/RegisterNameIndex.h"

#include "plov/NameText.h"

namespace vx {

TRegisterNameIndex::TRegisterNameIndex(std::span<const CatalogueRow> rows)
{
    FRows.Reserve(2 * rows.size());
    for (const CatalogueRow& row : rows) {
        const std::size_t longHash = UpperCaseHash(row.LongName);
        const std::size_t shortHash = UpperCaseHash(row.ShortName);
        FRows.Add(longHash, &row);
        // One entry is enough for equal hashes, because Find compares both names of a candidate.
        if (shortHash != longHash)
            FRows.Add(shortHash, &row);
    }
}

std::uint16_t TRegisterNameIndex::Find(std::string_view name) const
{
    const CatalogueRow* row = FRows.First(UpperCaseHash(name), [name](const CatalogueRow& candidate) {
        return EqualsIgnoringCase(name, candidate.LongName) || EqualsIgnoringCase(name, candidate.ShortName);
    });
    return row ? static_cast<std::uint16_t>(row->Register) : 0;
}

} // namespace vx
