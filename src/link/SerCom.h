#pragma once
// TSerCom: the byte link to a motor, a COM port (termios) or an IP link (UDP, or TCP for WLAN
// motors). It moves raw bytes between two rings and the wire and knows nothing of frames.
//
// Threading: an object is used by one thread at a time, its owner's. Every wait (a poll
// deadline, a connect, the spacing of IP sends) also ends when the owner's worker is told to
// terminate; the operation then fails with TSerErr 3 SerComText::Terminated. The spacing of
// IP sends holds across all objects of the process.
//
// Failures: TSerErr with the codes and texts of SerComText; an IP open without a host throws
// the plain int 1; an IP open whose UDP port another program holds throws TSerErr 1
// SerComText::UdpPortHeld. After any failure the object stays usable: the next Open empties both rings.
#include "link/ConnectWatchdog.h"
#include "link/SerialLine.h"
#include "platform/Messages.h"

#include <sys/types.h>
#include <termios.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

namespace SerComText {
constexpr const char* InvalidPort = "Invalid port number";
constexpr const char* OpenFailed = "Error opening port";
constexpr const char* BufferSetup = "Error opening port (buffer setup)";
constexpr const char* ReadParameters = "Error reading port parameters";
constexpr const char* DcbGet = "Error opening port (DCB Get)";
constexpr const char* SetCommState = "Error setting port parameters (SetCommState)";
constexpr const char* UnsupportedBaud = "Unsupported baud rate ";
constexpr const char* SetCommTimeouts = "Error setting port parameters (SetCommTimeouts)";
constexpr const char* NoDataByte = "No Data";
constexpr const char* OutputOverflow = "Output buffer overflow";
constexpr const char* SendFailed = "Error sending data";
constexpr const char* RecvFailed = "Error recving data";
constexpr const char* NoData = "Error no data";
constexpr const char* InputOverflow = "Error buffer overflow sending";
constexpr const char* ReadPortFailed = "Error reading port";
// Our own: a wait of the port ended because its owner is stopping.
constexpr const char* Terminated = "Port wait ended: the owner is stopping";
// Our own: the UDP port is bound by another program (the open fails rather than share it).
constexpr const char* UdpPortHeld = "UDP port 47100 is held by another program";
} // namespace SerComText

// The driver time-outs of the Windows port, which the poll deadlines reproduce (ms).
struct TPortTimeouts {
    static constexpr std::uint32_t ReturnAtOnce = 0xFFFFFFFFu;
    std::uint32_t ReadInterval = 0;
    std::uint32_t ReadMultiplier = 0;
    std::uint32_t ReadConstant = 0;
    std::uint32_t WriteMultiplier = 0;
    std::uint32_t WriteConstant = 0;
};

class TSerCom {
public:
    static constexpr int MaxPort = 256;
    static constexpr int UdpPort = 47100;
    static constexpr unsigned SendChunk = 4096;
    static constexpr int IoWaitMs = 5000;
    static constexpr int IpReceiveWaitMs = 4000;
    static constexpr int IpConnectWaitMs = 100;
    static constexpr int IpSendSpacingMs = 5;
    static constexpr int SlowModuleSpacingMs = 50;
    static constexpr int PurgeMs = 500;
    static constexpr int PurgeChunk = 100;
    static constexpr int FallbackBaud = 19200;
    // The bounds of FTimeoutFactor that the time-outs apply.
    static constexpr int MinTimeoutFactor = 1;
    static constexpr int MaxTimeoutFactor = 999;
    static constexpr const char* TraceLogName = "VeltrixSerial.log";

    // Builds the object closed; the trace flags are stored and then cleared (trace off).
    TSerCom(int port, int baud, unsigned bufferSize, int traceFlags);
    ~TSerCom();
    TSerCom(const TSerCom&) = delete;
    TSerCom& operator=(const TSerCom&) = delete;

    // Opens the link FIpMode chooses; an open link is closed first. Both rings are emptied.
    void Open();
    void Close();
    // COM: FOpen; IP: a socket is connected.
    bool IsOpen() const;

    void SetPort(int port);
    int GetPort() const { return FPort; }
    void SetBaudRate(int baud);
    int GetBaudRate() const { return FBaud; }
    void SetTimeouts(bool blocking);
    const TPortTimeouts& Timeouts() const { return FTimeouts; }

    void PutByte(std::uint8_t b);
    // Sends the whole transmit ring, in chunks of at most SendChunk bytes, and empties it.
    void Send();
    // Sends a block through the transmit ring (over IP only stages it: the caller sends).
    void WriteBlock(const void* block, unsigned length);

    // Makes sure at least count bytes are in the receive ring, reading the wire as needed.
    void Receive(int count);
    // The oldest byte of the receive ring, removed; -1 when it is empty.
    int GetByte();
    // As GetByte; an empty ring of a COM port throws TSerErr 3 "No Data" (IP: -1).
    int GetByteOrThrow();
    // Receive (1), then GetByteOrThrow: the read of the frame primitives.
    int ReadByte();
    // The bytes that can be read from the wire now.
    int BytesWaiting();
    // Reads what the wire holds into the ring; TSerErr is swallowed.
    void ReadPending();
    // ReadPending, then drops everything in the receive ring.
    void ClearInput();
    // COM port only: reads and drops what arrives until the line is quiet or PurgeMs passed.
    void PurgeInput();

