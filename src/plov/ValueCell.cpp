/*
 * Reads and writes encoded numbers at a cursor in an element's cells. Every writer encodes its
 * value first and hands the bytes to Put, which checks the room, copies them and advances the
 * cursor. Calls that share a cursor therefore lay their numbers end to end.
 */
#include "plov/ValueCell.h"

#include "plov/ValueEncoding.h"

#include <algorithm>

namespace vx {

namespace {

bool Put(TElementCells& cells, std::size_t& cursor, const SEncodedValue& encoded)
{
    // The first test keeps the unsigned subtraction from wrapping when the cursor is already past
    // the end.
    if (cursor > cells.size() || encoded.Length > cells.size() - cursor)
        return false;
    std::copy_n(encoded.Bytes.begin(), encoded.Length, cells.begin() + cursor);
    cursor += encoded.Length;
    return true;
}

} // namespace

bool ReadValueCell(const TElementCells& cells, std::size_t& cursor, std::uint8_t& flag, double& value)
{
    if (cursor >= cells.size())
        return false;
    const std::uint8_t tag = cells[cursor];
    const std::size_t count = ValueByteCount(tag & 0x0F);
    // The tag takes one cell itself: a 4-byte value with its tag in cell 10 needs cells 11 to 14
    // and leaves the cursor at 15.
    if (count > cells.size() - cursor - 1)
        return false;
    flag = tag >> 4;
    value = DecodeValue(tag & 0x0F, cells.data() + cursor + 1);
    cursor += 1 + count;
    return true;
}

bool WriteValueCell(TElementCells& cells, std::size_t& cursor, std::uint8_t flag, double value)
{
    return Put(cells, cursor, EncodeValue(flag, value));
}

bool WriteInt8Cell(TElementCells& cells, std::size_t& cursor, std::uint8_t flag, std::int8_t value)
{
    return Put(cells, cursor, EncodeInt8(flag, value));
}

bool WriteInt16Cell(TElementCells& cells, std::size_t& cursor, std::uint8_t flag, std::int16_t value)
{
    return Put(cells, cursor, EncodeInt16(flag, value));
}

// The writers of a fixed type keep their size whatever the value is: 5 takes five cells here, but
// two through WriteValueCell.
bool WriteInt32Cell(TElementCells& cells, std::size_t& cursor, std::uint8_t flag, std::int32_t value)
{
    return Put(cells, cursor, EncodeInt32(flag, value));
}

bool WriteSingleCell(TElementCells& cells, std::size_t& cursor, std::uint8_t flag, float value)
{
    return Put(cells, cursor, EncodeSingle(flag, value));
}

bool WriteDoubleCell(TElementCells& cells, std::size_t& cursor, std::uint8_t flag, double value)
{
    return Put(cells, cursor, EncodeDouble(flag, value));
}

} // namespace vx
