/*
 * Walks the cells of one command row in stored order, taking field sizes from the cells
 * themselves. Copy resets the cursor and picks the layout by command ID; the layouts chain Bytes
 * calls, which a subclass implements to move data and advance the cursor. A head cell must be
 * moved before its bits are read, since a copy into the cells has not filled it until then. The &&
 * chains keep that order and stop at the first failing field, with the earlier ones already moved.
 */
#include "plov/CommandDataCopy.h"

#include "plov/OutputSetting.h"
#include "plov/ValueEncoding.h"

namespace vx {

namespace {

enum EMoveAction : std::uint8_t {
    maTwoValues = 1,
    maOutput = 2,
    maValueAndInput = 4,
};

} // namespace

bool TCommandDataCopy::Value()
{
    if (!Bytes(1))
        return false;
    // FCursor - 1 is the head cell just moved; its low four bits decide how many bytes follow.
    return Bytes(ValueByteCount(FCells[FCursor - 1] & 0x0F));
}

bool TCommandDataCopy::InputBlock()
{
    if (!Bytes(1))
        return false;
    return Bytes((FCells[FCursor - 1] & 0x01) != 0 ? 3 : 1);
}

bool TCommandDataCopy::Output()
{
    if (!Bytes(1))
        return false;
    switch (FCells[FCursor - 1]) {
    case 0:
        if (!Bytes(1))
            return false;
        return !HasPulseTime(FCells[FCursor - 1] >> 3) || Value();
    case 1:
        return Bytes(2);
    default:
        return true;
    }
}

bool TCommandDataCopy::Move()
{
    if (!Bytes(1))
        return false;
    // Reads cell 0, so the row must start at cursor 0. Flags 0x2A give action 2: three values,
    // then an output record.
    const std::uint8_t action = FCells[0] & 0x07;
    if (!Value() || !Value() || !Value())
        return false;
    switch (action) {
    case maTwoValues:
        return Value() && Value();
    case maOutput:
        return Output();
    case maValueAndInput:
        return Value() && InputBlock();
    default:
        return true;
    }
}

bool TCommandDataCopy::Calculator()
{
    if (!Bytes(1))
        return false;
    const std::uint8_t terms = FCells[0];
    // The limit is checked before the loop, so an oversized count moves no values.
    if (terms > MaxCalculatorTerms || !Bytes(1))
        return false;
    for (std::uint8_t i = 0; i < terms; ++i)
        if (!Value())
            return false;
    return true;
}

bool TCommandDataCopy::Copy(std::uint8_t commandId)
{
    FCursor = 0;
    switch (commandId) {
    case 0:
        return true;
    case 1:
        return Bytes(2);
    case 2:
        return Bytes(2) && InputBlock();
    case 3:
        return Move();
    case 4:
        return Bytes(1) && Value();
    case 5:
    case 7:
    case 12:
        return Bytes(1);
    case 6:
        return Output();
    case 8:
    case 15:
        return Value();
    case 10:
        return Bytes(1) && Value() && Extension();
    case 11:
        return Bytes(4) && Value();
    case 13:
        return InputBlock();
    case 14:
        return Bytes(2) && Value();
    case 16:
        return Bytes(1) && Bytes(FCells[0]);
    case 17:
        return Calculator();
    case 18:
        return Bytes(2) && Value() && Bytes(1) && Value();
    default:
        return false;
    }
}

} // namespace vx
