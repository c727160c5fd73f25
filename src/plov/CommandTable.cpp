/*
 * Holds the table of command properties and answers lookups by command ID, and converts jump
 * targets to and from their two cells. The table is a function-local static, built on first use
 * and shared by its callers, so a change made through the returned reference shows in later
 * lookups.
 */
#include "plov/CommandTable.h"

namespace vx {

namespace {

PlovInfo Row(std::uint32_t id, std::int32_t slot, std::uint8_t hasJump)
{
    return PlovInfo{id, slot, static_cast<std::uint8_t>(ElementCellCount), hasJump, 1, {}};
}

// Null for an ID without a row; the two getters turn that into 0.
const PlovInfo* FindCommand(std::uint8_t commandId)
{
    for (const PlovInfo& row : CommandTable()) {
        if (row.CommandId == commandId)
            return &row;
    }
    return nullptr;
}

} // namespace

std::array<PlovInfo, CommandCount>& CommandTable()
{
    // Slots 0 to 17 occur once each, so a new command needs a free slot, and CommandCount must
    // grow with the rows.
    static std::array<PlovInfo, CommandCount> table = {
        Row(0, -1, 0),  Row(1, 4, 1),   Row(2, 5, 1),   Row(3, 2, 0),   Row(4, 13, 0),
        Row(5, 11, 0),  Row(6, 3, 0),   Row(7, 12, 0),  Row(8, 6, 0),   Row(9, 0, 0),
        Row(10, 8, 0),  Row(11, 9, 1),  Row(12, 1, 0),  Row(13, 7, 0),  Row(14, 10, 0),
        Row(15, 14, 0), Row(16, 15, 0), Row(17, 16, 0), Row(18, 17, 1),
    };
    return table;
}

std::uint8_t GetCellCount(std::uint8_t commandId)
{
    const PlovInfo* row = FindCommand(commandId);
    return row ? row->CellCount : 0;
}

std::uint8_t GetHasJump(std::uint8_t commandId)
{
    const PlovInfo* row = FindCommand(commandId);
    return row ? row->HasJump : 0;
}

void WriteJumpTarget(TElementCells& cells, std::uint16_t target)
{
    // Target 261 is stored as 1 and 5.
    cells[0] = static_cast<std::uint8_t>(target >> 8);
    cells[1] = static_cast<std::uint8_t>(target & 0xFF);
}

std::uint16_t ReadJumpTarget(const TElementCells& cells)
{
    return static_cast<std::uint16_t>((cells[0] << 8) | cells[1]);
}

} // namespace vx
