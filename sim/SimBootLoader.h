#pragma once
// The simulated motor's boot loader: the boot frames (0xA0 + command, a count, data, a
// checksum that makes all bytes sum to 0), the raw blocks after an announcement, the memory
// reads with their CRC-32 check, the baud switch and the start of the new firmware. It takes
// the line's bytes in raw mode while the motor is in its boot loader, and only the bytes sent
// at the rate it listens at: a baud switch on the program's side is real. In front of it the
// motor may run its firmware, which only acknowledges the stop frame and goes into the boot
// loader on the enter-boot command and a sync burst.
//
// A boot loader with a device code of 80 or more takes its firmware over YMODEM: its rate
// goes to 115200 on the preamble AB 01 03 AF and to 19200 on command 11 with index 1, and on
// command 9 or 10 it relays the line both ways to a YMODEM receiver (rb, unless a test gives
// its own) until the batch is over, then takes boot frames again.
//
// Threading: every public operation may be called from any thread (one lock); the line's
// thread calls Take.
#include "SimLine.h"
#include "SimYmodemPeer.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace vxsim {

// A frame the boot loader received, header to checksum, and the rate it came at.
struct TSimBootFrame {
    std::vector<std::uint8_t> Bytes;
    int Baud = 0;
    // Sent at a rate the boot loader does not listen at, or with a wrong checksum: not answered.
    bool Ignored = false;
};

// The bytes that followed an announcement (command 1, or 10 for the second memory).
struct TSimBootBlock {
    int Command = 1;
    std::uint32_t Address = 0;
    int AnnouncedLength = 0;
    std::vector<std::uint8_t> Bytes;  // as received, check bytes included
};

// Bytes as they reached the device, at the rate the sender had set and when they arrived.
struct TSimWireBytes {
    int Baud = 0;
    std::int64_t AtUs = 0;
    std::vector<std::uint8_t> Bytes;
};

enum class TSimBootReplyFault { None, WrongHeader, WrongChecksum };

struct TSimBootFaults {
    // Frames at this rate get no answer (0: none).
    int SilentAtBaud = 0;
    // A wrong status after the block with this number (0: the first block received; -1: none),
    // for that block only or for it and every later one.
    int WrongStatusBlock = -1;
    bool WrongStatusAlways = false;
    // The second status (flash write) instead of the first (data transfer).
    bool WrongSecondStatus = false;
    int WrongStatusValue = 5;
    // The status after an erase never comes.
    bool NoEraseStatus = false;
    // Memory reads carry a check that does not match.
    bool BadReadCheck = false;
    // Replies to this command (-1: to every command) carry a wrong header or checksum.
    TSimBootReplyFault ReplyFault = TSimBootReplyFault::None;
    int ReplyFaultCommand = -1;
    bool ReplyFaultOnce = false;
    // The running firmware: the stop frame 'T' gets no acknowledgement.
    bool NoStopAck = false;
    // The sync burst gets no answer (an RS485 motor); the boot loader still answers a ping.
    bool NoBurstAnswer = false;
    // Nothing is answered at any rate.
    bool Silent = false;
};

