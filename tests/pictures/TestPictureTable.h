#pragma once
// Picture tables of the tests' own, and a source that records which names were looked up.
#include "pictures/PictureTable.h"

#include <algorithm>
#include <cstdint>
#include <list>
#include <vector>

namespace vxtest {

class TTestPictureTable : public vx::TPictureSource {
public:
    // Adds a picture under the name; the bytes are kept by the table.
    TTestPictureTable& Add(std::uint16_t name, std::vector<std::uint8_t> bytes)
    {
        const auto& kept = FStreams.emplace_back(std::move(bytes));
        FEntries.push_back({name, kept.data(), kept.size()});
        std::sort(FEntries.begin(), FEntries.end(), [](const auto& a, const auto& b) { return a.Id < b.Id; });
        return *this;
    }

    std::optional<std::span<const std::uint8_t>> Find(std::uint16_t name) const override
    {
        Asked.push_back(name);
        return vx::TPictureTable(FEntries).Find(name);
    }

    mutable std::vector<std::uint16_t> Asked;

private:
    std::list<std::vector<std::uint8_t>> FStreams;
    std::vector<vx::TPictureResource> FEntries;
};

} // namespace vxtest
