/*
 * Builds request frames in the port's transmit buffer and checks replies byte by byte as they are
 * read. A request is staged with PutByte and handed over once, by SendEndSync, so every sender has
 * to finish with it. Reading a register reply runs in stages: header, status, register byte, then
 * length, value and end sync. The stages share the port's read position and must be called in that
 * order. The waits after an acknowledgement or end sync keep a gap before the next request.
 */
#include "link/MotorFraming.h"

#include "link/PortWait.h"
#include "link/SerCom.h"
#include "platform/Errors.h"
#include "platform/Events.h"

#include <chrono>

namespace vx {

namespace {

constexpr int MaxValueBytes = 4;
constexpr std::uint8_t ModuleWriteCommand = 0x83;
constexpr std::uint8_t BroadcastAddress = 0xFF;
constexpr std::uint8_t ModuleWriteLength = 8;

bool IsLongWidth(int widthBytes)
{
    return widthBytes == 4;
}

} // namespace

void TMotorFraming::SendCommandByte(int c)
{
    for (int i = 0; i < 3; ++i)
        FPort.PutByte(static_cast<std::uint8_t>(c));
}

void TMotorFraming::PutValue(std::uint8_t b)
{
    FPort.PutByte(b);
    // For 0x30 the pair is 0x30 0xCF, which is what GetU8 checks on the way back.
    FPort.PutByte(static_cast<std::uint8_t>(255 - b));
}

void TMotorFraming::SendEndSync()
{
    FPort.PutByte(EndSyncByte);
    FPort.PutByte(EndSyncByte);
    FlushSend();
}

void TMotorFraming::FlushSend()
{
    try {
        FPort.Send();
    } catch (...) {
    }
}

int TMotorFraming::Expect(int value)
{
    const int b = FPort.ReadByte();
    if (value != -1 && b != value)
        throw Exception(FramingText::Mismatch);
    return b;
}

int TMotorFraming::GetU8()
{
    const int x = Expect(-1);
    // The two bytes of a pair add up to 255, so a damaged one throws Mismatch here.
    Expect(255 - x);
    return x;
}

int TMotorFraming::GetS8()
{
    const int x = GetU8();
    // Two's complement by hand: 254 becomes -2, 127 stays 127.
    return x >= 128 ? x - 256 : x;
}

int TMotorFraming::GetU16()
{
    const int low = GetU8();
    const int high = GetU8();
    return low | (high << 8);
}

void TMotorFraming::GetAck()
{
    try {
        for (int i = 0; i < 3; ++i)
            Expect(AckByte);
    } catch (const Exception&) {
        // Only the message changes, so that the caller can tell a missing acknowledgement from
        // other mismatches. The wait below is skipped on this path.
        throw Exception(FramingText::NoAck);
    }
    WaitTick();
}

void TMotorFraming::GetEndSync()
{
    ExpectEndSync();
    WaitAfterEndSync();
}

void TMotorFraming::ExpectEndSync()
{
    try {
        Expect(EndSyncByte);
        Expect(EndSyncByte);
    } catch (const Exception&) {
        throw Exception(FramingText::NoEndSync);
    }
}

void TMotorFraming::WaitAfterEndSync()
{
    if (FWlanTcp)
        SleepMs(1);
    WaitTick();
}

void TMotorFraming::WaitTick()
{
    // Whole milliseconds of real time, not just two tick edges. Slept, so that a busy machine
    // does not stretch the gap by handing the processor to others, but for its last moment:
    // a sleeper wakes late by tens of microseconds, on every exchange.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitTicks);
    // Of the 2 ms, about 1.9 are slept and the last 100 microseconds are spun. If the sleep
    // overruns, the loop below ends at once.
    SleepThrough(end - std::chrono::microseconds(WaitTickSpinUs));
    while (std::chrono::steady_clock::now() < end) {
    }
}

void TMotorFraming::CheckRegister(int reg)
{
    // Without this check the cast to one byte would address another register: 256 would become 0.
    if (reg < 0 || reg > 255)
        throw Exception(FramingText::NoMotorRegister);
}

void TMotorFraming::SendReadRequest(int address, int reg)
{
    CheckRegister(reg);
    SendCommandByte(mcReadRegister);
    PutValue(static_cast<std::uint8_t>(address));
    PutValue(static_cast<std::uint8_t>(reg));
    SendEndSync();
}

int TMotorFraming::ReadValue(int widthBytes)
{
    int n = GetU8();
    // A longer announced length is cut to what 32 bits hold. The bytes beyond it then stand where
    // the end sync is expected, and NoEndSync is thrown.
    if (n > MaxValueBytes)
        n = MaxValueBytes;
    // Two bytes for each value byte, plus the end sync: a 2-byte value needs 6.
    FPort.Receive(2 * n + 2);
    std::uint32_t value = 0;
    for (int i = 0; i < n; ++i)
        value |= static_cast<std::uint32_t>(GetU8()) << (8 * i);
    ExpectEndSync();
    if (IsLongWidth(widthBytes))
        return static_cast<std::int32_t>(value);
    // The width asked for, not the length received, decides the sign. The bytes FE FF give -2 here
    // but 65534 with width 4, and a length of 0 gives 0.
    return static_cast<std::int16_t>(value & 0xFFFF);
}

int TMotorFraming::ReadValueAndEndSync(int widthBytes)
{
    const int value = ReadValue(widthBytes);
    WaitAfterEndSync();
    return value;
}

void TMotorFraming::ReceiveReadReplyHeader()
{
    // Three header bytes and the pairs of status, register and length make 9. The value's size is
    // known only after that.
    FPort.Receive(9);
    for (int i = 0; i < 3; ++i)
        Expect(mcReadReply);
}

void TMotorFraming::ExpectStatusOk()
{
    if (GetU8() != 0)
        throw ReplyFailure;
}

int TMotorFraming::ReadRegisterReply(int widthBytes, int* replyRegister)
{
    ReceiveReadReplyHeader();
    ExpectStatusOk();
    // The register is handed on without being compared, unlike in ReadRegisterIdentify, so a
    // caller that cares must check replyRegister.
    const int reg = GetU8();
    if (replyRegister)
        *replyRegister = reg;
    return ReadValueAndEndSync(widthBytes);
}

int TMotorFraming::ReadRegister(int address, int reg, int widthBytes, int* replyRegister)
{
    SendReadRequest(address, reg);
    return ReadRegisterReply(widthBytes, replyRegister);
}

int TMotorFraming::ReadRegisterIdentify(int address, int reg, int widthBytes)
{
    SendReadRequest(address, reg);
    // The first byte is fetched alone, so a stray one is noticed without waiting for a whole
    // header. The 8 received below complete the 9.
    FPort.Receive(1);
    if (FPort.GetByteOrThrow() != mcReadReply) {
        FPort.PurgeInput();
        throw ReplyFailure;
    }
    FPort.Receive(8);
    Expect(mcReadReply);
    Expect(mcReadReply);
    ExpectStatusOk();
    if (GetU8() != (reg & 0xFF))
        throw ReplyFailure;
    const int value = ReadValueAndEndSync(widthBytes);
    SleepMs(IdentifySettleMs);
    FPort.PurgeInput();
    return value;
}

void TMotorFraming::WriteRegister(int address, int reg, int value, int widthBytes)
{
    // Width 0 is a write that carries no value bytes (the save sequence of the steppers).
    const int n = widthBytes == 0 ? 0 : IsLongWidth(widthBytes) ? 4 : 2;
    CheckRegister(reg);
    SendCommandByte(mcWriteRegister);
    PutValue(static_cast<std::uint8_t>(address));
    PutValue(static_cast<std::uint8_t>(reg));
    PutValue(static_cast<std::uint8_t>(n));
    // Shifting an unsigned copy keeps negative values well defined. The least significant byte
    // goes first: 300 with width 2 is sent as 0x2C, 0x01.
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < n; ++i)
        PutValue(static_cast<std::uint8_t>(bits >> (8 * i)));
    SendEndSync();
    GetAck();
}

void TMotorFraming::SendModuleWrite(std::uint32_t wireId, std::uint32_t word)
{
    SendCommandByte(ModuleWriteCommand);
    PutValue(BroadcastAddress);
    PutValue(ModuleWriteLength);
    // Both words go out most significant byte first, the opposite of WriteRegister. Together they
    // are the 8 bytes announced above.
    for (std::uint32_t field : {wireId, word})
        for (int shift = 24; shift >= 0; shift -= 8)
            PutValue(static_cast<std::uint8_t>(field >> shift));
    SendEndSync();
}

void TMotorFraming::SendCommand(int address, int command, bool awaitAck)
{
    SendCommandByte(command);
    PutValue(static_cast<std::uint8_t>(address));
    SendEndSync();
    // Without an acknowledgement to read there is no WaitTick either, so any gap before the next
    // request is up to the caller.
    if (!awaitAck)
        return;
    FPort.Receive(3);
    GetAck();
}

} // namespace vx
