// TSerCom: construction, the rings, the operations common to both links, the trace log.
#include "link/SerCom.h"

#include "link/PortWait.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/Paths.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vx {

namespace {

// Below two bytes a ring could hold nothing.
constexpr unsigned MinBufferSize = 2;
// A UDP link's input may lie in several datagrams; ClearInput takes at most this many.
constexpr int MaxClearRounds = 64;

} // namespace

// FQueueSize keeps the size asked for, while the rings use the raised one. They are built from
// FBufferSize, so that member must stay declared before them. PutByte keeps one slot free, so a
// size of 0 gives two slots and room for one byte.
TSerCom::TSerCom(int port, int baud, unsigned bufferSize, int traceFlags)
    : FQueueSize(static_cast<int>(bufferSize)),
      FPort(port),
      FBaud(baud),
      FBufferSize(std::max(bufferSize, MinBufferSize)),
      FTraceFlags(traceFlags),
      FRxBuffer(FBufferSize),
      FTxBuffer(FBufferSize)
{
    // The trace stays off in every object.
    FTraceFlags = 0;
}

// Closes both links whatever the mode, then saves the trace. Each part catches everything, because
// an exception leaving a destructor ends the process.
TSerCom::~TSerCom()
{
    try {
        CloseIp();
        CloseSerial();
    } catch (...) {
    }
    try {
        WriteTraceLog(PrivateTempDir() + "/" + TraceLogName);
    } catch (...) {
        // Without a temporary folder there is no trace log.
    }
}

// Always throws, so the code after a call may rely on the tested condition being false.
void TSerCom::Fail(int code, const char* text)
{
    throw TSerErr(code, text);
}

// FWaitLimit is an absolute time that caps each single wait; 0 means no cap.
std::uint64_t TSerCom::WaitDeadline(std::uint64_t ms) const
{
    const std::uint64_t deadline = DeadlineIn(ms);
    return FWaitLimit != 0 ? std::min(deadline, FWaitLimit) : deadline;
}

bool TSerCom::WaitLimitPassed() const
{
    return FWaitLimit != 0 && GetTickCount64() >= FWaitLimit;
}

// Repeats partial writes until all bytes are out: if 6 of 10 are taken, the next call starts at
// offset 6. The deadline is absolute, so progress does not extend it, and it is consulted only
// when the descriptor accepts nothing.
void TSerCom::WriteAll(int fd, const std::uint8_t* data, unsigned count, std::uint64_t deadline, TWriteSome writeSome)
{
    unsigned done = 0;
    while (done < count) {
        const ssize_t n = writeSome(fd, data + done, count - done);
        if (n > 0) {
            done += static_cast<unsigned>(n);
            continue;
        }
        // A signal interrupted the call before anything was written, so the same bytes are tried
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            Fail(TSerErr::IoError, SerComText::SendFailed);
        // Reached on EAGAIN and on a write of 0 bytes; waiting here keeps the loop from spinning.
        const TPortWait wait = WaitForFd(fd, POLLOUT, deadline);
        if (wait == TPortWait::Terminated)
            Fail(TSerErr::IoError, SerComText::Terminated);
        if (wait != TPortWait::Ready)
            Fail(TSerErr::IoError, SerComText::SendFailed);
    }
}

void TSerCom::Open()
{
    if (FIpMode)
        OpenIp();
    else
        OpenSerial();
}

void TSerCom::Close()
{
    if (FIpMode)
        CloseIp();
    else
        CloseSerial();
}

// Each link has its own mark of being open: a valid socket descriptor for IP, FOpen for serial.
bool TSerCom::IsOpen() const
{
    return FIpMode ? FSocket >= 0 : FOpen;
}

// The old port is closed before FPort changes and the new one opened after. If that opening
// throws, FPort already holds the new number.
void TSerCom::SetPort(int port)
{
    if (FOpen) {
        CloseSerial();
        FPort = port;
        OpenSerial();
    } else {
        FPort = port;
    }
}

void TSerCom::SetBaudRate(int baud)
{
    FBaud = baud;
    // A closed port only remembers the rate; an open one has it applied at once.
    if (FOpen)
        ApplyDcb();
}

