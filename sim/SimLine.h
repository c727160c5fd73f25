#pragma once
// A line of simulated motors: one transport, one or more motors (a bus, each with its own
// address), a thread that reads requests, lets every motor answer and writes the replies.
// Everything received is recorded.
//
// Pacing at a baud rate makes a stream line (pseudo-terminal, TCP) behave as a wire in both
// directions: a request's bytes reach the motors one 10-bit character time after another
// (a pseudo-terminal hands them over at once), so a frame is seen, recorded and answered only
// when its last byte would have arrived, and replies go out at the same rate. Both sides see
// the bytes in pieces of up to 8, each when its last byte has crossed, as a receiver's FIFO
// hands them on.
// Times are kept in nanoseconds of the steady clock and waited for with ppoll, so the pace
// holds at high rates too. Datagram lines take requests at once and send each reply whole
// after its wire time.
//
// Threading: the line runs its own thread from construction to destruction; every public
// operation may be called from any thread. Tests wait on the Wait* conditions, never sleep.
#include "SimFrame.h"
#include "SimFrameLog.h"
#include "SimMotor.h"
#include "SimTransport.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vxsim {

// Bytes as the line hands them to a raw handler: in arrival order, with the line speed the
// sender had set when they were read (0 where the line has none) and their arrival time.
struct TSimRawBytes {
    const std::uint8_t* Data = nullptr;
    std::size_t Size = 0;
    int Baud = 0;
    std::int64_t AtUs = 0;
};

// Takes the line's bytes before the frame parser while it is active: a boot loader, a ROM
// monitor, a relay. Called on the line's thread.
class TSimRawHandler {
public:
    virtual ~TSimRawHandler() = default;
    virtual bool Active() const = 0;
    // Takes bytes from the front and appends its replies; returns how many it took. It may stop
    // being active on the way: the bytes it leaves go to the frame parser.
    virtual std::size_t Take(const TSimRawBytes& bytes, std::vector<TSimReply>& replies) = 0;
    // A handler that also speaks on its own (a relay to a process) names the descriptor the
    // line waits on, and the line lets it append what it has to say whenever it wakes.
    virtual int PollFd() const { return -1; }
    virtual void Pump(std::vector<TSimReply>& replies) { (void)replies; }
};

class TSimLine {
public:
    // The line starts with one motor at motorAddress (family 0).
    explicit TSimLine(std::unique_ptr<TSimTransport> transport, int motorAddress = 1);
    ~TSimLine();
    TSimLine(const TSimLine&) = delete;
    TSimLine& operator=(const TSimLine&) = delete;

    static std::unique_ptr<TSimLine> OnPty(int motorAddress = 1);
    static std::unique_ptr<TSimLine> OnUdp(int motorAddress = 1);
    static std::unique_ptr<TSimLine> OnTcp(std::uint16_t port = 0, int motorAddress = 1);

    std::string Describe() const { return FDescription; }
    // The pseudo-terminal's slave path (empty on other lines).
    std::string SlavePath() const;
    TPtyPair* Pty() const { return FPty; }
    // The TCP port (0 on other lines).
    std::uint16_t TcpPort() const { return FTcpPort; }
    // The local port of the TCP line's last client (0 on other lines).
    std::uint16_t TcpClientPort() const;

    std::shared_ptr<TSimMotor> Motor(std::size_t index = 0) const;
    std::shared_ptr<TSimMotor> AddMotor(int address, int family = 0);

    // Requests and replies cross the line at 10 bits a byte at this rate; 0: at once.
    void SetPacingBaud(int baud);

    // Raw mode: while the handler is active it gets every byte instead of the frame parser
    // (null: none). The bytes it takes are recorded as RawBytes, not as Frames.
    void SetRawHandler(std::shared_ptr<TSimRawHandler> handler);

    // Logs every frame received and every reply written out from now on (null: none).
    void SetFrameLog(std::shared_ptr<TSimFrameLog> log);

