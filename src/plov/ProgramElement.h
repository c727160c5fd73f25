#pragma once
// One row of a graphic program: its row number, its command and the command's parameters, or
// the text of a remark.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vx {

constexpr std::size_t ElementCellCount = 50;
using TElementCells = std::array<std::uint8_t, ElementCellCount>;

struct ProgramElement {
    std::uint16_t Index = 0;
    std::uint8_t CommandId = 0;
    TElementCells Cells{};   // unused by remarks and by commands the table does not know
    std::string Remark;      // remarks only
};

} // namespace vx