void TSerCom::SetTimeouts(bool blocking)
{
    // One 10-bit character plus 1 ms, truncated; at least 1.
    std::uint32_t m = 1;
    if (FBaud > 0) {
        // At 9600 baud this is 1.04 + 1, so 2 ms per character; at 115200 it is 1.09, so 1 ms.
        const double perChar = 10000.0 / FBaud + 1.0;
        m = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(perChar));
    }
    // 1 to 999, whatever the settings hold.
    const std::uint32_t factor = static_cast<std::uint32_t>(std::clamp(FTimeoutFactor, MinTimeoutFactor, MaxTimeoutFactor));
    TPortTimeouts t;
    // Only reads differ between the two modes; the write time-outs are the same in both. At 9600
    // baud with factor 1, a blocking read gets a constant of 200 ms plus 2 ms per byte.
    if (blocking) {
        t.ReadInterval = 200 * factor;
        t.ReadMultiplier = m;
        t.ReadConstant = 200 * factor;
    } else {
        t.ReadInterval = TPortTimeouts::ReturnAtOnce;
        t.ReadMultiplier = 0;
        t.ReadConstant = 0;
    }
    t.WriteMultiplier = m;
    t.WriteConstant = 100 * factor;
    FTimeouts = t;
}

void TSerCom::PutByte(std::uint8_t b)
{
    // Fails with one slot still free, so a ring of 8 holds 7 bytes.
    if (FTxCount + 1 >= FBufferSize)
        Fail(TSerErr::IoError, SerComText::OutputOverflow);
    FTxBuffer[(FTxHead + FTxCount) % FBufferSize] = b;
    ++FTxCount;
}

// Empties the output ring in pieces of at most SendChunk bytes, each copied to the stack and taken
// off the ring before it goes to the link.
void TSerCom::Send()
{
    std::uint8_t staging[SendChunk];
    while (FTxCount > 0) {
        const unsigned chunk = std::min(FTxCount, SendChunk);
        // The ring holds the chunk in at most two runs: to its end, then from its start.
        const unsigned toEnd = std::min(chunk, FBufferSize - FTxHead);
        // With a ring of 8, head at 6 and a chunk of 5, 2 bytes come from the end and 3 from the
        // start.
        std::memcpy(staging, FTxBuffer.data() + FTxHead, toEnd);
        std::memcpy(staging + toEnd, FTxBuffer.data(), chunk - toEnd);
        FTxHead = (FTxHead + chunk) % FBufferSize;
        FTxCount -= chunk;
        TraceBytes(" --> ", staging, chunk);
        try {
            if (FIpMode)
                SendIp(staging, chunk);
            else
                SendSerial(staging, chunk);
        } catch (...) {
            // What was not sent would prefix the next request: drop it.
            FTxHead = 0;
            FTxCount = 0;
            throw;
        }
    }
    FTxHead = 0;
}

// On a serial link the block has left when this returns; over IP it is only staged until Send is
// called.
void TSerCom::WriteBlock(const void* block, unsigned length)
{
    // Tested before anything is sent, so a block that is too large leaves the staged bytes in
    // place.
    if (length >= FBufferSize)
        Fail(TSerErr::IoError, SerComText::OutputOverflow);
    const auto* bytes = static_cast<const std::uint8_t*>(block);
    if (!FIpMode) {
        // Sends earlier bytes first, which keeps the order and empties the ring, so the block fits
        // from slot 0 without wrapping.
        Send();
        std::copy(bytes, bytes + length, FTxBuffer.begin());
        FTxHead = 0;
        FTxCount = length;
        Send();
        return;
    }
    // Over IP the caller sends; what is already staged stays in front of the block.
    if (FTxCount + length >= FBufferSize)
        Fail(TSerErr::IoError, SerComText::OutputOverflow);
    for (unsigned i = 0; i < length; ++i)
        FTxBuffer[(FTxHead + FTxCount + i) % FBufferSize] = bytes[i];
    FTxCount += length;
}

