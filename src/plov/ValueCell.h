#pragma once
// Numbers inside an element's cells. The cursor is the cell where the number starts; a call that
// succeeds moves it past what it read or wrote. One that would pass the last cell fails, leaves
// the cursor and writes nothing.
#include "plov/ProgramElement.h"

#include <cstddef>
#include <cstdint>

namespace vx {

bool ReadValueCell(const TElementCells& cells, std::size_t& cursor, std::uint8_t& flag, double& value);
// In the smallest type that holds the value exactly; the flag is taken modulo 16.
bool WriteValueCell(TElementCells& cells, std::size_t& cursor, std::uint8_t flag, double value);

bool WriteInt8Cell(TElementCells& cells, std::size_t& cursor, std::uint8_t flag, std::int8_t value);
bool WriteInt16Cell(TElementCells& cells, std::size_t& cursor, std::uint8_t flag, std::int16_t value);
bool WriteInt32Cell(TElementCells& cells, std::size_t& cursor, std::uint8_t flag, std::int32_t value);
bool WriteSingleCell(TElementCells& cells, std::size_t& cursor, std::uint8_t flag, float value);
bool WriteDoubleCell(TElementCells& cells, std::size_t& cursor, std::uint8_t flag, double value);

} // namespace vx
