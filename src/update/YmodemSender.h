#pragma once
// One YMODEM-1K batch of one file: the header block (name and decimal size), 1024-byte data
// blocks with the last one filled with 0x1A, the EOT and the end-of-batch block, each block
// with its CRC-16/XMODEM, high byte first. No retransmission and no cancel sequence: any
// unexpected answer, or silence through the polls, ends the transfer at once.
//
// The sender speaks through a TYmodemLink, so that it runs on a port as on any byte pipe.
// Every wait is bounded: a poll waits at most PollMs, an answer at most Polls polls.
//
// Threading: a sender and its link are used by one thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vx {

namespace Ymodem {
constexpr std::uint8_t Soh = 0x01;
constexpr std::uint8_t Stx = 0x02;
constexpr std::uint8_t Eot = 0x04;
constexpr std::uint8_t Ack = 0x06;
constexpr std::uint8_t Nak = 0x15;
constexpr std::uint8_t AskCrc = 'C';
constexpr std::uint8_t Fill = 0x1A;
constexpr int HeaderData = 128;
constexpr int BlockData = 1024;
constexpr int Polls = 100;
constexpr int PollMs = 50;
constexpr int BlockPauseMs = 50;
} // namespace Ymodem

// The blocks as they go on the wire.
std::vector<std::uint8_t> YmodemHeaderBlock(const std::string& name, int size);
// Block number (as a byte) and up to 1024 bytes; a shorter block is filled with 0x1A.
std::vector<std::uint8_t> YmodemDataBlock(int number, const std::uint8_t* data, std::size_t length);
std::vector<std::uint8_t> YmodemEndOfBatchBlock();

// What the sender awaits an answer to.
enum class TYmodemStage { Header, Data, Eot, EndOfBatch };

enum class TYmodemAnswer {
    Refused,
    Accepted,
    // With the receiver's 'C' for the next block: after the header, the request for the data;
    // after the EOT, for the next header.
    AcceptedAsking,
};

// Judges the bytes of one answer: after the header ACK or 'C' bytes; after a data block and
// the end-of-batch block ACK bytes; after the EOT an ACK, then nothing but 'C' bytes. An empty
// answer is refused. An answer without 'C' after the header or the EOT is followed by polls for
// the 'C' before the next block goes.
TYmodemAnswer CheckYmodemAnswer(TYmodemStage stage, const std::uint8_t* bytes, std::size_t count);

class TYmodemLink {
public:
    virtual ~TYmodemLink() = default;
    // Sends the bytes now; false when they cannot be sent.
    virtual bool Write(const std::uint8_t* data, std::size_t length) = 0;
    // Waits up to waitMs for a byte, then reads what is waiting, at most max bytes; the count
    // (0: nothing came). Never waits longer than waitMs; -1 when the link failed.
    virtual long Read(std::uint8_t* into, std::size_t max, int waitMs) = 0;
    // Waits ms; false when the owner is told to stop.
    virtual bool Pause(int ms) = 0;
    // The percentage of the file sent.
    virtual void Progress(int percent) = 0;
};

class TYmodemSender {
public:
    explicit TYmodemSender(TYmodemLink& link) : FLink(link) {}

    // One batch with one file; size on success, -1 on failure.
    int Send(const std::uint8_t* data, int size, const std::string& name);
    // The polls of an answer to stage: up to Polls polls PollMs apart until bytes arrive, then
    // everything waiting; the verdict on those bytes (Refused on silence).
    TYmodemAnswer Await(TYmodemStage stage);

private:
    bool SendBlock(const std::vector<std::uint8_t>& block);
    // Reads everything waiting after the first bytes, in parts, into answer.
    bool TakeWaiting(std::vector<std::uint8_t>& answer);
    // After a header or an EOT acknowledged without 'C': polls for the 'C'; false on any
    // other byte. True also when none came.
    bool AwaitCrcRequest();

    TYmodemLink& FLink;
};

} // namespace vx