    std::vector<TSimFrame> Frames() const;
    std::vector<std::uint8_t> RawBytes() const;
    // Replies written out completely.
    std::size_t RepliesSent() const;
    // Forgets what was received so far, also bytes still crossing a paced line (the motors
    // answer them, the record leaves them out).
    void ClearRecord();
    bool WaitForFrames(std::size_t count, int timeoutMs) const;
    bool WaitForRawBytes(std::size_t count, int timeoutMs) const;
    bool WaitForReplies(std::size_t count, int timeoutMs) const;
    // Until every reply the devices have made so far, delayed ones too, has been written out.
    bool WaitForRepliesWritten(int timeoutMs) const;
    // Until the devices have been handed every byte written to the line before the call (after
    // a hold of the reading too). A pseudo-terminal line tells a byte's rate only when it reads
    // it: a device that replaces another, or a port opened at another rate, must wait for this.
    bool WaitForInputTaken(int timeoutMs) const;
    // Reads nothing from the transport for this long, as a simulator that a busy machine does
    // not run: what is written meanwhile is read afterwards, with the rate the line has then.
    // Replies still go out.
    void HoldReading(int ms);

private:
    struct TOutgoing {
        std::vector<std::uint8_t> Bytes;
        int Peer = 0;
        bool EndsReply = true;  // paced replies go out piece by piece
        std::vector<std::uint8_t> Whole;  // the whole reply, on the piece that ends it
    };

    // A request byte on its way over a paced line.
    struct TIncoming {
        std::uint8_t Byte = 0;
        std::int64_t DueNs = 0;
        int Peer = 0;
        unsigned Generation = 0;  // of the record when the byte was read
        int Baud = 0;
    };

    void Run();
    // The line's thread after a pass: one more read pass when the transport was read.
    void EndPass(bool read);
    void Wake() const;
    int PacingBaud() const;
    void Receive();
    void DeliverDue();
    // Records what arrived, unless the record was cleared since it was read (generation), and
    // lets the motors answer each frame: as of the frame's arrival on a paced line
    // (atArrival), else as of now.
    void Deliver(const std::vector<std::uint8_t>& bytes, std::vector<TSimFrame> frames, unsigned generation,
                 bool atArrival);
    // Hands the bytes to the raw handler while it takes them, the rest to the frame parser.
    void Route(const std::vector<std::uint8_t>& bytes, int baud, std::int64_t atUs, int peer, unsigned generation,
               bool atArrival);
    void DeliverDueRaw(std::int64_t nowNs);
    // Lets the raw handler add what it says on its own.
    void PumpRaw();
    std::shared_ptr<TSimRawHandler> RawHandler() const;
    void Schedule(std::vector<TSimReply> replies, std::int64_t fromNs, int peer);
    void WriteDue();
    void LogRejected();
    void LogSent(const std::vector<std::vector<std::uint8_t>>& replies);
    std::shared_ptr<TSimFrameLog> FrameLog() const;
    // The time of the next byte to deliver or write; nullopt when there is none.
    std::optional<std::int64_t> NextEventNs() const;
    template <class Condition>
    bool WaitFor(Condition condition, int timeoutMs) const;

    std::unique_ptr<TSimTransport> FTransport;
    std::string FDescription;
    TPtyPair* FPty = nullptr;
    TSimTcpTransport* FTcp = nullptr;
    std::uint16_t FTcpPort = 0;
    TSimFrameParser FParser;

    mutable std::mutex FMutex;
    mutable std::condition_variable FChanged;
    std::vector<std::shared_ptr<TSimMotor>> FMotors;
    std::vector<TSimFrame> FFrames;
    std::vector<std::uint8_t> FRaw;
    std::size_t FRepliesSent = 0;
    std::size_t FRepliesUnwritten = 0;
    unsigned FRecordGeneration = 0;
    int FPacingBaud = 0;
    // Passes of the line's thread that read the transport, and whether bytes read are still
    // on their way to the devices (a paced line) at the end of the last one.
    std::uint64_t FReadPasses = 0;
    bool FInputOnItsWay = false;
    std::int64_t FHoldReadingUntilNs = 0;
    std::shared_ptr<TSimFrameLog> FLog;
    std::shared_ptr<TSimRawHandler> FRawHandler;

    // The line thread's own; times in steady-clock nanoseconds.
    std::multimap<std::int64_t, TOutgoing> FOutgoing;
    std::int64_t FLineFreeNs = 0;
    std::deque<TIncoming> FIncoming;
    std::int64_t FInboundFreeNs = 0;

    int FWakeFd = -1;
    std::atomic<bool> FStop{false};
    std::thread FThread;
};

} // namespace vxsim