// The count is the total wanted in the ring, bytes already there included, not the number to add.
void TSerCom::Receive(int count)
{
    if (count <= static_cast<int>(FRxCount))
        return;
    if (FIpMode)
        ReceiveIp(count);
    else
        ReceiveSerial(count);
}

// Returns -1 for an empty ring, which no data byte from 0 to 255 can equal.
int TSerCom::GetByte()
{
    if (FRxCount == 0)
        return -1;
    const int b = FRxBuffer[FRxHead];
    FRxHead = (FRxHead + 1) % FBufferSize;
    --FRxCount;
    return b;
}

int TSerCom::GetByteOrThrow()
{
    // Only the serial link throws here; over IP an empty ring yields -1 to the caller.
    if (FRxCount == 0 && !FIpMode)
        Fail(TSerErr::IoError, SerComText::NoDataByte);
    return GetByte();
}

int TSerCom::ReadByte()
{
    Receive(1);
    return GetByteOrThrow();
}

int TSerCom::BytesWaiting()
{
    return FIpMode ? BytesWaitingIp() : BytesWaitingSerial();
}

// Moves what has already arrived into the ring, without asking for more. Port errors are
// swallowed, so callers can't tell a failed link from a silent one.
void TSerCom::ReadPending()
{
    try {
        const int waiting = BytesWaiting();
        if (waiting > 0)
            Receive(static_cast<int>(FRxCount) + waiting);
    } catch (const TSerErr&) {
    }
}

// Discards input by reading it into the ring and resetting the ring. Serial takes one round; IP
// repeats while more is waiting, and the bound ends the loop even if a device never stops sending.
void TSerCom::ClearInput()
{
    int rounds = 0;
    do {
        ReadPending();
        FRxHead = 0;
        FRxCount = 0;
    } while (FIpMode && ++rounds < MaxClearRounds && BytesWaitingIp() > 0);
}

void TSerCom::PurgeInput()
{
    if (!FIpMode)
        PurgeSerial();
}

// The caller must pass no more than the free space of the ring, or the oldest unread bytes are
// overwritten and FRxCount exceeds the ring size.
void TSerCom::AppendReceived(const std::uint8_t* data, unsigned length)
{
    for (unsigned i = 0; i < length; ++i) {
        FRxBuffer[(FRxHead + FRxCount) % FBufferSize] = data[i];
        ++FRxCount;
    }
}

void TSerCom::TraceBytes(const char* direction, const std::uint8_t* data, unsigned length)
{
    if (!(FTraceFlags & 1))
        return;
    std::string line = TraceTimestamp() + direction;
    // Two digits, the comma and the terminating NUL: bytes 0x53 and 0x0A add "53,0A,".
    char hex[4];
    for (unsigned i = 0; i < length; ++i) {
        std::snprintf(hex, sizeof hex, "%02X,", data[i]);
        line += hex;
    }
    AddTraceLine(line);
}

void TSerCom::AddTraceLine(const std::string& text)
{
    FTraceText += text;
    FTraceText += "\r\n";
}

// Gives the milliseconds since the previous call from any object or thread, padded to six columns.
// The exchange is atomic, so two threads can't both measure from the same earlier tick.
std::string TSerCom::TraceTimestamp()
{
    // One process-wide tick, started at the first call.
    static std::atomic<std::uint64_t> previous{0};
    const std::uint64_t now = GetTickCount64();
    std::uint64_t before = previous.exchange(now);
    // 0 stands for no earlier call, so the first stamp shows 0 instead of the whole uptime.
    if (before == 0)
        before = now;
    char text[24];
    std::snprintf(text, sizeof text, "%6d", static_cast<int>(now - before));
    return text;
}

void TSerCom::WriteTraceLog(const std::string& fileName)
{
    // Appends, so earlier logs are kept, and a newly created file is readable by its owner alone.
    const int fd = open(fileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const char* data = FTraceText.data();
    std::size_t left = FTraceText.size();
    while (left > 0) {
        const ssize_t n = write(fd, data, left);
        // An error gives up the rest, and the text is cleared all the same; only a failed open
        // keeps it.
        if (n <= 0)
            break;
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    close(fd);
    FTraceText.clear();
}

} // namespace vx
