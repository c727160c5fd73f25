/*
 * Supplies bytes from the port or from memory and checks them as frame parts. Header, EndSync and
 * Ack compare raw bytes through Expect, while the number readers and Status go through GetU8,
 * which takes two raw bytes per value.
 */
#include "link/ReplyReader.h"

#include "link/SerCom.h"
#include "platform/Errors.h"

namespace vx {

int TPortReplyBytes::ReadByte()
{
    return FPort.ReadByte();
}

int TSpanReplyBytes::ReadByte()
{
    if (FPos >= FLength)
        throw TSerErr(TSerErr::IoError, SerComText::NoDataByte);
    return FData[FPos++];
}

int TReplyReader::Expect(int value)
{
    const int b = FBytes.ReadByte();
    if (value != -1 && b != value)
        throw Exception(FramingText::Mismatch);
    return b;
}

void TReplyReader::Header(int header)
{
    for (int i = 0; i < 3; ++i)
        Expect(header);
}

int TReplyReader::GetU8()
{
    const int x = Expect(-1);
    // The complement catches a corrupted byte: 5 must be followed by 250.
    Expect(255 - x);
    return x;
}

int TReplyReader::GetS8()
{
    const int x = GetU8();
    // Two's complement by hand: 200 becomes -56, 127 stays 127.
    return x >= 128 ? x - 256 : x;
}

int TReplyReader::GetU16()
{
    // Read in its own statement because C++ does not fix the order in which the operands of | are
    // evaluated.
    const int low = GetU8();
    return low | (GetU8() << 8);
}

void TReplyReader::Status()
{
    if (GetU8() != 0)
        throw ReplyFailure;
}

void TReplyReader::EndSync()
{
    try {
        Expect(TMotorFraming::EndSyncByte);
        Expect(TMotorFraming::EndSyncByte);
    } catch (const Exception&) {
        throw Exception(FramingText::NoEndSync);
    }
}

void TReplyReader::Ack()
{
    try {
        for (int i = 0; i < 3; ++i)
            Expect(TMotorFraming::AckByte);
    } catch (const Exception&) {
        throw Exception(FramingText::NoAck);
    }
}

} // namespace vx