class TSimBootLoader : public TSimRawHandler {
public:
    static constexpr std::uint32_t InfoBlockAddress = 0x3000;
    static constexpr std::size_t InfoBlockSize = 120;
    static constexpr std::size_t ModelCodeOffset = 12;
    static constexpr int TestBlockLength = 4096;
    // The rates of the baud switch's index 0 to 8.
    static constexpr int BaudTable[] = {2400, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
    static constexpr int YmodemDeviceCode = 80;
    static constexpr int YmodemPreambleBaud = 115200;
    static constexpr int YmodemFallbackBaud = 19200;

    // A boot loader of loader kind kind (it decides the block formats and which erases get a
    // status) that listens at baud, in front of the motor it starts after command 7.
    TSimBootLoader(std::shared_ptr<TSimMotor> motor, int kind, int baud);
    // The rate the boot loader of a loader kind listens at.
    static int BootBaudOfKind(int kind);
    // A boot loader for the line's first motor, put into raw mode on the line.
    static std::shared_ptr<TSimBootLoader> Install(TSimLine& line, int kind, int baud);
    // The same motor running its firmware at firmwareBaud in front of the boot loader: it
    // acknowledges the stop frame and enters the boot loader on the kind's enter-boot command
    // followed by a sync burst at the kind's rate (kind 4: on the command alone, at firmwareBaud).
    static std::shared_ptr<TSimBootLoader> InstallInFirmware(TSimLine& line, int kind, int firmwareBaud);
    // The enter-boot command and the sync byte and answer of a loader kind.
    static int EnterCommandOfKind(int kind);
    static int SyncByteOfKind(int kind);
    static int SyncReplyOfKind(int kind);

    // Runs the firmware at that rate instead of sitting in the boot loader.
    void RunFirmware(int firmwareBaud);
    // The command the firmware enters its boot loader on (the modules' wake commands differ).
    void SetEnterCommand(int command);

    void SetIdentity(int bootVersion, int hardwareRevision, int deviceCode);
    // How many of the four information bytes the reply carries (the rest are left out), and
    // high bits that the reply's length byte carries beside the count.
    void SetInfoReply(int dataBytes, int lengthHighBits);
    void SetInfoBlock(const std::vector<std::uint8_t>& block);
    void SetModelCode(std::int32_t code);
    // The status of an erase comes this long after the erase's reply.
    void SetEraseDelay(int ms);
    // The two statuses after a block come this long after its last byte.
    void SetBlockStatusDelay(int ms);
    // The firmware word (register 1) the motor runs with after command 7.
    void SetFirmwareAfterStart(std::int32_t word);
    void SetFaults(const TSimBootFaults& faults);

    using TYmodemPeerFactory = std::function<std::unique_ptr<TSimYmodemPeer>()>;
    // The receiver each YMODEM transfer relays to (default: rb in a fresh folder).
    void SetYmodemPeerFactory(TYmodemPeerFactory factory);
    // A YMODEM boot loader that stays at its rate on the preamble.
    void SetIgnoresPreamble(bool ignores);
    // The files the receivers wrote, in the order of the transfers (each once its receiver has
    // finished).
    std::vector<TSimYmodemFile> ReceivedFiles() const;
    bool WaitForFiles(std::size_t count, int timeoutMs) const;

    int ListenBaud() const;
    bool InBoot() const;
    // Sync replies sent.
    int SyncReplies() const;
    // Everything received before the start, in arrival order.
    std::vector<TSimWireBytes> WireLog() const;
    // Command 7 came: the motor runs its new firmware, the line's bytes go to it.
    bool Started() const;

    std::vector<TSimBootFrame> Frames() const;
    std::vector<TSimBootBlock> Blocks() const;
    void ClearRecord();
    bool WaitForFrames(std::size_t count, int timeoutMs) const;
    bool WaitForBlocks(std::size_t count, int timeoutMs) const;

    bool Active() const override;
    std::size_t Take(const TSimRawBytes& bytes, std::vector<TSimReply>& replies) override;
    int PollFd() const override;
    void Pump(std::vector<TSimReply>& replies) override;

private:
    enum class TState { Header, Count, Data, Check, Block };

    void TakeByte(std::uint8_t b, int baud, std::vector<TSimReply>& replies);
    void TakeFirmwareByte(std::uint8_t b, int baud, std::vector<TSimReply>& replies);
    void CountBurst(std::uint8_t b, std::vector<TSimReply>& replies);
    void EnterBoot(int baud);
    void EndFrame(std::vector<TSimReply>& replies);
    void Answer(int command, const std::vector<std::uint8_t>& data, std::vector<TSimReply>& replies);
    void Announce(int command, const std::vector<std::uint8_t>& data, std::vector<TSimReply>& replies);
    void EndBlock(std::vector<TSimReply>& replies);
    bool BlockCheckHolds() const;
    bool IsTestBlock() const;
    std::vector<std::uint8_t> ReadReply(const std::vector<std::uint8_t>& data);
    std::vector<std::uint8_t> Reply(int command, const std::vector<std::uint8_t>& data, int lengthHighBits = 0);
    bool SendsEraseStatus() const;
    bool IsYmodemLoader() const { return FDeviceCode >= YmodemDeviceCode; }
    // True when the frame was the YMODEM loader's preamble.
    bool TakePreamble();
    void StartRelay();
    void Relay(const TSimRawBytes& bytes, std::size_t from, std::vector<TSimReply>& replies);
    // Hands an ended batch's receiver over to finish, and keeps the files of those finished.
    void EndBatchIfOver();
    void CollectFinished();

    std::shared_ptr<TSimMotor> FMotor;
    const int FKind;
    mutable std::mutex FMutex;
    mutable std::condition_variable FChanged;

    int FListenBaud;
    bool FStarted = false;
    bool FInBoot = true;
    // The running firmware's.
    int FFirmwareBaud = 0;
    int FEnterCommand;
    std::vector<std::uint8_t> FMotorBytes;
    bool FAwaitingBurst = false;
    int FBurstBytes = 0;
    int FSyncReplies = 0;
    std::vector<TSimWireBytes> FWire;
    int FBootVersion = 0x0100;
    int FHardwareRevision = 0;
    int FDeviceCode = 0;
    int FInfoBytes = 4;
    int FInfoLengthHighBits = 0;
    std::vector<std::uint8_t> FInfoBlock = std::vector<std::uint8_t>(InfoBlockSize);
    int FEraseDelayMs = 0;
    int FBlockStatusDelayMs = 0;
    // The rate it listens at after a reset; a frame there brings it back from a switched rate.
    int FBaseBaud;
    bool FHasFirmwareAfterStart = false;
    std::int32_t FFirmwareAfterStart = 0;
    TSimBootFaults FFaults;
    bool FReplyFaultUsed = false;

    // The frame or block being received.
    TState FState = TState::Header;
    std::vector<std::uint8_t> FFrame;
    int FFrameBaud = 0;
    bool FFrameAtListenRate = true;
    std::size_t FDataLeft = 0;
    TSimBootBlock FBlock;
    std::size_t FBlockLength = 0;
    int FBlocksReceived = 0;

    std::vector<TSimBootFrame> FFrames;
    std::vector<TSimBootBlock> FBlocks;

    TYmodemPeerFactory FPeerFactory;
    bool FIgnoresPreamble = false;
    std::unique_ptr<TSimYmodemPeer> FPeer;
    std::vector<std::unique_ptr<TSimYmodemPeer>> FFinishing;
    std::vector<TSimYmodemFile> FFiles;
};

} // namespace vxsim
