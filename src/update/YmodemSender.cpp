/*
 * Frames the blocks of a one-file YMODEM batch, judges the receiver's answers and drives the
 * exchange step by step over a TYmodemLink. Send goes from header to data blocks, EOT and
 * end-of-batch block, and leaves with -1 at the first failed write, stop request or refused
 * answer. After each step Await collects the bytes of one answer and passes them to
 * CheckYmodemAnswer. Where an ACK came without its 'C', AwaitCrcRequest must run before the next
 * block, or a late 'C' would be read as the answer to that block and refused.
 */
#include "update/YmodemSender.h"

#include "link/Crc.h"

#include <algorithm>
#include <array>

namespace vx {

namespace {

// The largest part of an answer read at once; longer answers are read in several parts.
constexpr std::size_t AnswerChunk = 64;
// An answer longer than this is no answer of a receiver.
constexpr std::size_t MaxAnswer = 4096;

// The number goes out as one byte followed by its complement: block 1 gives 01 FE, and block 256
// wraps to 00 FF. The CRC covers the payload alone, so the five bytes around it are start, number,
// complement and the two CRC bytes.
std::vector<std::uint8_t> FramedBlock(std::uint8_t start, int number, const std::vector<std::uint8_t>& payload)
{
    std::vector<std::uint8_t> block;
    block.reserve(payload.size() + 5);
    const auto n = static_cast<std::uint8_t>(number);
    block.push_back(start);
    block.push_back(n);
    block.push_back(static_cast<std::uint8_t>(0xFF - n));
    block.insert(block.end(), payload.begin(), payload.end());
    const std::uint16_t crc = Crc16Xmodem(payload.data(), static_cast<unsigned>(payload.size()));
    block.push_back(static_cast<std::uint8_t>(crc >> 8));
    block.push_back(static_cast<std::uint8_t>(crc));
    return block;
}

bool AllAre(const std::uint8_t* bytes, std::size_t count, std::uint8_t a, std::uint8_t b)
{
    return std::all_of(bytes, bytes + count, [&](std::uint8_t x) { return x == a || x == b; });
}

} // namespace

std::vector<std::uint8_t> YmodemHeaderBlock(const std::string& name, int size)
{
    // For "a.bin" and size 2048 the name fills bytes 0 to 4, byte 5 stays NUL and the digits stand
    // at 6 to 9. A four-digit size leaves room for 123 characters of name; a longer name is cut at
    // its end.
    const std::string sizeText = std::to_string(std::max(size, 0));
    // The name gives way to the size so that both fit with their NUL.
    const std::size_t room = Ymodem::HeaderData - 1 - sizeText.size();
    const std::string fileName = name.substr(0, std::min(name.size(), room));
    std::vector<std::uint8_t> payload(Ymodem::HeaderData, 0);
    std::copy(fileName.begin(), fileName.end(), payload.begin());
    std::copy(sizeText.begin(), sizeText.end(), payload.begin() + static_cast<long>(fileName.size()) + 1);
    return FramedBlock(Ymodem::Soh, 0, payload);
}

std::vector<std::uint8_t> YmodemDataBlock(int number, const std::uint8_t* data, std::size_t length)
{
    const std::size_t taken = std::min<std::size_t>(length, Ymodem::BlockData);
    std::vector<std::uint8_t> payload(Ymodem::BlockData, Ymodem::Fill);
    // With length 0 the pointer is never read and may be null; the block is then filler
    // throughout.
    if (taken > 0)
        std::copy(data, data + taken, payload.begin());
    return FramedBlock(Ymodem::Stx, number, payload);
}

std::vector<std::uint8_t> YmodemEndOfBatchBlock()
{
    // A block 0 with an empty name tells the receiver that no further file follows.
    return FramedBlock(Ymodem::Soh, 0, std::vector<std::uint8_t>(Ymodem::HeaderData, 0));
}

TYmodemAnswer CheckYmodemAnswer(TYmodemStage stage, const std::uint8_t* bytes, std::size_t count)
{
    // This must come first: AllAre is true for an empty range, and the Eot case reads bytes[0].
    if (count == 0)
        return TYmodemAnswer::Refused;
    switch (stage) {
    case TYmodemStage::Header:
        // 'C' bytes without an ACK are accepted too, since a receiver asking for data has taken
        // the header. Any other byte among them, such as a NAK, refuses the whole answer.
        if (!AllAre(bytes, count, Ymodem::Ack, Ymodem::AskCrc))
            return TYmodemAnswer::Refused;
        return std::find(bytes, bytes + count, Ymodem::AskCrc) != bytes + count ? TYmodemAnswer::AcceptedAsking
                                                                                : TYmodemAnswer::Accepted;
    case TYmodemStage::Data:
    case TYmodemStage::EndOfBatch:
        return AllAre(bytes, count, Ymodem::Ack, Ymodem::Ack) ? TYmodemAnswer::Accepted : TYmodemAnswer::Refused;
    case TYmodemStage::Eot:
        if (bytes[0] != Ymodem::Ack || !AllAre(bytes + 1, count - 1, Ymodem::AskCrc, Ymodem::AskCrc))
            return TYmodemAnswer::Refused;
        return count > 1 ? TYmodemAnswer::AcceptedAsking : TYmodemAnswer::Accepted;
    }
    return TYmodemAnswer::Refused;
}

// Reads with no wait until nothing is left, so that leftovers of this answer are not taken for the
// next one. The size limit also ends the loop on a line that never falls silent.
bool TYmodemSender::TakeWaiting(std::vector<std::uint8_t>& answer)
{
    std::array<std::uint8_t, AnswerChunk> part{};
    for (;;) {
        const long n = FLink.Read(part.data(), part.size(), 0);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        answer.insert(answer.end(), part.begin(), part.begin() + n);
        if (answer.size() > MaxAnswer)
            return false;
    }
}

// Silence is given up after 100 polls of 50 ms, about 5 seconds. Pause(0) waits for nothing; it
// only asks, after each empty poll, whether the thread has been told to stop.
TYmodemAnswer TYmodemSender::Await(TYmodemStage stage)
{
    std::array<std::uint8_t, AnswerChunk> part{};
    for (int poll = 0; poll < Ymodem::Polls; ++poll) {
        const long n = FLink.Read(part.data(), part.size(), Ymodem::PollMs);
        if (n < 0)
            return TYmodemAnswer::Refused;
        if (n == 0) {
            if (!FLink.Pause(0))
                return TYmodemAnswer::Refused;
            continue;
        }
        std::vector<std::uint8_t> answer(part.begin(), part.begin() + n);
        if (!TakeWaiting(answer))
            return TYmodemAnswer::Refused;
        return CheckYmodemAnswer(stage, answer.data(), answer.size());
    }
    return TYmodemAnswer::Refused;
}

// Unlike Await, this judges only the first read that brings bytes, and a stop request wins even
// when bytes have come.
bool TYmodemSender::AwaitCrcRequest()
{
    std::array<std::uint8_t, AnswerChunk> part{};
    for (int poll = 0; poll < Ymodem::Polls; ++poll) {
        const long n = FLink.Read(part.data(), part.size(), Ymodem::PollMs);
        if (n < 0 || !FLink.Pause(0))
            return false;
        if (n > 0)
            return AllAre(part.data(), static_cast<std::size_t>(n), Ymodem::AskCrc, Ymodem::AskCrc);
    }
    // A receiver that asks for nothing still gets the next block.
    return true;
}

bool TYmodemSender::SendBlock(const std::vector<std::uint8_t>& block)
{
    return FLink.Write(block.data(), block.size()) && FLink.Pause(Ymodem::BlockPauseMs);
}

int TYmodemSender::Send(const std::uint8_t* data, int size, const std::string& name)
{
    if (size < 0 || (size > 0 && !data))
        return -1;
    if (!SendBlock(YmodemHeaderBlock(name, size)))
        return -1;
    // The receiver acknowledges the header and asks for the data with 'C', which may come
    // apart from the acknowledgement (rb opens the file first).
    const TYmodemAnswer header = Await(TYmodemStage::Header);
    if (header == TYmodemAnswer::Refused || (header == TYmodemAnswer::Accepted && !AwaitCrcRequest()))
        return -1;
    // A size of 2500 gives two full blocks and a rest of 452, so block 3 carries 452 bytes and 572
    // of filler. A size of 2048 also sends a block 3, filler only; the size in the header tells
    // the receiver where the file ends.
    const int fullBlocks = size / Ymodem::BlockData;
    for (int i = 0; i < fullBlocks; ++i) {
        const std::uint8_t* start = data + static_cast<std::ptrdiff_t>(i) * Ymodem::BlockData;
        // The block is a temporary that lives until Write returns. Its length is fixed: 1024 data
        // bytes plus 5 of framing.
        if (!FLink.Write(YmodemDataBlock(i + 1, start, Ymodem::BlockData).data(), Ymodem::BlockData + 5))
            return -1;
        // Reported once the block is written, before its answer: three full blocks give 1, 34 and
        // 67, and the last block brings 100.
        FLink.Progress(i * 100 / fullBlocks + 1);
        if (!FLink.Pause(Ymodem::BlockPauseMs) || Await(TYmodemStage::Data) == TYmodemAnswer::Refused)
            return -1;
    }
    const std::size_t rest = static_cast<std::size_t>(size % Ymodem::BlockData);
    const std::uint8_t* tail = data ? data + static_cast<std::ptrdiff_t>(fullBlocks) * Ymodem::BlockData : nullptr;
    if (!FLink.Write(YmodemDataBlock(fullBlocks + 1, tail, rest).data(), Ymodem::BlockData + 5))
        return -1;
    FLink.Progress(100);
    if (!FLink.Pause(Ymodem::BlockPauseMs) || Await(TYmodemStage::Data) == TYmodemAnswer::Refused)
        return -1;

    if (!SendBlock({Ymodem::Eot}))
        return -1;
    const TYmodemAnswer eot = Await(TYmodemStage::Eot);
    if (eot == TYmodemAnswer::Refused || (eot == TYmodemAnswer::Accepted && !AwaitCrcRequest()))
        return -1;
    if (!SendBlock(YmodemEndOfBatchBlock()) || Await(TYmodemStage::EndOfBatch) == TYmodemAnswer::Refused)
        return -1;
    return size;
}

} // namespace vx
