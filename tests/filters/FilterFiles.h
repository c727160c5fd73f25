#pragma once
// Filter data files made for a test: a header of the record size, the version and the
// dimensions, then every record, with the records a predicate picks marked as filters.
#include "filters/ManyFilt.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace vxtest {

struct TFilterFileShape {
    int RecordSize = 128;
    std::array<int, 7> Dims{5, 5, 5, 5, 1, 0, 0};  // D1 to D7 as stored
    int Major = 2;
    int Minor = 5;
    // Which element marks a filter: 6 as int32 (the large file) or 0 as int16 (the small one).
    bool Large = true;
    // Picks the indexes (parts in entries 1 to 7) that hold a filter; none when empty.
    std::function<bool(const vx::CManyFilt::TBlock&)> Exists;
};

std::vector<std::uint8_t> MakeFilterFile(const TFilterFileShape& shape);
// A file of the header alone, with any byte count behind it.
std::vector<std::uint8_t> MakeFilterHeader(int recordSize, const std::array<int, 7>& dims, std::size_t totalSize);
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// The two files of the selector's tests: a large one (D1 to D4 = 5, D5 = 1, D7 = 2) and a
// small one (D1 to D4 = 5, D5 = 4 models, D6 = 3 current filters), each with the given filters.
TFilterFileShape LargeShape(std::function<bool(const vx::CManyFilt::TBlock&)> exists);
TFilterFileShape SmallShape(std::function<bool(const vx::CManyFilt::TBlock&)> exists);

} // namespace vxtest