    // Ends every wait of the port at this tick of GetTickCount64 at the latest (0: no limit);
    // a wait cut short fails as on its own time-out. For an exchange with a bound of its own.
    void SetWaitLimit(std::uint64_t tick) { FWaitLimit = tick; }
    bool WaitLimitPassed() const;

    // COM port: what is left of the wire time of the bytes still due (ms): those written since
    // the last byte received and the last write before it; a read waits its own time-out plus
    // this, never more.
    std::uint64_t WireTimeLeft() const;

    unsigned RxCount() const { return FRxCount; }
    unsigned TxCount() const { return FTxCount; }

    // Trace log (off: the constructor clears the flags).
    void AddTraceLine(const std::string& text);
    // The clock the spacing of IP sends counts on, in microseconds; null: the steady clock. For
    // programs that drive the link faster than real time (the fuzz targets).
    static void SetIpSpacingClock(std::int64_t (*nowUs)());
    // COM port: talks to the line (not owned) in place of the device ComPortPath names, from the
    // next Open on; null: the device again.
    void SetLine(TSerialLine* line) { FLine = line; }

    static std::string TraceTimestamp();
    void WriteTraceLog(const std::string& fileName);

    // Settings the owner sets before Open.
    int FTimeoutFactor = 1;
    WindowId FOwner = NoWindow;
    bool FSlowModule = false;
    bool FIpMode = false;
    bool FTcpMode = false;
    std::string FHost;
    std::string FTcpPort = "23";
    bool FUdpMode = true;
    // The firmware loader's: one byte per write with a 1 ms pause after each (COM port).
    bool FByteWiseSend = false;
    // The size of the driver queues; kept for the loader (termios has no queue size to set).
    int FQueueSize = 0;

private:
    enum class TSocketKind { None, Udp, Tcp };

    // COM port (SerComSerial.cpp)
    void OpenSerial();
    // Opens and sets up the device file; FHandle holds it.
    void OpenDevice();
    void CloseSerial();
    // The COM side talks to FLine: no device is open.
    bool OnLine() const { return FLine != nullptr && FHandle < 0; }
    void ApplyDcb();
    void SendSerial(const std::uint8_t* data, unsigned length);
    void ReceiveSerial(int count);
    // Reads up to length bytes under the read time-outs; the count read.
    unsigned ReadSerial(std::uint8_t* data, unsigned length);
    int BytesWaitingSerial();
    void PurgeSerial();
    // Marks count bytes written at tick start as crossing the line at its rate.
    void MarkOnWire(std::uint64_t start, unsigned count);
    // Bytes came in: of what was written before, only the last write can still be due.
    void NoteBytesReceived();

    // IP link (SerComIp.cpp)
    void OpenIp();
    void CloseIp();
    bool ConnectSocket(TSocketKind kind);
    void SendIp(const std::uint8_t* data, unsigned length);
    void WaitSendSlot();
    void MarkSent();
    void ReceiveIp(int count);
    // The datagram's length, or -1 with errno set.
    long ReceiveDatagram(std::vector<std::uint8_t>& into);
    unsigned ReceiveStream(std::vector<std::uint8_t>& into, unsigned wanted, std::uint64_t deadline);
    int BytesWaitingIp();
    void PollWatchdog(bool stop);

    // Rings (SerCom.cpp)
    void AppendReceived(const std::uint8_t* data, unsigned length);
    void TraceBytes(const char* direction, const std::uint8_t* data, unsigned length);
    [[noreturn]] static void Fail(int code, const char* text);
    // Now plus ms, or the wait limit when that comes first.
    std::uint64_t WaitDeadline(std::uint64_t ms) const;
    // write or send on fd: the count written, or -1 with errno set.
    using TWriteSome = ssize_t (*)(int fd, const std::uint8_t* data, unsigned count);
    // Writes all count bytes, waiting for room on fd until the deadline; TSerErr when it cannot.
    static void WriteAll(int fd, const std::uint8_t* data, unsigned count, std::uint64_t deadline, TWriteSome writeSome);

    int FHandle = -1;
    TSerialLine* FLine = nullptr;
    termios FDcb{};
    int FPort;
    int FBaud;
    TPortTimeouts FTimeouts;
    std::string FTraceText;
    unsigned FBufferSize;
    int FTraceFlags;
    std::vector<std::uint8_t> FRxBuffer;
    unsigned FRxHead = 0;
    unsigned FRxCount = 0;
    std::vector<std::uint8_t> FTxBuffer;
    unsigned FTxHead = 0;
    unsigned FTxCount = 0;
    bool FOpen = false;
    std::uint64_t FWaitLimit = 0;
    // A tty write returns once the bytes are queued: the tick by which they can have left the
    // line, so that the read of the answer counts its time-out from there. A byte received
    // leaves at most the last write due, and a closed descriptor nothing.
    std::uint64_t FWireBusyUntil = 0;
    // The tick by which the last write alone can have left the line.
    std::uint64_t FLastWriteDoneBy = 0;

    int FSocket = -1;
    TSocketKind FSocketKind = TSocketKind::None;
    // The kind an IP open uses when neither mode is set: the TCP client until one was chosen.
    TSocketKind FLastKind = TSocketKind::Tcp;
    bool FStreamEnded = false;
    int FLastReceived = 0;
    TConnectWatchdog FWatchdog;
};

} // namespace vx
