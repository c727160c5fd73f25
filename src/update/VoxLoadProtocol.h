#pragma once
// The protocol side of the firmware loader: the boot loader's frames and the operations built
// on them (information, memory reads, the baud switch, the line test, erase and the block
// writes) over the port the loader was given, and the status messages to the dialog.
//
// Threading: runs on the loader's thread. Every wait (a port read, the pause after a reply,
// the erase wait) ends when that thread's worker is told to terminate, with TSerErr 3
// SerComText::Terminated.
//
// Failures: TErr (code 0) with the protocol's texts, and the port's TSerErr.
#include "link/SerCom.h"
#include "platform/Messages.h"
#include "update/VoxLoadCore.h"

#include <array>
#include <cstdint>
#include <memory>

namespace vx {

// The payload of every message a loader posts: the id of its run, unique to each loader object,
// so that the dialog can tell an ended run's messages from the current run's.
struct SFirmwareRun {
    std::uint64_t Id = 0;
};

namespace BootText {
constexpr const char* CommandError = "Error sending command: ";
constexpr const char* EraseCommandError = "Error sending block erase command";
constexpr const char* EraseTimeout = "Block erase timeout";
constexpr const char* TransferError = "Error in data transfer: ";
constexpr const char* FlashWriteError = "Error in flash write: ";
constexpr const char* ReadCrcError = "CRC Error in data transfer";
constexpr const char* TestError = "Error during communcation test";
constexpr const char* FileCrcError = "CRC Error in file";
} // namespace BootText

class TVoxLoadProtocol {
public:
    static constexpr int MaxReplyData = 15;
    static constexpr int ReplyPauseMs = 50;
    static constexpr int MaxAttempts = 10;
    static constexpr std::uint32_t MotorInfoAddress = 0x3000;
    static constexpr int MotorInfoSize = 120;
    static constexpr int ModelCodeOffset = 12;
    static constexpr int FailedModelCode = 666;
    static constexpr int EraseTimeoutMs = 10000;
    static constexpr int EraseProgressBaseMs = 19000;
    // The first-block fix reads the payload up to offset 131.
    static constexpr int FirstBlockFixMinLength = 132;
    static constexpr int BaudTable[] = {2400, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};

    // container: the records and boot settings this protocol writes and consumes; it must
    // outlive the protocol. port: owned from now on (closed and deleted with the protocol).
    TVoxLoadProtocol(TVoxLoadCore& container, WindowId window, std::unique_ptr<TSerCom> port);

    // One boot frame: 0xA0 + command, n, the n data bytes, a checksum that makes all bytes sum
    // to 0 modulo 256. Flushes the port.
    void SendCommand(int command, const std::uint8_t* data = nullptr, int n = 0);
    // Reads one reply frame of that command; copies its data to out (MaxReplyData bytes of room)
    // and pauses FReplyPauseMs; returns data[0], or 0 without data.
    int GetReply(int command, std::uint8_t* out = nullptr);

    int GetBootVersion();
    int GetHardwareRevision();
    int GetDeviceCode();
    void ReadMemory(std::uint32_t address, std::uint8_t* out, int length);
    // The model code of the motor's information block; FailedModelCode on any failure.
    int ReadMotorModel();
    // Switches boot loader and port to the rate of the index; above 8 nothing happens.
    void SetBootBaud(int index);
    void TestCommunication();

    void EraseBlocks();
    void WriteFlashBlocks();
    void WriteEppBlocks();
    void WriteBlock(std::uint32_t address, const std::uint8_t* data, int length);
    void WriteBlockCrc32(std::uint32_t address, const std::uint8_t* data, int length);
    // data is the record's payload: the first-block fix changes it in place, once.
    void WriteModuleBlock(std::uint32_t address, std::uint8_t* data, int length);
    void WriteEppBlock(std::uint32_t address, const std::uint8_t* data, int length);

    void PostStatus(int code, int value = 0) const;
    void PostCurrentVersion(int bootVersion) const;

    TSerCom& Port();
    std::uint64_t RunId() const { return FRunId; }

    // Failed attempts of the current run.
    int FAttempts = 0;
    // The pause after each reply; programs that feed replies faster than a device (the fuzz
    // targets) set 0.
    int FReplyPauseMs = ReplyPauseMs;
    // The motor information block; the model code at ModelCodeOffset.
    std::array<std::uint8_t, MotorInfoSize> FMotorInfo{};

private:
    std::array<std::uint8_t, MaxReplyData> ReadInformation();
    // Reads a reply's byte; TSerErr when none comes.
    std::uint8_t ReadReplyByte();
    void Pause(int ms);
    // Sends the raw bytes of a block and checks the two status frames after it.
    void SendBlockAndCheck(const std::uint8_t* data, int length, const std::uint8_t* tail = nullptr, int tailLength = 0);
    void Announce(int command, std::uint32_t address, int addressBytes, int length);
    void WaitEraseStatus(std::uint64_t stepStart);

    TVoxLoadCore& FContainer;
    WindowId FWindow;
    std::unique_ptr<TSerCom> FPort;
    std::uint64_t FRunId;
};

} // namespace vx
