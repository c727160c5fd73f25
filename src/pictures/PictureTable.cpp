/*
 * Finds pictures by binary search, which relies on the ascending ids.
 */
#include "pictures/PictureTable.h"

#include <algorithm>

namespace vx {

std::optional<std::span<const std::uint8_t>> TPictureTable::Find(std::uint16_t name) const
{
    const auto it = std::lower_bound(FEntries.begin(), FEntries.end(), name,
                                     [](const TPictureResource& entry, std::uint16_t id) { return entry.Id < id; });
    // The search stops at the first id not below name: with ids 100 and 120, asking for 110 lands
    // on 120.
    if (it == FEntries.end() || it->Id != name)
        return std::nullopt;
    return std::span<const std::uint8_t>(it->Bytes, it->Size);
}

} // namespace vx
