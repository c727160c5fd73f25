#pragma once
// The commands a program row can hold and what the program model needs to know of each.
#include "plov/ProgramElement.h"

#include <array>
#include <cstdint>
#include <string>

namespace vx {

struct PlovInfo {
    std::uint32_t CommandId = 0;
    std::int32_t PaletteSlot = -1;   // -1: not offered; 0 to 7 basic view, 8 and up advanced only
    std::uint8_t CellCount = 0;
    std::uint8_t HasJump = 0;        // cells 0 and 1 hold a jump target
    std::uint8_t Enabled = 0;
    std::string Name;                // filled by the palette from the language texts
};

constexpr int CommandCount = 19;
constexpr std::uint8_t RemarkCommandId = 9;

// The one table of the program; searched by command ID.
std::array<PlovInfo, CommandCount>& CommandTable();

// 0 for a command ID the table does not name.
std::uint8_t GetCellCount(std::uint8_t commandId);
std::uint8_t GetHasJump(std::uint8_t commandId);

// Big-endian in cells 0 and 1.
void WriteJumpTarget(TElementCells& cells, std::uint16_t target);
std::uint16_t ReadJumpTarget(const TElementCells& cells);

} // namespace vx
